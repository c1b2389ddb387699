/*
 * Finds which device button each key sits on by matching the device's button table (3 bytes per
 * button) against factory assignments, and then writes the user's bindings into a copy of that
 * table. Build makes the Positions that ListMacros and BuildPayload walk. Both walks visit keys in
 * the same order, so macro numbers in the payload follow the order ListMacros produced.
 */
#include "devices/MouseButtonMap.h"

#include <algorithm>

#include "devices/MouseInfo.h"

namespace devices {

namespace {
using profiles::KeyCode;
// Factory codes in key order; key j finds its button by locating entry j in the device table.
constexpr std::array<KeyCode, MouseButtonMap::kKeys> kFactory = {{
    {0x10, 0x01, 0},
    {0x10, 0x02, 0},
    {0x10, 0x04, 0},
    {0x10, 0x10, 0},  // forward
    {0x10, 0x08, 0},  // back
    {0x13, 1, 0},
    {0x13, 2, 0},
    {0x13, 3, 0},
    {0xA0, 0x1B, 0},
    {0x16, 0x90, 1},
    {0x14, 0x78, 2},  // rapid fire: interval 120, two shots
}};

// Calls visit(button, binding) for every key that has a list entry and a button.
template <typename Visit>
void WalkKeys(const MouseButtonMap::Positions& map, const std::vector<editors::KeyBinding>& keys, Visit visit) {
  const int n = std::min<int>(MouseButtonMap::kKeys, static_cast<int>(keys.size()));
  for (int j = 0; j < n; ++j) {
    const uint8_t button = map[static_cast<size_t>(j)];
    if (button == MouseButtonMap::kNoButton) continue;
    visit(button, keys[static_cast<size_t>(j)]);
  }
}
}  // namespace

const std::array<KeyCode, MouseButtonMap::kKeys>& MouseButtonMap::FactoryAssignments() { return kFactory; }

MouseButtonMap::Positions MouseButtonMap::Build(const std::vector<uint8_t>& table, int buttons) {
  Positions map;
  map.fill(kNoButton);
  // Only whole 3-byte entries count, and no more than `buttons`, so a 10-byte table gives 3
  // entries.
  const int n = std::min<int>(buttons, static_cast<int>(table.size() / 3));
  for (int j = 0; j < kKeys; ++j) {
    // Stopping below kNoButton keeps a stored button index from matching the marker.
    for (int k = 0; k < n && k < kNoButton; ++k) {
      const KeyCode entry{table[3 * size_t(k)], table[3 * size_t(k) + 1], table[3 * size_t(k) + 2]};
      // The first matching entry wins; a key whose factory code is absent stays kNoButton.
      if (entry == kFactory[static_cast<size_t>(j)]) {
        map[static_cast<size_t>(j)] = static_cast<uint8_t>(k);
        break;
      }
    }
  }
  return map;
}

std::vector<int> MouseButtonMap::ListMacros(const Positions& map, const std::vector<editors::KeyBinding>& keys,
                                            int macroCount) {
  std::vector<KeyCode> walk;
  // Only keys that have a button contribute bindings, in key order.
  WalkKeys(map, keys, [&](uint8_t, const editors::KeyBinding& key) { walk.push_back(key.current); });
  return editors::MacroNumbering::ListMacros(walk, macroCount);
}

std::vector<uint8_t> MouseButtonMap::BuildPayload(const std::vector<uint8_t>& table, int buttons,
                                                  const Positions& map, const std::vector<editors::KeyBinding>& keys,
                                                  int macroCount) {
  // A table whose length is not exactly 3 per button, or longer than kMaxTableLength, gives an
  // empty payload.
  if (buttons <= 0 || 3 * buttons > MouseInfo::kMaxTableLength || static_cast<int>(table.size()) != 3 * buttons)
    return {};
  // Starts from the device table, so buttons with no key keep their bytes.
  std::vector<uint8_t> payload = table;
  const std::vector<int> order = ListMacros(map, keys, macroCount);
  WalkKeys(map, keys, [&](uint8_t button, const editors::KeyBinding& key) {
    const size_t at = 3 * size_t{button};
    // A map built for a larger table may point past this one.
    if (at + 3 > payload.size()) return;
    // Uses the same macro order as ListMacros, so each binding gets the device macro number the
    // listing gave it.
    const KeyCode code = editors::MacroNumbering::ForDevice(key, order, macroCount);
    payload[at] = code.type;
    payload[at + 1] = code.param1;
    payload[at + 2] = code.param2;
  });
  return payload;
}

}  // namespace devices
