#include "platform/SingleInstance.h"

#include "platform/PeerBus.h"

namespace platform {

bool SingleInstance::TryAcquire() {
  m_lock = std::make_unique<QLockFile>(PeerBus::RuntimeFolder() + "/instance.lock");
  // A lock left by a crashed instance is taken over (QLockFile checks the pid).
  m_lock->setStaleLockTime(0);
  return m_lock->tryLock(0);
}

}  // namespace platform
