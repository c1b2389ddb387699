#pragma once
// Keeps an unchanging light frame from being sent more than once a second:
// a changed frame is due at once, the same frame again after the interval.
#include <cstdint>
#include <optional>

#include "devices/HeadsetLightReports.h"

namespace devices {

class LightReportThrottle {
 public:
  static constexpr int64_t kRepeatMs = 1000;

  bool Due(const HeadsetLightReports::Frame& frame, int64_t nowMs) const;
  // Only a frame the device accepted counts as sent; a failed one is tried again.
  void Sent(const HeadsetLightReports::Frame& frame, int64_t nowMs);
  void Reset() { m_last.reset(); }

 private:
  std::optional<HeadsetLightReports::Frame> m_last;
  int64_t m_sentAt = 0;
};

}  // namespace devices
