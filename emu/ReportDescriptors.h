#pragma once
// The interfaces and report descriptors of each emulated port, written as the
// firmware reports them.
#include <cstdint>
#include <vector>

#include "emu/HidCollection.h"
#include "emu/Port.h"

namespace emu {

class ReportDescriptors {
 public:
  static constexpr uint8_t kConsumerReportId = 0x03;
  static constexpr uint8_t kHeadsetLightReportId = 0xFF;
  static constexpr size_t kHeadsetLightReportLength = 17;

  // Collections in interface order, then in report-descriptor order.
  static const std::vector<HidCollection>& Collections(InterfaceLayout layout);
  // The whole report descriptor of one interface (its collections concatenated).
  static std::vector<uint8_t> InterfaceDescriptor(InterfaceLayout layout, uint8_t interfaceNumber);
};

}  // namespace emu
