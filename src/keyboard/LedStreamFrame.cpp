/*
 * Packs per-key colours into the live stream frame. The frame is first zeroed to 3·N bytes; then
 * each key index present in both `colours` and `keyToLed` writes its brightness-scaled RGB at
 * bytes 3s..3s+2 of its slot s. Slots that no key maps to stay black.
 */
#include "keyboard/LedStreamFrame.h"

#include <algorithm>

#include "device/LedFrame.h"

namespace keyboard {

int LedStreamFrame::FrameLength(int n) { return 3 * std::clamp(n, 0, kMaxSlots); }

void LedStreamFrame::Build(std::span<const device::LedColor> colours, const KeyMaps::Map& keyToLed, int n,
                           std::vector<uint8_t>& frame) {
  const int slots = std::clamp(n, 0, kMaxSlots);
  frame.assign(static_cast<size_t>(3 * slots), 0);
  const size_t keys = std::min(colours.size(), keyToLed.size());
  for (size_t i = 0; i < keys; ++i) {
    const uint8_t s = keyToLed[i];
    // Slot s is a byte, but it is compared against the clamped slot count, so a map entry beyond N
    // is dropped instead of writing past the frame.
    if (s == KeyMaps::kNone || s >= slots) continue;
    const device::Rgb c = device::ScaledColor(colours[i]);
    uint8_t* out = frame.data() + 3 * s;
    out[0] = c.red;
    out[1] = c.green;
    out[2] = c.blue;
  }
}

}  // namespace keyboard
