#pragma once
// One running instance per user: a lock file next to the peer socket.
#include <QLockFile>
#include <memory>

namespace platform {

class SingleInstance {
 public:
  // True when this process is the first; the lock is held until destruction.
  bool TryAcquire();

 private:
  std::unique_ptr<QLockFile> m_lock;
};

}  // namespace platform
