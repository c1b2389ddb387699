#pragma once
// The device effect code of each built-in light effect, in the order of the
// effect list (the "value" of each entry of the device's light name list).
// Custom effects have no code of their own: they are sent as effect 0's.
#include <cstdint>
#include <vector>

namespace device {

class EffectCodeTable {
 public:
  EffectCodeTable() = default;
  // `builtIn`: how many effects of the list the device has codes for.
  EffectCodeTable(std::vector<int> codes, int builtIn) : m_codes(std::move(codes)), m_builtIn(builtIn) {}

  // The code of an effect index; indexes of custom effects and beyond the table give effect 0's.
  uint8_t CodeOf(int index) const;
  // The index of a code read from the device. A custom index stays while the
  // device still holds the code it was sent as; an unknown code keeps `current`.
  int IndexOf(uint8_t code, int current) const;

  const std::vector<int>& Codes() const { return m_codes; }
  int BuiltIn() const { return m_builtIn; }

 private:
  std::vector<int> m_codes;
  int m_builtIn = 0;
};

}  // namespace device
