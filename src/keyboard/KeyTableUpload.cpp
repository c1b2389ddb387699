/*
 * Builds and sends the key table. One walk over the mapped keys, in key order, serves both to
 * number macros (ListMacros through WalkCodes) and to write the payload, so each macro's number in
 * the payload is its place in the upload order. BuildPayload copies the keyboard's own table and
 * overwrites each mapped key's three bytes; Upload re-reads the information block first, so the
 * payload length follows the current N.
 */
#include "keyboard/KeyTableUpload.h"

#include <algorithm>
#include <cstddef>

#include "device/CommandLink.h"

namespace keyboard {

namespace {

// Calls visit(keyIndex, position, binding) for each key the walk takes:
// mapped key indices that have a list entry, in key order.
template <typename Visit>
void WalkKeys(const KeyMaps& maps, const std::vector<KeyBinding>& keys, Visit visit) {
  // A list shorter than 170 walks only its length; entries past 170 are never read.
  const int count = std::min<int>(KeyMaps::kSize, static_cast<int>(keys.size()));
  for (int i = 0; i < count; ++i) {
    const uint8_t position = maps.MatrixOf(i);
    // Unmapped keys are skipped, so their positions keep the keyboard's own code.
    if (position == KeyMaps::kNone) continue;
    visit(position, keys[static_cast<std::size_t>(i)]);
  }
}

// The walk's codes in key order.
std::vector<profiles::KeyCode> WalkCodes(const KeyMaps& maps, const std::vector<KeyBinding>& keys) {
  std::vector<profiles::KeyCode> codes;
  // The key's current code is what the numbering sees.
  WalkKeys(maps, keys, [&](uint8_t, const KeyBinding& key) { codes.push_back(key.current); });
  return codes;
}

}  // namespace

std::vector<int> KeyTableUpload::ListMacros(const KeyMaps& maps, const std::vector<KeyBinding>& keys, int macroCount) {
  return editors::MacroNumbering::ListMacros(WalkCodes(maps, keys), macroCount);
}

std::vector<uint8_t> KeyTableUpload::BuildPayload(const DeviceSetup& setup, const std::vector<KeyBinding>& keys,
                                                  int macroCount) {
  if (!setup.Info().IsTableLengthValid()) return {};
  const int length = setup.Info().TableLength();
  const auto& table = setup.KeyCodeTable();
  // Copies the first 3·N bytes; the validity check above keeps 3·N within the 512-byte table.
  std::vector<uint8_t> payload(table.begin(), table.begin() + length);
  const std::vector<int> order = ListMacros(setup.Maps(), keys, macroCount);
  WalkKeys(setup.Maps(), keys, [&](uint8_t position, const KeyBinding& key) {
    // ForDevice takes the key's code with a macro index renumbered by its place in order.
    const profiles::KeyCode code = editors::MacroNumbering::ForDevice(key, order, macroCount);
    const std::size_t at = 3 * std::size_t{position};
    // Maps built under an earlier, larger N may point past this table.
    if (at + 3 > payload.size()) return;
    payload[at] = code.type;
    payload[at + 1] = code.param1;
    payload[at + 2] = code.param2;
  });
  return payload;
}

int KeyTableUpload::Upload(CommandLink& link, int bank, DeviceSetup& setup, const std::vector<KeyBinding>& keys,
                           int macroCount) {
  if (!link.IsOpened()) return CommandLink::kNoAnswer;
  // Its result is not checked; after a failed read the old block, and so the old N, decides the
  // check below.
  setup.ReadInformation(link);
  if (!setup.Info().IsTableLengthValid()) return DeviceSetup::kTableTooLarge;
  const std::vector<uint8_t> payload = BuildPayload(setup, keys, macroCount);
  // The link's table length is set to the payload size, 3·N.
  link.SetTableLength(static_cast<int>(payload.size()));
  link.BeginConfiguration();
  const int result = link.WriteKeyTable(bank, payload.data());
  // The bracket is closed whatever the write returned.
  link.EndConfiguration();
  return result;
}

}  // namespace keyboard
