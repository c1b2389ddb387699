/*
 * Finds each control of the DPI page by its prefix-and-number name under the page widget and
 * writes values into it with its signals blocked, so showing a profile does not come back as user
 * edits. ShowStages drives the per-stage writers (EnableStage, then ShowStage, then ShowColour)
 * for all five stages. SetRanges should run once the mouse information is known and before values
 * are shown, since a slider clamps a value to the range in force. The getters read the controls
 * back, giving 0 or false for a control that is not found.
 */
#include "devices/MouseDpiPanel.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QIntValidator>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QStyle>
#include <QWidget>

#include "ui/ControlName.h"
#include "ui/OptionGroup.h"

namespace devices {

namespace {
QString Name(const char* prefix, int n) { return ui::ControlName::Make(QString::fromLatin1(prefix), n); }

// Blocks the button's signals while changing its check, so toggled and clicked handlers do not
// run; a null button is skipped.
void SetCheckedQuietly(QAbstractButton* b, bool on) {
  if (!b) return;
  const QSignalBlocker block(b);
  b->setChecked(on);
}

// The slider images of the skin, kept as a property the style sheet draws from.
void SetThumb(QWidget* slider, bool current) {
  if (!slider) return;
  slider->setProperty("thumb", current ? QStringLiteral("Control/SliderBar1_Thumb.png")
                                       : QStringLiteral("Control/SliderBar2_Thumb.png"));
  // A slider that is not the current stage's gets an empty background image.
  slider->setProperty("bkimage", current ? QStringLiteral("Control/SliderBar_BK1.png") : QString());
  slider->setProperty("current", current);
  // Unpolishing and polishing again makes the style re-evaluate selectors on the changed
  // properties; without it the new images would not show until the widget is restyled.
  slider->style()->unpolish(slider);
  slider->style()->polish(slider);
}
}  // namespace

// findChild searches the page's whole subtree by object name; with no page every lookup yields
// null.
template <typename T>
T* MouseDpiPanel::Find(const QString& name) const {
  return m_page ? m_page->findChild<T*>(name) : nullptr;
}

void MouseDpiPanel::SetRanges(const MouseInfo& info) const {
  for (int n = 0; n < kStages; ++n) {
    if (auto* slider = Find<QAbstractSlider>(Name(kSliderPrefix, n))) {
      const QSignalBlocker block(slider);
      // Setting the range can clamp and change the current value, which would emit valueChanged
      // without the blocker.
      slider->setRange(0, info.MaxLevel());
    }
    if (auto* edit = Find<QLineEdit>(Name(kEditPrefix, n))) {
      // The old validator is deleted before the new one, also parented to the edit, replaces it.
      // Example: maximum level 100 and step 50 give edits that accept 0..5000.
      delete edit->validator();
      edit->setValidator(new QIntValidator(0, info.MaxTypedDpi(), edit));
    }
  }
}

void MouseDpiPanel::ShowStage(int stage, int level, bool current, const MouseInfo& info) const {
  auto* slider = Find<QAbstractSlider>(Name(kSliderPrefix, stage));
  if (slider) {
    const QSignalBlocker block(slider);
    slider->setValue(level);
  }
  // Runs even without a slider, since SetThumb skips null.
  SetThumb(slider, current);
  ShowDragged(stage, level, info);
  if (auto* enable = Find<QAbstractButton>(Name(kEnablePrefix, stage))) {
    enable->setEnabled(!current);
    // A stage that is not current keeps its enable check as it was; only the current stage's is
    // forced on.
    if (current) SetCheckedQuietly(enable, true);
  }
  SetCheckedQuietly(Find<QAbstractButton>(Name(kSelectPrefix, stage)), current);
}

void MouseDpiPanel::ShowDragged(int stage, int level, const MouseInfo& info) const {
  // Example: step 50, minimum 100 and level 10 show 10·50+100 = 600.
  if (auto* edit = Find<QLineEdit>(Name(kEditPrefix, stage))) edit->setText(QString::number(info.DpiOfLevel(level)));
}

void MouseDpiPanel::EnableStage(int stage, bool on) const {
  // The row stays enabled in both cases, so the enable check inside it can still be clicked to
  // turn the stage back on.
  if (auto* row = Find<QWidget>(Name(kLayoutPrefix, stage))) row->setEnabled(true);
  // The row's slider, edit, select check and colour follow; the enable check itself stays usable.
  for (const char* prefix : {kSliderPrefix, kEditPrefix, kSelectPrefix, kColourPrefix})
    if (auto* w = Find<QWidget>(Name(prefix, stage))) w->setEnabled(on);
  SetCheckedQuietly(Find<QAbstractButton>(Name(kEnablePrefix, stage)), on);
  // Counts the checked enable checks over all five stages, after this stage's own check was set.
  int set = 0;
  QAbstractButton* last = nullptr;
  for (int n = 0; n < kStages; ++n) {
    auto* check = Find<QAbstractButton>(Name(kEnablePrefix, n));
    if (check && check->isChecked()) {
      ++set;
      last = check;
    }
  }
  // Example: stages 0 and 2 on and stage 2 switched off leaves one check set, so stage 0's check
  // is disabled and cannot be cleared.
  if (set == 1 && last) last->setEnabled(false);
  if (on && set > 1) {
    // A stage switched back on frees the check that was the last one, unless it is the current stage's.
    for (int n = 0; n < kStages; ++n) {
      auto* check = Find<QAbstractButton>(Name(kEnablePrefix, n));
      auto* select = Find<QAbstractButton>(Name(kSelectPrefix, n));
      if (check && check->isChecked() && !(select && select->isChecked())) check->setEnabled(true);
    }
  }
}

// The colour is kept both as the bkcolor property (an opaque RGBA value) and as a background style
// sheet.
void MouseDpiPanel::ShowColour(int stage, uint8_t r, uint8_t g, uint8_t b) const {
  if (auto* option = Find<QWidget>(Name(kColourPrefix, stage))) {
    option->setProperty("bkcolor", QColor(r, g, b).rgba());
    option->setStyleSheet(QStringLiteral("background-color: rgb(%1, %2, %3);").arg(r).arg(g).arg(b));
  }
}

void MouseDpiPanel::ShowStages(const std::vector<profiles::DpiStage>& stages, int current,
                               const MouseInfo& info) const {
  for (int n = 0; n < kStages; ++n) {
    const profiles::DpiStage s = n < static_cast<int>(stages.size()) ? stages[static_cast<size_t>(n)]
                                                                    : profiles::DpiStage{};
    // The current stage is shown on even when its entry says off: it cannot be switched off.
    EnableStage(n, s.StageActive != 0 || n == current);
    // ShowStage runs after EnableStage, so the current stage's enable check ends disabled and its
    // select check set; later EnableStage passes skip a check whose select check is set.
    ShowStage(n, s.StageDPIX, n == current, info);
    ShowColour(n, s.StageColorR, s.StageColorG, s.StageColorB);
  }
}

void MouseDpiPanel::ShowPolling(int index) const {
  // Example: index 7 or -1 checks option 0.
  if (index < 0 || index >= kPollingOptions) index = 0;
  for (int i = 0; i < kPollingOptions; ++i)
    ui::OptionGroup::SetChecked(Find<QAbstractButton>(Name(kPollingPrefix, i)), i == index);
}

void MouseDpiPanel::ShowSystem(const profiles::MouseSystemStages& s) const {
  // Signals are blocked for the same reason as the stage sliders; a missing slider is skipped.
  auto setSlider = [this](const char* name, int v) {
    if (auto* slider = Find<QAbstractSlider>(QString::fromLatin1(name))) {
      const QSignalBlocker block(slider);
      slider->setValue(v);
    }
  };
  setSlider(kPointerSpeed, s.MouseSpeed);
  setSlider(kScrollSpeed, s.WheelScorlllinse);
  setSlider(kDoubleClick, s.DoubleClickTime);
  SetCheckedQuietly(Find<QAbstractButton>(QString::fromLatin1(kPointerPrecision)), s.PointerPrecision != 0);
  SetCheckedQuietly(Find<QAbstractButton>(QString::fromLatin1(kScrollPage)), s.ScorllPage != 0);
  // The polling option comes from the ReportStage field.
  ShowPolling(s.ReportStage);
}

int MouseDpiPanel::SliderLevel(int stage) const {
  auto* slider = Find<QAbstractSlider>(Name(kSliderPrefix, stage));
  // A missing slider reads as level 0.
  return slider ? slider->value() : 0;
}

int MouseDpiPanel::EditLevel(int stage, const MouseInfo& info) const {
  auto* edit = Find<QLineEdit>(Name(kEditPrefix, stage));
  bool ok = false;
  const QString text = edit ? edit->text().trimmed() : QString();
  long long value = text.toLongLong(&ok);
  // Empty text or no number counts as 0; a number too long for 64 bits counts as the largest.
  if (!ok) value = text.isEmpty() || !text.front().isDigit() ? 0 : info.MaxTypedDpi();
  // Example: "-5" parses and is raised to the minimum DPI, giving level 0; a 25-digit number fails
  // to parse, counts as MaxTypedDpi and is then lowered to the top level's DPI; "abc" counts as 0.
  return info.LevelOfDpi(value);
}

bool MouseDpiPanel::IsChecked(const QString& name) const {
  auto* b = Find<QAbstractButton>(name);
  return b && b->isChecked();
}

int MouseDpiPanel::SliderValue(const char* name) const {
  // Looks the slider up by its full name, not by a prefix and stage number.
  auto* slider = Find<QAbstractSlider>(QString::fromLatin1(name));
  return slider ? slider->value() : 0;
}

}  // namespace devices
