#include "audio/CAudioRecorImpl.h"

#include <QByteArray>

#include "audio/CAudioManager.h"
#include "ui/Messenger.h"

namespace audio {

CAudioRecorImpl& CAudioRecorImpl::Instance() {
  // Built on first use; C++ makes that once even when two threads ask together.
  static CAudioRecorImpl recorder(CAudioManager::Instance());
  return recorder;
}

CAudioRecorImpl::CAudioRecorImpl(CAudioManager& manager) : m_manager(manager) {}

ui::HWND CAudioRecorImpl::Target() const {
  std::lock_guard lock(m_mutex);
  return m_target;
}

void CAudioRecorImpl::SendCopyData(int kind, const int32_t* spectrum) {
  const ui::HWND target = Target();
  if (!target) return;
  ui::CopyData data;
  data.dwData = kind;
  // The spectrum is lent for the call, not copied; the notices carry no data.
  if (spectrum) data.bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(spectrum), kSpectrumBytes);
  ui::Messenger::Send(target, ui::msg::kCopyData, 0, reinterpret_cast<ui::LPARAM>(&data));
}

void CAudioRecorImpl::Control(int tag, uint16_t command, std::intptr_t value) {
  if (tag != kTag) return;
  switch (command) {
    case kSetTarget: {
      std::lock_guard lock(m_mutex);
      m_target = static_cast<ui::HWND>(value);
      break;
    }
    case kStart:
      SendCopyData(kCopyStarting, nullptr);
      m_manager.SetSpectrumSink([this](const int32_t* spectrum, int) { SendCopyData(kCopySpectrum, spectrum); });
      m_manager.Start();
      break;
    case kStop:
      SendCopyData(kCopyStopping, nullptr);
      m_manager.Stop();
      break;
    default:
      break;
  }
}

}  // namespace audio
