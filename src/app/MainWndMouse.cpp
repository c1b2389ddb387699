// The mouse page's controls: DPI stages, stage colours, polling rate and
// pointer values. Each handler finds the selected mouse and hands it the change.
#include "app/CMainWnd.h"
#include "app/CliCommand.h"
#include "devices/CQuorantMouseDevice.h"
#include "windows/CColorSelectWnd.h"

namespace app {

namespace {
// Every handler in this file goes through this cast. qobject_cast gives nullptr both for a null
// device and for one that is not a mouse, so mouse controls do nothing when a keyboard or headset
// is selected.
devices::CQuorantMouseDevice* AsMouse(device::CQuorantUSBDevice* d) {
  return qobject_cast<devices::CQuorantMouseDevice*>(d);
}
}  // namespace

// The int argument is not used. The notification's type, sender name and wParam go to the mouse
// unchanged, so the mouse itself decides what each control means.
void CMainWnd::OnMouseControl(ui::Notify& msg, int) {
  if (auto* mouse = AsMouse(SelectedDevice()))
    mouse->OnPageControl(msg.type, msg.senderName, static_cast<int>(msg.wParam));
}

// index is the stage whose colour swatch was clicked, and is used as is for both reading and
// writing the colour.
void CMainWnd::OnDpiColour(ui::Notify&, int index) {
  auto* mouse = AsMouse(SelectedDevice());
  if (!mouse) return;
  const int current = mouse->GetStageColour(index);
  // A negative colour means the stage has none to edit, so the picker never opens.
  if (current < 0) return;
  // The picker works on ARGB while the mouse keeps 24-bit RGB, so full alpha is added first. For
  // example, 0xFF8000 becomes 0xFFFF8000.
  uint32_t colour = 0xFF000000u | static_cast<uint32_t>(current);
  // Any result other than kResultChosen, such as a cancel, leaves the stage colour as it was.
  if (windows::CColorSelectWnd::Pick(this, m_pm.GetDPI(), &colour) != windows::CColorSelectWnd::kResultChosen) return;
  // The alpha byte is masked off again before storing: 0xFFFF8000 & 0xFFFFFF gives 0xFF8000.
  mouse->SetStageColour(index, colour & 0xFFFFFF);
}

// With a DPI value, the stage's level is set. Without one, the stage only becomes the current
// stage. Both paths end by reporting the stage's DPI as the mouse now holds it.
CMainWnd::CommandOutcome CMainWnd::DpiCommand(device::CQuorantUSBDevice* d, const CliCommand& c) {
  auto* mouse = AsMouse(d);
  if (!mouse) return {CliCommand::kNoDevice, QStringLiteral("no mouse is connected")};
  // The command counts stages from 1 and the mouse counts from 0, so stage 1 becomes index 0.
  const int stage = c.stage - 1;
  const auto& info = mouse->Setup().Info();
  const auto& stages = mouse->Stages();
  // The bound comes from the mouse's own stage list. For example, stage 5 on a mouse with four
  // stages gives a usage error.
  if (stage >= static_cast<int>(stages.size())) return {CliCommand::kUsage, QStringLiteral("the mouse has no stage %1").arg(c.stage)};
  if (c.dpi) {
    // The page disables a switched-off stage's slider and edit.
    if (!stages[size_t(stage)].StageActive)
      return {CliCommand::kUsage, QStringLiteral("stage %1 is switched off").arg(c.stage)};
    // The upper bound is the DPI of the highest level. The value is then stored as a level via
    // LevelOfDpi, not as a raw DPI.
    const int low = info.MinDpi(), high = info.DpiOfLevel(info.MaxLevel());
    if (*c.dpi < low || *c.dpi > high)
      return {CliCommand::kUsage, QStringLiteral("--value must be from %1 to %2 DPI for this mouse").arg(low).arg(high)};
    // Only this stage's level changes. The current stage is left alone.
    mouse->SetStageLevel(stage, info.LevelOfDpi(*c.dpi));
  } else {
    mouse->SetCurrentStage(stage);
  }
  // The level is read back after the change and turned into DPI again. The report therefore shows
  // what the mouse now holds, not the number that was typed.
  const int level = mouse->Stages()[size_t(stage)].StageDPIX;
  return {CliCommand::kDone, QStringLiteral("stage %1: %2 DPI%3")
                                 .arg(c.stage)
                                 .arg(info.DpiOfLevel(level))
                                 .arg(mouse->CurrentStage() == stage ? QStringLiteral(" (current)") : QString())};
}

}  // namespace app
