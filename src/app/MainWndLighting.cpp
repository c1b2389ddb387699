// The lighting side of the main window: the game companion's effect and its
// restore, and the external values a peer sends for the keyboard.
#include <QLoggingCategory>
#include <algorithm>
#include <cstring>

#include "app/CMainWnd.h"
#include "app/CliCommand.h"
#include "device/LightEditorProperties.h"
#include "device/CQuorantUSBDevice.h"
#include "editors/CLightControlUI.h"
#include "editors/LightLayoutTable.h"
#include "keyboard/CQuorantKeyboardDevice.h"

// Applies lighting changes to the selected device and its lighting editor, from editor
// notifications, a command line, a game companion's messages and a peer's value block. Every path
// edits a copy of the device's LightInfo and stores it through CommitLightInfo: set, save the
// profile, apply, then upload. ApplyLightChange dispatches on the sender's name, so
// LightingCommand replays editor notifications to reuse the same path. SameMode copies one
// device's effect to every open device that has a matching mode. StartGameEffect keeps the
// previous mode in OldLedmode, and RestoreGameEffect reads it back.
Q_LOGGING_CATEGORY(lcLightingRoutes, "corvane.app.lighting", QtWarningMsg)

namespace app {

namespace {
// Highest mode number accepted for devices without their own effect-code table; modes 0 through 30
// count as known.
constexpr int kHighestSharedMode = 30;

// Null when the device is null or its light control is not a CLightControlUI.
editors::CLightControlUI* LightEditorOf(device::CQuorantUSBDevice* d) {
  return d ? qobject_cast<editors::CLightControlUI*>(d->GetLightControl()) : nullptr;
}
// Mode used when there is no usable previous mode to restore.
constexpr uint8_t kFallbackMode = 1;
// A current mode above this is not remembered for restore; the fallback mode is stored instead.
constexpr uint8_t kHighestRestorableMode = 20;
}  // namespace

// A keyboard with a non-empty effect-code table knows only the indices of that table. For example,
// a table of 12 entries accepts 0 through 11. Any other device accepts 0 through
// kHighestSharedMode.
bool CMainWnd::IsKnownMode(device::CQuorantUSBDevice& d, int mode) {
  if (auto* keyboard = qobject_cast<keyboard::CQuorantKeyboardDevice*>(&d);
      keyboard && !keyboard->EffectCodeTable().empty())
    return mode >= 0 && mode < static_cast<int>(keyboard->EffectCodeTable().size());
  return mode >= 0 && mode <= kHighestSharedMode;
}

// The order is set, save, apply, then upload, so the saved profile and the uploaded settings both
// hold the new record.
void CMainWnd::CommitLightInfo(device::CQuorantUSBDevice& d, const device::LightInfo& info) {
  d.SetLightEffect(info);
  d.SaveProfile();
  d.ApplyLightSettings();
  d.UploadSettings(0, 0);
}

void CMainWnd::StartGameEffect(device::CQuorantUSBDevice& d, int variant, int mode) {
  // Variants other than 0, 1 or 2 are dropped; only variant 0 records the mode to restore.
  if (variant < 0 || variant > 2) return;
  // A mode the device does not have is no effect (it would be stored and sent as it stands).
  if (!IsKnownMode(d, mode)) {
    qCDebug(lcLightingRoutes) << "game effect with an unknown mode" << mode;
    return;
  }
  // The device is marked out of sync before the record changes, and CommitLightInfo's upload
  // follows.
  d.GetCommandLink().SetSynchronised(false);
  if (auto* editor = LightEditorOf(&d)) editor->SelectMode(mode);
  device::LightInfo info = d.GetLightInfo();
  // The current mode is remembered only when it is from 1 to 20. A current mode of 7 is stored as
  // 7, while 0 or 25 are stored as kFallbackMode (1).
  if (variant == 0)
    info.OldLedmode =
        (info.SelectItem == 0 || info.SelectItem > kHighestRestorableMode) ? kFallbackMode : info.SelectItem;
  info.SelectItem = static_cast<uint8_t>(mode);
  CommitLightInfo(d, info);
}

void CMainWnd::RestoreGameEffect(device::CQuorantUSBDevice& d) {
  d.GetCommandLink().SetSynchronised(false);
  device::LightInfo info = d.GetLightInfo();
  // A remembered mode the device does not know falls back to mode 1. The editor is updated to
  // match before the commit.
  info.SelectItem = IsKnownMode(d, info.OldLedmode) ? info.OldLedmode : kFallbackMode;
  if (auto* editor = LightEditorOf(&d)) editor->SelectMode(info.SelectItem);
  CommitLightInfo(d, info);
}

void CMainWnd::HandleExternalValues(const QByteArray& bytes) {
  // At most the six values the buffer holds; a short block is zero-filled.
  uint32_t values[kExternalValuesBytes / 4] = {};
  // Copies no more than the buffer holds. A longer block is cut off, and any bytes it lacks stay
  // zero. The values keep the machine's byte order.
  std::memcpy(values, bytes.constData(), static_cast<size_t>(std::min<qsizetype>(bytes.size(), kExternalValuesBytes)));
  auto* keyboard = qobject_cast<keyboard::CQuorantKeyboardDevice*>(SelectedDevice());
  // Does nothing when the selected device is not a keyboard.
  if (keyboard) keyboard->OnExternalValues(values, kExternalValuesBytes / 4);
}

// ---- the lighting editor ----------------------------------------------------------

namespace {

keyboard::CQuorantKeyboardDevice* KeyboardOf(device::CQuorantUSBDevice* d) {
  return qobject_cast<keyboard::CQuorantKeyboardDevice*>(d);
}

// Compares case-insensitively, as every sender-name test below does.
bool Is(const QString& name, const char* key) { return name.compare(QLatin1String(key), Qt::CaseInsensitive) == 0; }

// Drops the alpha byte: 0x80FF8040 gives red 0xFF, green 0x80 and blue 0x40.
device::Rgb RgbOf(uint32_t argb) {
  return {static_cast<uint8_t>(argb >> 16), static_cast<uint8_t>(argb >> 8), static_cast<uint8_t>(argb)};
}

// Always sets alpha to 0xFF, so RgbOf(Argb(c)) returns c.
uint32_t Argb(device::Rgb c) { return 0xFF000000u | uint32_t{c.red} << 16 | uint32_t{c.green} << 8 | c.blue; }

}  // namespace

void CMainWnd::OnLightEditor(ui::Notify& msg, int index) { ApplyLightChange(SelectedDevice(), msg, index); }

// Dispatches on the sender's name. Each branch edits the copy of the device record taken here and
// commits it, and unmatched names go to OnMusicColours. LightingCommand calls this too, with
// notifications it builds itself.
void CMainWnd::ApplyLightChange(device::CQuorantUSBDevice* d, ui::Notify& msg, int index) {
  editors::CLightControlUI* editor = LightEditorOf(d);
  if (!d || !editor) {
    qCWarning(lcLightingRoutes) << "lighting change without an editor:" << msg.senderName;
    return;
  }
  const QString& name = msg.senderName;
  device::LightInfo info = d->GetLightInfo();
  const int type = d->GetDeviceType();
  // Captures info by reference, so every edit made before the call is what gets committed. With
  // true, the device's synchronised flag is left as it is.
  auto commit = [&](bool leaveSynchronised) {
    if (!leaveSynchronised) d->GetCommandLink().SetSynchronised(false);
    CommitLightInfo(*d, info);
  };

  if (Is(name, "light_combo_modeSelect")) {
    const int mode = editor->GetMode();
    // A mode outside the device's list is never stored (it would become 255 or a stranger).
    if (!IsKnownMode(*d, mode)) {
      qCWarning(lcLightingRoutes) << "mode outside the list:" << mode;
      return;
    }
    editor->SelectMode(mode);
    info.SelectItem = static_cast<uint8_t>(mode);
    commit(false);
  } else if (Is(name, "deng_light_slider")) {
    info.Light =
        static_cast<uint8_t>(std::clamp(editor->GetBrightness(), 0, editors::LightLayoutTable::MaxBrightness(type)));
    commit(false);
  } else if (Is(name, "deng_speed_slider")) {
    info.Speed = static_cast<uint8_t>(std::clamp(editor->GetSpeed(), 0, editors::LightLayoutTable::MaxSpeed(type)));
    commit(false);
  } else if (Is(name, "light_combo_ZZCCmodeSelect")) {
    // ZZCC mode applies to keyboards only, and a negative selection is ignored.
    if (type != device::kTypeKeyboard || editor->GetZzccMode() < 0) return;
    info.ZZCCLedMode = static_cast<uint8_t>(editor->GetZzccMode());
    commit(true);
  } else if (Is(name, "light_combo_custommodeSelect")) {
    auto* keyboard = KeyboardOf(d);
    const int group = editor->GetCustomGroup();
    if (!keyboard || group < 0) return;
    keyboard->SetCustomGroup(group);
    // The record is read again after SetCustomGroup, so the copy taken above is not the base. This
    // branch saves and uploads but does not call ApplyLightSettings or clear the synchronised
    // flag.
    info = d->GetLightInfo();
    info.CustomGroup = static_cast<uint8_t>(group);
    d->SetLightEffect(info);
    d->SaveProfile();
    d->UploadSettings(0, 0);
    keyboard->ReloadCustomColours();
  } else if (Is(name, "deng_7color_check")) {
    info.MultiColor = editor->GetMultiColor() ? 1 : 0;
    commit(false);
  } else if (Is(name, "deng_FXL_check") || Is(name, "deng_FXR_check")) {
    // Left direction stores Fx 1 and right stores 0.
    if (!msg.wParam) return;  // only the newly chosen option reports
    info.Fx = Is(name, "deng_FXL_check") ? 1 : 0;
    commit(false);
  } else if (Is(name, "deng_edit_R") || Is(name, "deng_edit_G") || Is(name, "deng_edit_B")) {
    // The last character of the name picks the channel.
    const char which = name.back().toLatin1();
    const int value = editors::CLightControlUI::ParseColourText(editor->GetRgbText(which));
    // The parsed value is written back, so the edit box shows the number that was stored.
    editor->SetRgbText(which, value);
    (which == 'R' ? info.Red : which == 'G' ? info.Green : info.Blue) = static_cast<uint8_t>(value);
    // A single channel edit turns seven-colour mode off in both the record and the editor, and the
    // palette then shows the combined colour.
    info.MultiColor = 0;
    commit(false);
    editor->SetMultiColor(false);
    editor->SetPaletteColor(Argb({info.Red, info.Green, info.Blue}));
  } else if (Is(name, "deng_Color_Pallet")) {
    const device::Rgb c = RgbOf(editor->GetPaletteColor());
    info.Red = c.red;
    info.Green = c.green;
    info.Blue = c.blue;
    info.MultiColor = 0;
    // Fills all three edit boxes from the palette colour, so they agree with the record.
    for (char which : {'R', 'G', 'B'})
      editor->SetRgbText(which, which == 'R' ? c.red : which == 'G' ? c.green : c.blue);
    editor->SetMultiColor(false);
    editor->SetPaletteColor(Argb(c));
    commit(false);
  } else if (name.startsWith(QLatin1String("color_option_"), Qt::CaseInsensitive)) {
    // Preset colours commit with true, so the synchronised flag is kept.
    const device::Rgb c = RgbOf(editor->GetPresetColor(index));
    info.Red = c.red;
    info.Green = c.green;
    info.Blue = c.blue;
    info.MultiColor = 0;
    for (char which : {'R', 'G', 'B'})
      editor->SetRgbText(which, which == 'R' ? c.red : which == 'G' ? c.green : c.blue);
    editor->SetMultiColor(false);
    editor->SetPaletteColor(Argb(c));
    commit(true);
  } else if (Is(name, "custom_bright_color_btn") || Is(name, "custom_off_color_btn")) {
    // The off-colour button passes true and the bright-colour button passes false.
    if (auto* keyboard = KeyboardOf(d)) keyboard->FillCustomColours(Is(name, "custom_off_color_btn"));
  } else if (Is(name, "deng_same_mode")) {
    SameMode(*d);
  } else {
    // Every name not matched above reaches the music colour handler, which saves the editor's
    // audio record whatever the name.
    OnMusicColours(*d, *editor, msg, index);
  }
}

// Starts from the audio record the editor shows and uses the stored record for the buttons that
// revert. The changed record is saved and applied but not uploaded here.
void CMainWnd::OnMusicColours(device::CQuorantUSBDevice& d, editors::CLightControlUI& editor, ui::Notify& msg,
                              int index) {
  const QString& name = msg.senderName;
  // The record as the editor shows it; a missing control keeps the stored record.
  const std::optional<device::AudioLightInfo> shown = editor.GetAudioLightInfo();
  if (!shown) return;
  editors::CLightControlUI::Audio a = editors::CLightControlUI::Audio::From(*shown);
  const device::AudioLightInfo before = d.GetAudioLightSettings();
  const editors::CLightControlUI::Audio old = editors::CLightControlUI::Audio::From(before);
  // Writes the foreground colour when colourType is non-zero and the background otherwise.
  auto write = [&a](device::Rgb c) {
    uint8_t* slot = a.colourType ? a.fg : a.bk;
    slot[0] = c.red;
    slot[1] = c.green;
    slot[2] = c.blue;
  };
  // Reverts to the stored record with a black background, so any unsaved edits in the editor are
  // discarded.
  if (Is(name, "Close_bkColor_btn")) {
    a = old;
    a.bk[0] = a.bk[1] = a.bk[2] = 0;
  } else if (Is(name, "deng_audioColor_Pallet")) {
    const device::Rgb c = RgbOf(editor.GetAudioPaletteColor());
    write(c);
    // Seven-colour mode is turned off only when a foreground colour that differs from the stored
    // one is chosen.
    if (a.colourType && (c.red != old.fg[0] || c.green != old.fg[1] || c.blue != old.fg[2])) a.sevenColour = 0;
  } else if (name.startsWith(QLatin1String("audiocolor_option_"), Qt::CaseInsensitive)) {
    // A preset always turns seven-colour mode off when the foreground is being edited.
    write(RgbOf(editor.GetPresetColor(index, true)));
    if (a.colourType) a.sevenColour = 0;
  } else if (Is(name, "audio_BkColor_check") || Is(name, "audio_FgColor_check")) {
    // Switching the colour being edited only shows the other colour.
    a = old;
    a.colourType = Is(name, "audio_FgColor_check") ? 1 : 0;
  }
  // The edits, the mode drop-down and the seven-colour box are in the editor's record already.
  d.SetAudioLightSettings(a.ToInfo());
  d.SaveProfile();
  d.ApplyLightSettings();
}

// Reaches the editors of every device in every kind list.
void CMainWnd::SetSameModeAllowed(bool allowed) {
  for (auto& list : m_devices)
    for (device::CQuorantUSBDevice* d : list)
      if (auto* editor = LightEditorOf(d)) editor->SetSameModeAllowed(allowed);
}

// Copies the current device's effect to each open device that has a mode for the same shared type.
// The current device is in these lists too, so it is rewritten the same way.
void CMainWnd::SameMode(device::CQuorantUSBDevice& current) {
  const device::LightInfo info = current.GetLightInfo();
  const int sharedType = editors::LightLayoutTable::SharedType(current.GetDeviceType(), info.SelectItem);
  // A mode with no shared type changes nothing, not even m_syncLighting.
  if (sharedType == editors::LightLayoutTable::kNoType) return;
  device::CommonEffect effect;
  effect.type = sharedType;
  effect.params.light = info.Light;
  effect.params.speed = info.Speed;
  effect.params.fx = info.Fx;
  effect.params.multiColor = info.MultiColor;
  effect.params.red = info.Red;
  effect.params.green = info.Green;
  effect.params.blue = info.Blue;
  m_syncLighting.SetEffect(effect);
  // Keyboards, then mice, mousepads and headsets (kind indices 1, 0, 2, 3), each in list order.
  for (int kind : {1, 0, 2, 3}) {
    for (device::CQuorantUSBDevice* d : m_devices[kind]) {
      if (!d->GetCommandLink().IsOpened()) continue;
      // A device with no mode for this shared type is skipped.
      const int mode = editors::LightLayoutTable::ModeForType(d->GetDeviceType(), sharedType);
      if (mode < 0) continue;
      device::LightInfo copy = info;
      copy.SelectItem = static_cast<uint8_t>(mode);
      // Each device takes what its own editor allows.
      copy.Light =
          static_cast<uint8_t>(std::min<int>(copy.Light, editors::LightLayoutTable::MaxBrightness(d->GetDeviceType())));
      copy.Speed =
          static_cast<uint8_t>(std::min<int>(copy.Speed, editors::LightLayoutTable::MaxSpeed(d->GetDeviceType())));
      if (auto* editor = LightEditorOf(d)) editor->ShowLightInfo(copy);
      d->SetLightEffect(copy);
      d->SaveProfile();
      d->ApplyLightSettings();
      // Synchronised only once the device took the record.
      d->UploadSettingsThen(0, 0, [d](int result) {
        if (result == CommandLink::kSuccess) d->GetCommandLink().SetSynchronised(true);
      });
    }
  }
}

}  // namespace app

namespace app {

// Handles a command-line lighting request by checking it against what the editor would allow. It
// then replays the editor's own notifications through ApplyLightChange and reports the record the
// device ends up holding.
CMainWnd::CommandOutcome CMainWnd::LightingCommand(device::CQuorantUSBDevice* d, const CliCommand& c) {
  editors::CLightControlUI* editor = LightEditorOf(d);
  if (!editor) return {CliCommand::kNoDevice, QStringLiteral("this device has no lighting")};
  // The modes as the editor lists them: text ids "light_name_<name>", the shown ones only.
  const QStringList ids = editor->property(device::light_editor::kModeNames).toStringList();
  const QVariantList shown = editor->property(device::light_editor::kModesVisible).toList();
  const QString prefix = QStringLiteral("light_name_");
  QStringList names;
  int mode = -1;
  for (int i = 0; i < ids.size(); ++i) {
    // An id is skipped when it lacks the prefix, is marked hidden or is not a known mode. Ids past
    // the end of the visibility list count as shown. The matched mode is the id's index, and a
    // repeated name keeps the last index.
    if (!ids[i].startsWith(prefix) || (i < shown.size() && !shown[i].toBool()) || !IsKnownMode(*d, i)) continue;
    const QString name = ids[i].mid(prefix.size());
    names << name;
    // Case-sensitive here, unlike the sender-name tests.
    if (name == QString::fromStdString(c.mode)) mode = i;
  }
  if (mode < 0)
    return {CliCommand::kUsage, QStringLiteral("unknown mode \"%1\" (modes: %2)")
                                    .arg(QString::fromStdString(c.mode), names.join(QStringLiteral(", ")))};
  const int type = d->GetDeviceType();
  const editors::LightLayout layout = editors::LightLayoutTable::For(type, mode);
  // What the editor would not let a user set for this mode is refused, not ignored.
  auto refuse = [&c](const char* what) {
    return CommandOutcome{CliCommand::kUsage,
                          QStringLiteral("the mode \"%1\" has no %2").arg(QString::fromStdString(c.mode), what)};
  };
  if (c.brightness && !layout.brightness) return refuse("brightness");
  // Speed is refused when the mode has no speed control or hides it.
  if (c.speed && (!layout.speed || layout.speedHidden)) return refuse("speed");
  // Colour is accepted when the mode has either a palette or a colour control.
  if (c.colour && !layout.palette && !layout.colour) return refuse("colour");
  if (c.direction && !layout.direction) return refuse("direction");
  // Only upper bounds are checked, against the maximum for the device type.
  if (c.brightness && *c.brightness > editors::LightLayoutTable::MaxBrightness(type))
    return {CliCommand::kUsage, QStringLiteral("--brightness goes up to %1 here").arg(editors::LightLayoutTable::MaxBrightness(type))};
  if (c.speed && *c.speed > editors::LightLayoutTable::MaxSpeed(type))
    return {CliCommand::kUsage, QStringLiteral("--speed goes up to %1 here").arg(editors::LightLayoutTable::MaxSpeed(type))};

  // Each value as its control reports it.
  auto report = [&](const char* control, ui::WPARAM wParam = 0) {
    ui::Notify n;
    n.senderName = QString::fromLatin1(control);
    n.wParam = wParam;
    // Each report goes through the same checks and commits as a user's change.
    ApplyLightChange(d, n, 0);
  };
  editor->SelectMode(mode);
  // The mode is applied first, so the brightness, speed, direction and colour after it land on the
  // new mode's record.
  report("light_combo_modeSelect");
  if (c.brightness) {
    editor->SetBrightness(*c.brightness);
    report("deng_light_slider");
  }
  if (c.speed) {
    editor->SetSpeed(*c.speed);
    report("deng_speed_slider");
  }
  if (c.direction) {
    editor->SetDirection(*c.direction);
    // wParam is 1 because the direction branch ignores reports with wParam 0.
    report(*c.direction ? "deng_FXL_check" : "deng_FXR_check", 1);
  }
  if (c.colour) {
    editor->SetPaletteColor(0xFF000000u | *c.colour);
    report("deng_Color_Pallet");
  }
  // Read back from the device, so the reply shows the values that were stored, clamps included.
  // Red 255, green 128 and blue 0 print as ff8000.
  const device::LightInfo info = d->GetLightInfo();
  return {CliCommand::kDone, QStringLiteral("%1: %2, brightness %3, speed %4, colour %5")
                                 .arg(ShellNameOf(d), QString::fromStdString(c.mode))
                                 .arg(info.Light)
                                 .arg(info.Speed)
                                 .arg(QString::asprintf("%02x%02x%02x", info.Red, info.Green, info.Blue))};
}

}  // namespace app
