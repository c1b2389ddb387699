#include "keyboard/DeviceSetup.h"

#include "device/CommandLink.h"

namespace keyboard {

namespace {

int FirstFailure(int sofar, int result) { return sofar == CommandLink::kSuccess ? result : sofar; }

}  // namespace

int DeviceSetup::ReadInformation(CommandLink& link) {
  std::array<uint8_t, DeviceInfo::kLength> block = m_info.Bytes();
  const int result = link.ReadDeviceInformation(block.data());
  if (result == CommandLink::kSuccess) m_info.Bytes() = block;
  return result;
}

int DeviceSetup::Read(CommandLink& link) {
  if (!link.IsOpened()) return CommandLink::kNoAnswer;
  int result = link.BeginConfiguration();
  result = FirstFailure(result, ReadInformation(link));
  if (!m_info.IsTableLengthValid()) {
    // Tables of that size would not fit: read none and leave no stale mapping,
    // but close the bracket so the keyboard does not stay in configuration.
    m_maps.Clear();
    link.EndConfiguration();
    return kTableTooLarge;
  }
  link.SetTableLength(m_info.TableLength());
  // Reads go to scratch copies: a transfer cut off half-way must not leave a mixed table.
  Table codes = m_keyCodes;
  const int codesResult = link.ReadKeyTable(codes.data());
  if (codesResult == CommandLink::kSuccess) m_keyCodes = codes;
  result = FirstFailure(result, codesResult);
  Table leds = m_ledIndices;
  const int ledsResult = link.ReadKeyTableSecondPart(leds.data());
  if (ledsResult == CommandLink::kSuccess) m_ledIndices = leds;
  result = FirstFailure(result, ledsResult);
  result = FirstFailure(result, link.EndConfiguration());
  BuildMaps();
  return result;
}

void DeviceSetup::BuildMaps() { m_maps.Build(m_keyCodes.data(), m_ledIndices.data(), m_info.MatrixSize()); }

}  // namespace keyboard
