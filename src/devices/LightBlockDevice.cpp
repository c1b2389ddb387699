/*
 * Runs the light settings block between the page and the device. ReadBlock and UploadSettings
 * queue work through RunCommand: the first lambda runs against the command link, and the second
 * gets its result code. The effect table from LoadLightTable supplies the codes that both
 * directions need, and ReadStatus hands the status poll to PowerStatusJob.
 */
#include "devices/LightBlockDevice.h"

#include <QLoggingCategory>
#include <memory>

#include "devices/PowerStatusJob.h"
#include "devices/ShippedEffects.h"
#include "platform/Event.h"
#include "ui/Messenger.h"

Q_LOGGING_CATEGORY(lcLightBlock, "corvane.devices.lightblock", QtWarningMsg)

namespace devices {

void LightBlockDevice::ReadStatus() { PowerStatusJob::Run(*this); }

void LightBlockDevice::LoadLightTable() {
  ShippedEffects shipped;
  // A failed load keeps the previous names, visibility and codes.
  if (!shipped.Load(GetKindNumber())) return;
  m_effectNames = std::move(shipped.names);
  m_effectVisible = std::move(shipped.visible);
  m_effectCodes = std::move(shipped.codes);
}

void LightBlockDevice::RefreshPage(int) {
  LoadLightTable();
  ShowLightEditor(m_effectNames, m_effectVisible);
}

void LightBlockDevice::ReadBlock() {
  auto out = std::make_shared<LightSettingsBlock::ReadOutcome>();
  RunCommand(
      nullptr,
      [this, out, codes = m_effectCodes, current = GetLightInfo()](const platform::Event&) {
        const int result = m_block.Read(GetCommandLink(), kProfileCount, codes, current, out.get());
        // The active profile is recorded only after a complete read, so uploads keep targeting the
        // last good one.
        if (result == CommandLink::kSuccess) m_deviceProfile = out->profile;
        return result;
      },
      [this, out](int result) {
        if (result != CommandLink::kSuccess) {
          qCDebug(lcLightBlock) << GetKindText() << "settings block not taken" << result;
          return;
        }
        SetLightEffect(out->light);
        SaveProfile();
        ShowLightEditor(m_effectNames, m_effectVisible);
        if (const ui::HWND main = GetMainWindow()) ui::Messenger::Post(main, kProfileReadMessage, out->profile);
      },
      "block read");
}

int LightBlockDevice::UploadSettings(int, int) {
  // The block goes to the profile the device reported active.
  RunCommand(
      nullptr,
      [this, codes = m_effectCodes, light = GetLightInfo()](const platform::Event&) {
        return m_block.Upload(GetCommandLink(), m_deviceProfile, light, codes);
      },
      {}, "settings");
  // This return reflects only whether the link is open, not the result of the queued upload.
  return GetCommandLink().IsOpened() ? CommandLink::kSuccess : CommandLink::kNoAnswer;
}

}  // namespace devices
