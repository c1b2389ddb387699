/*
 * Due is true for a first or changed frame, once kRepeatMs have passed since Sent, or when the
 * clock went backwards.
 */
#include "devices/LightReportThrottle.h"

namespace devices {

bool LightReportThrottle::Due(const HeadsetLightReports::Frame& frame, int64_t nowMs) const {
  if (!m_last || *m_last != frame) return true;
  return nowMs - m_sentAt >= kRepeatMs || nowMs < m_sentAt;
}

void LightReportThrottle::Sent(const HeadsetLightReports::Frame& frame, int64_t nowMs) {
  m_last = frame;
  m_sentAt = nowMs;
}

}  // namespace devices
