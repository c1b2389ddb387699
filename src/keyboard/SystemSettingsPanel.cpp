/*
 * Binds the system section of the keyboard page to the settings by looking each control up by
 * object name under the page on every call. The Show functions write values into sliders, labels,
 * edits and option buttons, blocking signals around the direct writes so that a refresh does not
 * look like a user change. The getters read the controls back. SetKeyShakeLimits links the
 * key-shake edit to its slider and label. Polling rate and repeat delay are each a group of four
 * buttons selected by index.
 */
#include "keyboard/SystemSettingsPanel.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QTextEdit>
#include <QWidget>
#include <algorithm>

#include "ui/OptionGroup.h"
#include "ui/ResourceManager.h"

namespace keyboard {

namespace {
constexpr int kRepeatDelayStepMs = 250;

// A bad stored index selects the first option: 7 with a count of 4 gives 0.
int IndexOrZero(int index, int count) { return index < 0 || index >= count ? 0 : index; }
}  // namespace

template <typename T>
T* SystemSettingsPanel::Find(const QString& name) const {
  // Null when there is no page or no child of type T with that name.
  return m_page ? m_page->findChild<T*>(name) : nullptr;
}

void SystemSettingsPanel::ShowPollingRate(int index) const {
  index = IndexOrZero(index, kOptionCount);
  // Checks only the button whose suffix equals the index and unchecks the other three; index 2
  // checks polling_rate_option_2.
  for (int i = 0; i < kOptionCount; ++i)
    ui::OptionGroup::SetChecked(Find<QAbstractButton>(kPollingRatePrefix + QString::number(i)), i == index);
}

void SystemSettingsPanel::ShowFlag(const char* name, bool on) const {
  if (auto* option = Find<QAbstractButton>(name)) {
    const QSignalBlocker block(option);
    option->setChecked(on);
  }
}

void SystemSettingsPanel::ShowRepeatRate(int value) const {
  if (auto* slider = Find<QAbstractSlider>(kRepeatRate)) {
    const QSignalBlocker block(slider);
    slider->setValue(value);
  }
}

QString SystemSettingsPanel::RepeatDelayText(int index) {
  index = IndexOrZero(index, kOptionCount);
  // Index 0 reads 250 ms and index 3 reads 1000 ms, after the localised prefix.
  return ui::ResourceManager::Instance().GetText("Repeat_Delay_Time") + QString::number(kRepeatDelayStepMs * (index + 1)) +
         "ms";
}

void SystemSettingsPanel::ShowRepeatDelay(int index) const {
  index = IndexOrZero(index, kOptionCount);
  for (int i = 0; i < kOptionCount; ++i)
    ui::OptionGroup::SetChecked(Find<QAbstractButton>(kRepeatDelayPrefix + QString::number(i)), i == index);
  // The label uses the same corrected index, so it agrees with the checked button.
  if (auto* label = Find<QLabel>(kRepeatDelayLabel)) label->setText(RepeatDelayText(index));
}

void SystemSettingsPanel::ClearRepeatTest() const {
  if (auto* edit = Find<QTextEdit>(kRepeatTest)) {
    const QSignalBlocker block(edit);
    edit->clear();
    edit->setPlaceholderText(ui::ResourceManager::Instance().GetText("Repeat_input_text"));
  }
}

// Level 0 reads "3 ms" and level 4 reads "15 ms"; the level is not range-checked here.
QString SystemSettingsPanel::KeyShakeText(int level) { return QString::asprintf("%d%s", 3 * level + 3, " ms"); }

void SystemSettingsPanel::ShowKeyShake(int level) const {
  if (auto* slider = Find<QAbstractSlider>(kKeyShakeSlider)) {
    const QSignalBlocker block(slider);
    slider->setValue(level);
  }
  if (auto* label = Find<QLabel>(kKeyShakeText)) label->setText(KeyShakeText(level));
  if (auto* edit = Find<QLineEdit>(kKeyShakeEdit)) {
    const QSignalBlocker block(edit);
    edit->setText(QString::number(level));
  }
}

void SystemSettingsPanel::Show(const SystemSettings& s) const {
  ShowFlag(kWinLock, s.WinFlag != 0);
  ShowFlag(kWFlag, s.WFlag != 0);
  ShowFlag(k6Flag, s.Key6Flag != 0);
  ShowRepeatRate(s.Repeat);
  ShowRepeatDelay(s.RepeatDelay);
  ClearRepeatTest();
  ShowPollingRate(s.PollingRate);
  ShowKeyShake(s.KeyShake);
}

void SystemSettingsPanel::SetKeyShakeLimits(int maximum) const {
  if (auto* slider = Find<QAbstractSlider>(kKeyShakeSlider)) slider->setMaximum(maximum);
  if (auto* edit = Find<QLineEdit>(kKeyShakeEdit)) {
    // Typing outside the range is refused; the edit's own parent owns the validator.
    edit->setValidator(new QIntValidator(0, maximum, edit));
    // The length is limited to the digits of the maximum: one character for 4.
    edit->setMaxLength(QString::number(maximum).size());
    // What is typed shows on the slider and the label at once; Enter ends the edit as leaving it does.
    QPointer<QAbstractSlider> slider = Find<QAbstractSlider>(kKeyShakeSlider);
    QPointer<QLabel> label = Find<QLabel>(kKeyShakeText);
    // textEdited fires only on typing, not on setText, so ShowKeyShake does not trigger this
    // handler. With the edit as context, the connection goes away with the edit.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [slider, label](const QString& text) {
      // Empty or negative text shows as 0. setValue clamps the slider to its range, but the label
      // shows the typed level.
      const int level = text.trimmed().isEmpty() ? 0 : std::max(0, text.trimmed().toInt());
      if (slider) {
        const QSignalBlocker block(slider);
        slider->setValue(level);
      }
      if (label) label->setText(KeyShakeText(level));
    });
    QObject::connect(edit, &QLineEdit::returnPressed, edit, [edit] { edit->clearFocus(); });
  }
}

bool SystemSettingsPanel::IsSelected(const QString& name) const {
  auto* option = Find<QAbstractButton>(name);
  return option && option->isChecked();
}

int SystemSettingsPanel::RepeatRate() const {
  auto* slider = Find<QAbstractSlider>(kRepeatRate);
  return slider ? slider->value() : 0;
}

int SystemSettingsPanel::KeyShakeSlider() const {
  auto* slider = Find<QAbstractSlider>(kKeyShakeSlider);
  return slider ? slider->value() : 0;
}

int SystemSettingsPanel::KeyShakeEdit() const {
  auto* edit = Find<QLineEdit>(kKeyShakeEdit);
  if (!edit) return 0;
  const QString text = edit->text().trimmed();
  // toInt gives 0 for text that is not a number, so "abc" reads as 0, as empty text does.
  const int value = text.isEmpty() ? 0 : text.toInt();
  return value < 0 ? 0 : value;
}

}  // namespace keyboard
