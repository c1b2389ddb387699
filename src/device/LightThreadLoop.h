#pragma once
// The loop of the devices' light threads: a pass about every millisecond while
// the device is open, a longer pause while it is not, until the stop event.
#include <functional>

#include "platform/WorkerThread.h"

namespace device {

inline constexpr int kLightClosedPauseMs = 100;

inline void RunLightLoop(const platform::ThreadParam& p, const std::function<bool()>& isOpen,
                         const std::function<void()>& pass) {
  for (;;) {
    if (p.stopEvent->Wait(1)) break;
    if (!isOpen()) {
      if (p.stopEvent->Wait(kLightClosedPauseMs)) break;
      continue;
    }
    pass();
  }
}

}  // namespace device
