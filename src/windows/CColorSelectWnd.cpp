/*
 * Runs the modal colour palette. Pick builds at most one window at a time, seeds it with the
 * caller's colour, and copies the swatch colour back only on result 1. Every colour lives as text
 * in a control's "bkcolor" property, and BkColor and SetBkColor convert it and restyle the button.
 * The widgets are therefore the store that SavePresets and SaveCollected read before writing the
 * colour file through ColorOptionFile. A file-level pointer marks the open window: the constructor
 * sets it, and OnFinalMessage or the destructor clears it only while it still names that window.
 */
#include "windows/CColorSelectWnd.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include "controls/CColorPaletteUI.h"
#include "platform/Folders.h"
#include "ui/ControlName.h"
#include "ui/OptionGroup.h"

Q_LOGGING_CATEGORY(lcColorWnd, "corvane.colorwnd", QtWarningMsg)

namespace windows {

namespace {
// The order is R, G, B, matching the indexes ShowEdits and ReadEdits use.
constexpr const char* kEdits[] = {"color_edit_r", "color_edit_g", "color_edit_b"};
constexpr char kBaseImage[] = "common/base1.png";

// An empty std::function tests false, so with no hook installed Pick builds a real window.
CColorSelectWnd::AnswerHook& Hook() {
  static CColorSelectWnd::AnswerHook hook;
  return hook;
}
CColorSelectWnd*& OpenWnd() {
  static CColorSelectWnd* open = nullptr;
  return open;
}
}  // namespace

void CColorSelectWnd::SetAnswerHook(AnswerHook hook) { Hook() = std::move(hook); }

CColorSelectWnd* CColorSelectWnd::Open() { return OpenWnd(); }

int CColorSelectWnd::Pick(QWidget* owner, int dpi, uint32_t* colour) {
  // An installed hook answers every call. No window is built, and *colour is whatever the hook
  // writes.
  if (const AnswerHook& hook = Hook()) return hook(colour);
  // A second call while a palette is open returns 0 at once and leaves *colour untouched.
  if (OpenWnd()) return kResultClosed;  // one palette window at a time
  auto* wnd = new CColorSelectWnd(owner);
  QString why;
  if (!wnd->Create(owner, "PalletDialog", &why)) {
    qCWarning(lcColorWnd) << "palette window:" << why;
    // Deleting runs the destructor, which clears the open-window pointer that the constructor set.
    delete wnd;
    return kResultClosed;
  }
  wnd->SetDPI(dpi);
  wnd->SetColor(*colour);
  // Passing 0 disables and unchecks the "7color" button and hides its layout.
  wnd->SetColorCycleOffered(0);
  wnd->CenterWindow();
  const int result = wnd->ShowModal();
  if (result == kResultChosen) *colour = wnd->GetColor();
  // Deletion is deferred until after GetColor has read m_colour.
  wnd->deleteLater();
  return result;
}

CColorSelectWnd::CColorSelectWnd(QWidget* parent) : ui::WindowImplBase(parent) {
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
  m_userFolder = platform::Folders::UserDataFolder();
  m_defaultFolder = platform::Folders::DefaultDataFolder();
  // Registered at construction, so Pick's check also sees windows built directly rather than
  // through Pick.
  OpenWnd() = this;
}

CColorSelectWnd::~CColorSelectWnd() {
  if (OpenWnd() == this) OpenWnd() = nullptr;
}

void CColorSelectWnd::SetFolders(const std::string& userFolder, const std::string& defaultFolder) {
  m_userFolder = userFolder;
  m_defaultFolder = defaultFolder;
}

void CColorSelectWnd::InitWindow() {
  resize(kWidth, kHeight);
  m_palette = FindControl<controls::CColorPaletteUI>("Pallet");
  // Digits only; the value is held to 0..255 when the edit is left.
  for (const char* name : kEdits)
    if (auto* e = FindControl<QLineEdit>(name))
      e->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,3}"), e));
  // Re-applies each option's stored colour so that its style sheet matches its "bkcolor" text.
  for (int i = 0; i < ColorOptions::kSlots; ++i) {
    for (const char* prefix : {"color_option_", "collect_color_option_"})
      if (QWidget* w = FindControl(ui::ControlName::Make(prefix, i))) SetBkColor(w, BkColor(w));
  }
  // The palette reports through the pump; "windowinit" then runs Start.
  Start();
}

void CColorSelectWnd::OnFinalMessage() {
  if (OpenWnd() == this) OpenWnd() = nullptr;
}

uint32_t CColorSelectWnd::BkColor(const QWidget* w) {
  // Returned unchanged when w is null.
  uint32_t c = 0xFFFFFFFF;
  if (w) ColorOptionFile::ParseColour(Json::Value(w->property("bkcolor").toString().toStdString()), &c);
  return c;
}

void CColorSelectWnd::SetBkColor(QWidget* w, uint32_t argb) {
  if (!w) return;
  w->setProperty("bkcolor", QString::fromStdString(ColorOptionFile::ColourText(argb)));
  // Only the low 24 bits are shown, and alpha is dropped. For example, 0xFF0000FF pads to
  // "#0000ff".
  const QString rgb = QString("#%1").arg(argb & 0xFFFFFF, 6, 16, QChar('0'));
  // A "userdata" of "1" marks a filled collected slot, which is drawn borderless. Every other
  // control gets a 1px grey border.
  const QString border = w->property("userdata").toString() == "1" ? "0px" : "1px solid #5a6270";
  w->setStyleSheet(QString("QPushButton { background-color: %1; border: %2; border-radius: 3px; }"
                           "QPushButton:checked { border: 2px solid #d20334; }")
                       .arg(rgb, border));
}

void CColorSelectWnd::SetDPI(int dpi) {
  // An unchanged DPI returns before logging or touching the paint manager. An invalid one is
  // logged and replaced by 96.
  if (dpi == m_dpi) return;
  if (ui::PaintManager::IsValidDpi(dpi)) {
    m_dpi = dpi;
  } else {
    qCDebug(lcColorWnd) << "SET_WND DPI SET ERROR";
    m_dpi = 96;
  }
  m_pm.SetDPI(m_dpi);
}

void CColorSelectWnd::SetColor(uint32_t argb) {
  ShowColour(argb);
  m_colour = argb;
}

void CColorSelectWnd::SetColorCycleOffered(int flag) {
  if (auto* b = FindControl<QAbstractButton>("7color")) {
    b->setEnabled(flag != 0);
    if (!flag) ui::OptionGroup::SetChecked(b, false);
  }
  if (QWidget* l = FindControl("7color_layout")) l->setVisible(flag != 0);
}

void CColorSelectWnd::ShowEdits(uint32_t argb) {
  // Red is bits 16-23, green bits 8-15 and blue bits 0-7. For example, 0xFF102030 shows 16, 32 and
  // 48.
  const int parts[] = {int(argb >> 16 & 0xFF), int(argb >> 8 & 0xFF), int(argb & 0xFF)};
  for (int i = 0; i < 3; ++i)
    if (auto* e = FindControl<QLineEdit>(kEdits[i])) e->setText(QString::number(parts[i]));
}

void CColorSelectWnd::ShowColour(uint32_t argb) {
  if (QWidget* swatch = FindControl("color_show_btn")) SetBkColor(swatch, argb);
  if (m_palette) m_palette->SetSelectColor(argb);
  ShowEdits(argb);
}

void CColorSelectWnd::SetColorCycle(int flag) {
  m_colorCycle = flag;
  if (auto* b = FindControl<QAbstractButton>("7color")) ui::OptionGroup::SetChecked(b, flag != 0);
  // The base image marks the colour cycle on the swatch, and an empty "bkimage" removes it.
  if (QWidget* swatch = FindControl("color_show_btn")) swatch->setProperty("bkimage", flag ? kBaseImage : "");
}

void CColorSelectWnd::UseColour() {
  auto* slot = FindControl<QAbstractButton>(ui::ControlName::Make("collect_color_option_", m_selectedCollected));
  // The colour is stored in the selected collected slot only when that slot's button is checked.
  // Storing marks the slot filled and saves the file at once.
  if (slot && slot->isChecked()) {
    slot->setProperty("userdata", "1");
    SetBkColor(slot, m_colour);
    SaveCollected();
  }
  if (QWidget* swatch = FindControl("color_show_btn")) SetBkColor(swatch, m_colour);
  SetColorCycle(0);
}

void CColorSelectWnd::Start() {
  // ColorOptionFile::Load is given both the user path and the default folder's file.
  const Json::Value doc = ColorOptionFile::Load(UserPath(), m_defaultFolder + ColorOptionFile::kFileName);
  const ColorOptions options = ColorOptionFile::FromJson(doc);
  ShowColour(m_colour);
  SetColorCycle(m_colorCycle);
  // When the file has no info, the colour and cycle state are still shown, and every slot keeps
  // its skin colour.
  if (!options.hasInfo) return;
  if (options.presetSelected) m_selectedPreset = *options.presetSelected;
  for (int i = 0; i < ColorOptions::kSlots; ++i) {
    QWidget* w = FindControl(ui::ControlName::Make("collect_color_option_", i));
    if (!w || !options.collected[i]) continue;
    const CollectedSlot& slot = *options.collected[i];
    w->setProperty("userdata", QString::fromStdString(slot.userData));
    // A slot the file lists as unfilled is shown white.
    SetBkColor(w, slot.IsFilled() ? slot.colour : 0xFFFFFFFF);
  }
  if (options.hasCollectedSelected) m_selectedCollected = -1;
}

void CColorSelectWnd::SavePresets() {
  // The document is reloaded before writing, so the save starts from what is on disk, with only
  // the presets put in.
  Json::Value doc = ColorOptionFile::Load(UserPath(), m_defaultFolder + ColorOptionFile::kFileName);
  std::array<std::optional<uint32_t>, ColorOptions::kSlots> presets;
  for (int i = 0; i < ColorOptions::kSlots; ++i)
    if (QWidget* w = FindControl(ui::ControlName::Make("color_option_", i))) presets[i] = BkColor(w);
  ColorOptionFile::PutPresets(doc, presets, m_selectedPreset);
  ColorOptionFile::Save(UserPath(), doc);
}

void CColorSelectWnd::SaveCollected() {
  Json::Value doc = ColorOptionFile::Load(UserPath(), m_defaultFolder + ColorOptionFile::kFileName);
  std::array<std::optional<CollectedSlot>, ColorOptions::kSlots> entries;
  for (int i = 0; i < ColorOptions::kSlots; ++i)
    if (QWidget* w = FindControl(ui::ControlName::Make("collect_color_option_", i)))
      entries[i] = CollectedSlot{BkColor(w), w->property("userdata").toString().toStdString()};
  ColorOptionFile::PutCollected(doc, entries, m_selectedCollected);
  ColorOptionFile::Save(UserPath(), doc);
}

void CColorSelectWnd::ReadEdits() {
  int parts[3] = {};
  for (int i = 0; i < 3; ++i) {
    auto* e = FindControl<QLineEdit>(kEdits[i]);
    if (!e) continue;
    bool ok = false;
    const int v = e->text().toInt(&ok);
    // Text that fails to parse, including an empty edit, becomes 0. Anything above 255 becomes
    // 255, and the edit is rewritten to show it. For example, R "300", G "" and B "7" give
    // 0xFFFF0007.
    if (!ok || v < 0) {
      e->setText("0");
      parts[i] = 0;
    } else if (v > 255) {
      e->setText("255");
      parts[i] = 255;
    } else {
      parts[i] = v;
    }
  }
  // Alpha is always 0xFF here. An edit that is missing from the layout leaves its part at 0.
  m_colour = 0xFF000000u | uint32_t(parts[0]) << 16 | uint32_t(parts[1]) << 8 | uint32_t(parts[2]);
  if (m_palette) m_palette->SetSelectColor(m_colour);
  UseColour();
}

bool CColorSelectWnd::HandleNotify(ui::Notify& msg) {
  const QString& name = msg.senderName;
  // The "7color" branch comes before the generic select-change handling, so its notifications are
  // never parsed as option names.
  if (msg.type == QLatin1String(ui::notify::kClick)) {
    if (name == QLatin1String("closebtn") || name == QLatin1String("laterbtn")) {
      Close(kResultClosed);
      return true;
    }
    if (name == QLatin1String("menubtn")) return true;
    if (name == QLatin1String("okbtn")) {
      if (!m_palette) {
        Close(kResultNoPalette);
        return true;
      }
      // OK takes the colour shown on the swatch, which Pick copies back on result 1. With no
      // palette, result 2 returns and the colour is not copied.
      m_colour = BkColor(FindControl("color_show_btn"));
      Close(kResultChosen);
      return true;
    }
  }
  if ((msg.type == QLatin1String(ui::notify::kCheckClick) || msg.type == QLatin1String(ui::notify::kSelectChanged)) &&
      name == QLatin1String("7color")) {
    auto* b = qobject_cast<QAbstractButton*>(msg.sender.data());
    m_colorCycle = b && b->isChecked() ? 1 : 0;
    if (QWidget* swatch = FindControl("color_show_btn")) swatch->setProperty("bkimage", m_colorCycle ? kBaseImage : "");
    return true;
  }
  if (msg.type == QLatin1String(ui::notify::kSelectChanged)) {
    // The name splits into prefix and index, the reverse of ControlName::Make as used above, so
    // "color_option_3" selects preset 3.
    const ui::ControlName split = ui::ControlName::Split(name);
    if (split.prefix.compare("color_option_", Qt::CaseInsensitive) == 0) {
      m_selectedPreset = split.index;
      // The selected preset index is saved before the colour changes.
      SavePresets();
      m_colour = BkColor(msg.sender);
      if (m_palette) m_palette->SetSelectColor(m_colour);
      UseColour();
      ShowEdits(m_colour);
      return true;
    }
    if (split.prefix.compare("collect_color_option_", Qt::CaseInsensitive) == 0) {
      m_selectedCollected = split.index;
      // Only a filled slot changes the colour. Selecting an empty slot just records its index, so
      // the next colour used is stored there if that slot is checked.
      if (msg.sender && msg.sender->property("userdata").toString() == "1") {
        SaveCollected();
        const uint32_t c = BkColor(msg.sender);
        if (QWidget* swatch = FindControl("color_show_btn")) SetBkColor(swatch, c);
        SetColorCycle(0);
        if (m_palette) m_palette->SetSelectColor(c);
        ShowEdits(c);
      }
      return true;
    }
  }
  if (msg.type == QLatin1String(ui::notify::kColorChanged) && name == QLatin1String("Pallet") && m_palette) {
    // Picking in the palette goes through UseColour, so a checked collected slot takes the colour
    // too.
    m_colour = m_palette->GetSelectColor();
    UseColour();
    ShowEdits(m_colour);
    return true;
  }
  if (msg.type == QLatin1String(ui::notify::kKillFocus)) {
    // Leaving any one of the three edits reads all three.
    for (const char* e : kEdits)
      if (name == QLatin1String(e)) {
        ReadEdits();
        return true;
      }
  }
  return ui::WindowImplBase::HandleNotify(msg);
}

ui::LRESULT CColorSelectWnd::HandleCustomMessage(unsigned msg, ui::WPARAM wParam, ui::LPARAM lParam, bool& handled) {
  // A language change only marks the paint manager dirty and repaints.
  if (msg == ui::msg::kApplyLanguage) {
    m_pm.NeedUpdate();
    update();
    handled = true;
    return 0;
  }
  return ui::WindowImplBase::HandleCustomMessage(msg, wParam, lParam, handled);
}

void CColorSelectWnd::changeEvent(QEvent* e) {
  ui::WindowImplBase::changeEvent(e);
  if (e->type() != QEvent::WindowStateChange) return;
  const bool maximised = isMaximized();
  // Exactly one of the two buttons is visible for any window state.
  if (QWidget* b = FindControl("maxbtn")) b->setVisible(!maximised);
  if (QWidget* b = FindControl("restorebtn")) b->setVisible(maximised);
}

}  // namespace windows
