/*
 * Every control is found by object name among the widget's descendants, so a missing control is
 * skipped rather than reported, except in the music-colour methods, which log and give up. Setters
 * block the control's signals, so showing a value never looks like a user change. The host drives
 * the editor through dynamic properties (device kind, mode names and visibility, the lighting
 * record's bytes, the music record's words), which event() decodes and hands to FillModes,
 * ShowLightInfo and ShowAudioLightInfo. UpdateLayout asks LightLayoutTable, for the stored device
 * type and a mode, which panels to show or enable. The music record is held in m_audio, and
 * GetAudioLightInfo merges the edits into it.
 */
#include "editors/CLightControlUI.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QColor>
#include <QComboBox>
#include <QDynamicPropertyChangeEvent>
#include <QLineEdit>
#include <QListView>
#include <QLoggingCategory>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVariant>
#include <algorithm>

#include "device/LightEditorProperties.h"
#include "editors/LightEditorFit.h"
#include "editors/LightLayoutTable.h"
#include "ui/OptionGroup.h"
#include "ui/ResourceManager.h"

Q_LOGGING_CATEGORY(lcLightEditor, "corvane.editors.lighting", QtWarningMsg)

namespace editors {

namespace {
// Pixel height given to each mode item as its size hint; the zero width leaves the width to the
// list.
constexpr int kModeItemHeight = 30;

// Packs a colour as 0xAARRGGBB with full alpha, e.g. {255, 128, 0} gives 0xFFFF8000.
uint32_t Opaque(device::Rgb c) { return 0xFF000000u | uint32_t{c.red} << 16 | uint32_t{c.green} << 8 | c.blue; }
// Inverse of Opaque, ignoring alpha: 0xFFFF8000 gives {255, 128, 0}.
device::Rgb FromArgb(uint32_t argb) {
  return {static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8), static_cast<uint8_t>(argb)};
}
}  // namespace

CLightControlUI::Audio CLightControlUI::Audio::From(const device::AudioLightInfo& info) {
  // Byte b sits in word b / 4 at bit 8 * (b % 4), lowest byte first. For example, byte 5 (fg[1])
  // is bits 8..15 of words[1], and byte 8 (colourType) is the low byte of words[2].
  auto byte = [&info](int b) { return static_cast<uint8_t>(info.words[b / 4] >> (8 * (b % 4))); };
  Audio a;
  a.mode = byte(0);
  for (int i = 0; i < 3; ++i) {
    a.bk[i] = byte(1 + i);
    a.fg[i] = byte(4 + i);
  }
  a.sevenColour = byte(7);
  a.colourType = byte(8);
  return a;
}

device::AudioLightInfo CLightControlUI::Audio::ToInfo() const {
  const uint8_t bytes[9] = {mode, bk[0], bk[1], bk[2], fg[0], fg[1], fg[2], sevenColour, colourType};
  device::AudioLightInfo info;
  // ORs each byte into place, so it relies on a default AudioLightInfo having zeroed words; the
  // bits of words[2] above byte 8 stay as constructed.
  for (int b = 0; b < 9; ++b) info.words[b / 4] |= uint32_t{bytes[b]} << (8 * (b % 4));
  return info;
}

CLightControlUI::CLightControlUI(QWidget* parent) : QWidget(parent) { setProperty("class", GetClass()); }
CLightControlUI::~CLightControlUI() = default;

// Searches all descendants, not just direct children; null when absent, and every caller checks
// for that.
template <typename T>
T* CLightControlUI::Child(const char* name) {
  return findChild<T*>(QString::fromLatin1(name));
}

// Keeps only ASCII digits, so signs, spaces and letters are dropped: "12a3" reads 123, "-5" reads
// 5 and "999" reads 255.
int CLightControlUI::ParseColourText(const QString& text) {
  QString digits;
  for (QChar c : text)
    if (c.isDigit() && c.unicode() < 128) digits += c;
  if (digits.isEmpty()) return 0;
  // More than three digits is above 255 whatever they are.
  if (digits.size() > 3) return 255;
  return std::min(digits.toInt(), 255);
}

bool CLightControlUI::event(QEvent* e) {
  // Resize, reparenting and showing all re-check the fit helper, because any of them can come
  // before or after the rows are built.
  if (e->type() == QEvent::Resize || e->type() == QEvent::ParentChange || e->type() == QEvent::Show) {
    // Made once the rows exist (the editor is resized before its children are built, too).
    if (!m_fit && findChild<QWidget*>(QStringLiteral("deng_settings_row"))) m_fit = new LightEditorFit(this);
    // Re-watched on each of these events, since the parent can change after the helper was made.
    if (m_fit) m_fit->Watch(parentWidget());
  } else if (e->type() == QEvent::DynamicPropertyChange) {
    const QByteArray name = static_cast<QDynamicPropertyChangeEvent*>(e)->propertyName();
    // The value is read back from the widget, as the change event carries only the name.
    const QVariant value = property(name.constData());
    namespace p = device::light_editor;
    if (name == p::kDeviceKind) {
      SetDeviceKind(value.toInt());
    } else if (name == p::kModeNames || name == p::kModesVisible) {
      std::vector<bool> visible;
      for (const QVariant& v : property(p::kModesVisible).toList()) visible.push_back(v.toBool());
      FillModes(property(p::kModeNames).toStringList(), visible, LightLayoutTable::MaxBrightness(m_type),
                LightLayoutTable::MaxSpeed(m_type));
    } else if (name == p::kLightInfo) {
      const QVariantList bytes = value.toList();
      // A byte list of any other length is ignored. Otherwise the bytes are copied into the record
      // in memory order.
      if (bytes.size() == static_cast<int>(sizeof(device::LightInfo))) {
        device::LightInfo info;
        auto* raw = reinterpret_cast<uint8_t*>(&info);
        for (int i = 0; i < bytes.size(); ++i) raw[i] = static_cast<uint8_t>(bytes[i].toUInt());
        ShowLightInfo(info);
      }
    } else if (name == p::kAudioLightInfo) {
      const QVariantList words = value.toList();
      // Exactly three words are needed; anything else leaves the display as it was.
      if (words.size() == 3) {
        device::AudioLightInfo info;
        for (int i = 0; i < 3; ++i) info.words[i] = words[i].toUInt();
        ShowAudioLightInfo(info);
      }
    }
  }
  // Always passed on, so the widget's own handling of these events still runs.
  return QWidget::event(e);
}

void CLightControlUI::SetDeviceKind(int type) { m_type = type; }

void CLightControlUI::FillModes(const QStringList& names, const std::vector<bool>& visible, int maxBrightness,
                                int maxSpeed) {
  if (auto* combo = Child<QComboBox>("light_combo_modeSelect")) {
    // Blocked so that clearing and refilling do not report a mode change.
    const QSignalBlocker block(combo);
    const int current = combo->currentIndex();
    combo->clear();
    for (int i = 0; i < names.size(); ++i) {
      combo->addItem(names[i], names[i]);
      ui::ResourceManager::Instance().SetItemTextId(combo, i, names[i]);
      combo->setItemData(i, QSize(0, kModeItemHeight), Qt::SizeHintRole);
    }
    // A hidden mode stays in the list (indices are the modes) but cannot be picked.
    if (auto* list = qobject_cast<QListView*>(combo->view()))
      for (int i = 0; i < names.size(); ++i)
        list->setRowHidden(i, i < static_cast<int>(visible.size()) && !visible[static_cast<size_t>(i)]);
    // The old selection is restored only when it is still in range; otherwise the combo keeps the
    // index it took while being refilled.
    if (current >= 0 && current < combo->count()) combo->setCurrentIndex(current);
  }
  if (auto* s = Child<QAbstractSlider>("deng_light_slider")) s->setMaximum(maxBrightness);
  if (auto* s = Child<QAbstractSlider>("deng_speed_slider")) s->setMaximum(maxSpeed);
}

void CLightControlUI::ShowLightInfo(const device::LightInfo& info) {
  if (auto* combo = Child<QComboBox>("light_combo_modeSelect")) {
    const QSignalBlocker block(combo);
    // A mode outside the list selects nothing rather than a wrong item.
    combo->setCurrentIndex(info.SelectItem < combo->count() ? info.SelectItem : -1);
  }
  SetBrightness(info.Light);
  SetSpeed(info.Speed);
  const device::Rgb c{info.Red, info.Green, info.Blue};
  WriteColourEdits("deng_edit_", c);
  SetPaletteColor(Opaque(c));
  SetMultiColor(info.MultiColor != 0);
  SelectZzccMode(info.ZZCCLedMode);
  SelectCustomGroup(info.CustomGroup);
  SetDirection(info.Fx);
  // The panels follow the mode in the record, together with the stored device type.
  UpdateLayout(m_type, info.SelectItem);
}

void CLightControlUI::SelectMode(int index) {
  if (auto* combo = Child<QComboBox>("light_combo_modeSelect")) {
    const QSignalBlocker block(combo);
    // An out-of-range index clears the selection, but the layout is still computed for the given
    // index.
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
  }
  UpdateLayout(m_type, index);
}

int CLightControlUI::GetMode() {
  auto* combo = Child<QComboBox>("light_combo_modeSelect");
  // -1 both when the combo is missing and when nothing is selected.
  return combo ? combo->currentIndex() : -1;
}

void CLightControlUI::SetBrightness(int v) {
  if (auto* s = Child<QAbstractSlider>("deng_light_slider")) {
    const QSignalBlocker block(s);
    s->setValue(v);
  }
}

int CLightControlUI::GetBrightness() {
  auto* s = Child<QAbstractSlider>("deng_light_slider");
  return s ? s->value() : 0;
}

void CLightControlUI::SetSpeed(int v) {
  if (auto* s = Child<QAbstractSlider>("deng_speed_slider")) {
    const QSignalBlocker block(s);
    s->setValue(v);
  }
}

int CLightControlUI::GetSpeed() {
  auto* s = Child<QAbstractSlider>("deng_speed_slider");
  return s ? s->value() : 0;
}

void CLightControlUI::SetRgbText(char which, int value) {
  // Builds "deng_edit_R", "deng_edit_G" or "deng_edit_B"; a letter with no such edit does nothing.
  const QString name = QStringLiteral("deng_edit_") + QChar::fromLatin1(which);
  if (auto* e = findChild<QLineEdit*>(name)) e->setText(QString::number(value));
}

QString CLightControlUI::GetRgbText(char which) {
  const QString name = QStringLiteral("deng_edit_") + QChar::fromLatin1(which);
  auto* e = findChild<QLineEdit*>(name);
  return e ? e->text() : QString();
}

void CLightControlUI::WriteColourEdits(const char* prefix, device::Rgb c) {
  const uint8_t values[3] = {c.red, c.green, c.blue};
  const char letters[3] = {'R', 'G', 'B'};
  for (int i = 0; i < 3; ++i) {
    const QString name = QString::fromLatin1(prefix) + QChar::fromLatin1(letters[i]);
    if (auto* e = findChild<QLineEdit*>(name)) e->setText(QString::number(values[i]));
  }
}

void CLightControlUI::ShowPreview(const char* name, uint32_t argb) {
  if (auto* w = Child<QWidget>(name)) {
    const device::Rgb c = FromArgb(argb);
    // The preview shows the colour through a style sheet; alpha is dropped.
    w->setStyleSheet(QStringLiteral("background-color: rgb(%1, %2, %3);").arg(c.red).arg(c.green).arg(c.blue));
  }
}

namespace {
// The palette control is reached by name: its "selectcolor" property is the opaque colour.
constexpr const char* kPaletteColour = "selectcolor";
}  // namespace

void CLightControlUI::SetPaletteColor(uint32_t argb) {
  if (auto* p = Child<QWidget>("deng_Color_Pallet")) p->setProperty(kPaletteColour, QVariant::fromValue<quint32>(argb));
  ShowPreview("deng_colordp_btn", argb);
}

uint32_t CLightControlUI::GetPaletteColor() {
  auto* p = Child<QWidget>("deng_Color_Pallet");
  // A missing palette or an unset property reads as opaque black; a stored value is forced to full
  // alpha.
  if (!p || !p->property(kPaletteColour).isValid()) return 0xFF000000u;
  return p->property(kPaletteColour).toUInt() | 0xFF000000u;
}

uint32_t CLightControlUI::GetPresetColor(int n, bool audio) {
  const QString name = QString::fromLatin1(audio ? "audiocolor_option_" : "color_option_") + QString::number(n);
  auto* w = findChild<QWidget*>(name);
  if (!w) return 0;
  // "bkcolor" is parsed by QColor. A missing control or an unparsable string gives 0, which no
  // found colour can equal because found colours carry full alpha.
  const QColor c(w->property("bkcolor").toString());
  return c.isValid() ? (c.rgba() | 0xFF000000u) : 0;
}

void CLightControlUI::SetMultiColor(bool on) {
  if (auto* b = Child<QAbstractButton>("deng_7color_check")) ui::OptionGroup::SetChecked(b, on);
}

bool CLightControlUI::GetMultiColor() {
  auto* b = Child<QAbstractButton>("deng_7color_check");
  return b && b->isChecked();
}

// A non-zero fx checks the left option, zero checks the right one.
void CLightControlUI::SetDirection(int fx) {
  auto* left = Child<QAbstractButton>("deng_FXL_check");
  auto* right = Child<QAbstractButton>("deng_FXR_check");
  if (left) ui::OptionGroup::SetChecked(left, fx != 0);
  if (right) ui::OptionGroup::SetChecked(right, fx == 0);
}

int CLightControlUI::GetDirection() {
  auto* left = Child<QAbstractButton>("deng_FXL_check");
  // 1 only when the left option is checked, so the right option, no options or a missing button
  // all read 0.
  return left && left->isChecked() ? 1 : 0;
}

void CLightControlUI::SelectZzccMode(int index) {
  if (auto* combo = Child<QComboBox>("light_combo_ZZCCmodeSelect")) {
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
  }
}

int CLightControlUI::GetZzccMode() {
  auto* combo = Child<QComboBox>("light_combo_ZZCCmodeSelect");
  return combo ? combo->currentIndex() : -1;
}

void CLightControlUI::SelectCustomGroup(int index) {
  if (auto* combo = Child<QComboBox>("light_combo_custommodeSelect")) {
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
  }
}

int CLightControlUI::GetCustomGroup() {
  auto* combo = Child<QComboBox>("light_combo_custommodeSelect");
  return combo ? combo->currentIndex() : -1;
}

// Re-applies the layout for the current mode, so the same-mode control appears or hides at once.
void CLightControlUI::SetSameModeAllowed(bool allowed) {
  m_sameMode = allowed;
  UpdateLayout(m_type, GetMode());
}

void CLightControlUI::SetEnabled(const char* name, bool on) {
  if (auto* w = Child<QWidget>(name)) w->setEnabled(on);
}

void CLightControlUI::SetShown(const char* name, bool on) {
  if (auto* w = Child<QWidget>(name)) w->setVisible(on);
}

void CLightControlUI::UpdateLayout(int type, int mode) {
  const LightLayout l = LightLayoutTable::For(type, mode);
  SetShown("lightcustom_layout", l.customShown);
  SetShown("light_combo_ZZCCmodeSelectLayout", l.zzccShown);
  SetShown("light_combo_AudiomodeSelectLayout", l.audioShown);
  SetShown("deng_speed_layout", !l.speedHidden);
  // The effect panel is always re-enabled, whatever the mode.
  SetEnabled("lighteffect_layout", true);
  SetEnabled("deng_7color_check", l.multiColour);
  SetEnabled("deng_color_layout", l.colour);
  SetEnabled("colorpallet_layout", l.palette);
  SetEnabled("deng_fx_layout", l.direction);
  SetEnabled("deng_light_layout", l.brightness);
  SetEnabled("deng_speed_layout", l.speed);
  // Left in its previous state unless the table says this type and mode control it.
  if (l.touchesColourLayout) SetEnabled("light_color_layout", l.colourLayout);
  // Shown only when the table allows it for the mode and the host allowed it through
  // SetSameModeAllowed.
  SetShown("deng_same_mode", l.sameMode && m_sameMode);
  if (auto* tabs = Child<QStackedWidget>("light_color_tablayout")) {
    tabs->setCurrentIndex(l.colourTab);
    // A stack is as tall as its tallest page, which spread the colour rows over the music page's height;
    // the width still counts every page, so folding for a narrow host sees the widest.
    for (int i = 0; i < tabs->count(); ++i) {
      QSizePolicy policy = tabs->widget(i)->sizePolicy();
      // Ignored lets hidden pages add no height, while the chosen page keeps its preferred height.
      policy.setVerticalPolicy(i == l.colourTab ? QSizePolicy::Preferred : QSizePolicy::Ignored);
      tabs->widget(i)->setSizePolicy(policy);
    }
    // Makes the surrounding layout recompute the stack's size hint after the policy changes.
    tabs->updateGeometry();
  }
  auto& texts = ui::ResourceManager::Instance();
  // The direction captions are text ids from the table, translated again on each layout.
  if (auto* b = Child<QAbstractButton>("deng_FXL_check")) b->setText(texts.GetText(QString::fromLatin1(l.leftText)));
  if (auto* b = Child<QAbstractButton>("deng_FXR_check")) b->setText(texts.GetText(QString::fromLatin1(l.rightText)));
}

// ---- music colours ---------------------------------------------------------------

bool CLightControlUI::ShowAudioLightInfo(const device::AudioLightInfo& info) {
  auto* combo = Child<QComboBox>("light_combo_audiomodeSelect");
  auto* seven = Child<QAbstractButton>("deng_7audiocolor_check");
  auto* bk = Child<QAbstractButton>("audio_BkColor_check");
  auto* fg = Child<QAbstractButton>("audio_FgColor_check");
  // All seven controls are checked before anything changes, so a missing one leaves both m_audio
  // and the display untouched.
  if (!combo || !seven || !bk || !fg || !Child<QLineEdit>("deng_audioedit_R") ||
      !Child<QLineEdit>("deng_audioedit_G") || !Child<QLineEdit>("deng_audioedit_B")) {
    qCWarning(lcLightEditor) << " SetAudioLightInfo control is NULL";
    return false;
  }
  // The whole record is kept, so the colour slot not on screen survives into the next
  // GetAudioLightInfo.
  m_audio = Audio::From(info);
  {
    const QSignalBlocker block(combo);
    combo->setCurrentIndex(m_audio.mode < combo->count() ? m_audio.mode : -1);
  }
  device::Rgb shown;
  // A non-zero colour type shows the foreground colour and enables the seven-colour option. The
  // background branch disables that option and leaves its check state as it was.
  if (m_audio.colourType) {
    shown = {m_audio.fg[0], m_audio.fg[1], m_audio.fg[2]};
    ui::OptionGroup::SetChecked(fg, true);
    ui::OptionGroup::SetChecked(bk, false);
    seven->setEnabled(true);
    ui::OptionGroup::SetChecked(seven, m_audio.sevenColour != 0);
  } else {
    shown = {m_audio.bk[0], m_audio.bk[1], m_audio.bk[2]};
    ui::OptionGroup::SetChecked(bk, true);
    ui::OptionGroup::SetChecked(fg, false);
    seven->setEnabled(false);
  }
  SetAudioEditColour(shown);
  // Mode item 3 disables both music colour panels; every other mode enables them.
  const bool colours = m_audio.mode != 3;
  SetEnabled("light_audiocolor_layout", colours);
  SetEnabled("audiocolorpallet_layout", colours);
  return true;
}

std::optional<device::AudioLightInfo> CLightControlUI::GetAudioLightInfo() {
  auto* combo = Child<QComboBox>("light_combo_audiomodeSelect");
  auto* seven = Child<QAbstractButton>("deng_7audiocolor_check");
  auto* fg = Child<QAbstractButton>("audio_FgColor_check");
  const std::optional<device::Rgb> colour = GetAudioEditColour();
  if (!combo || !seven || !fg || !colour) {
    qCWarning(lcLightEditor) << "GetAudioLightInfo control is NULL";
    return std::nullopt;
  }
  // Starts from the stored record: only the mode, the colour type, the slot being edited and, in
  // foreground mode, the seven-colour flag are overwritten. For example, with bk {10, 20, 30}
  // stored, foreground chosen and edits "0", "255", "9", fg becomes {0, 255, 9} and bk is
  // unchanged.
  Audio a = m_audio;
  // No selection (-1) is stored as mode 0.
  a.mode = static_cast<uint8_t>(std::max(0, combo->currentIndex()));
  a.colourType = fg->isChecked() ? 1 : 0;
  if (a.colourType) a.sevenColour = seven->isChecked() ? 1 : 0;
  uint8_t* slot = a.colourType ? a.fg : a.bk;
  slot[0] = colour->red;
  slot[1] = colour->green;
  slot[2] = colour->blue;
  // Written back so a later read, or a switch of colour type, keeps these edits.
  m_audio = a;
  return a.ToInfo();
}

std::optional<device::Rgb> CLightControlUI::GetAudioEditColour() {
  auto* r = Child<QLineEdit>("deng_audioedit_R");
  auto* g = Child<QLineEdit>("deng_audioedit_G");
  auto* b = Child<QLineEdit>("deng_audioedit_B");
  if (!r || !g || !b) {
    qCWarning(lcLightEditor) << "GetLightAudioColor control is NULL";
    return std::nullopt;
  }
  // Each value already lies in 0..255, so the narrowing casts lose nothing.
  return device::Rgb{static_cast<uint8_t>(ParseColourText(r->text())), static_cast<uint8_t>(ParseColourText(g->text())),
                     static_cast<uint8_t>(ParseColourText(b->text()))};
}

// The edits, the palette and its preview are set together, so all three show the same colour.
void CLightControlUI::SetAudioEditColour(device::Rgb c) {
  WriteColourEdits("deng_audioedit_", c);
  SetAudioPaletteColor(Opaque(c));
}

void CLightControlUI::SetAudioPaletteColor(uint32_t argb) {
  if (auto* p = Child<QWidget>("deng_audioColor_Pallet"))
    p->setProperty(kPaletteColour, QVariant::fromValue<quint32>(argb));
  ShowPreview("deng_audiocolordp_btn", argb);
}

uint32_t CLightControlUI::GetAudioPaletteColor() {
  auto* p = Child<QWidget>("deng_audioColor_Pallet");
  if (!p || !p->property(kPaletteColour).isValid()) return 0xFF000000u;
  return p->property(kPaletteColour).toUInt() | 0xFF000000u;
}

bool CLightControlUI::IsForegroundChosen() {
  auto* fg = Child<QAbstractButton>("audio_FgColor_check");
  // A missing button reads as background chosen.
  return fg && fg->isChecked();
}

}  // namespace editors
