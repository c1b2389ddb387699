#pragma once
// Per-key colours of the custom-colour lighting mode (19) and the colour
// frames that carry them: LED slot s holds red, green, blue at bytes 3s..3s+2
// of a 3·N-byte frame. Groups of 512 bytes in the keyboard (0x0A read, 0x0B write).
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "keyboard/KeyMaps.h"

class CommandLink;

namespace keyboard {

class DeviceSetup;

class CustomColourFrame {
 public:
  struct Colour {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 0;

    friend bool operator==(const Colour&, const Colour&) = default;
  };
  using Colours = std::array<Colour, KeyMaps::kSize>;
  using Sleeper = std::function<void(int ms)>;

  static constexpr int kMode = 19;
  static constexpr int kGroupSize = 512;
  static constexpr int kHighestSlot = 170;
  // Backslash and non-US hash share one key cap.
  static constexpr int kBackslashKey = 55;
  static constexpr int kHashKey = 62;
  // Space lights from slot 85 whatever the LED table says.
  static constexpr int kSpaceKey = 108;
  static constexpr uint8_t kSpaceSlot = 85;
  static constexpr int kFailurePauseMs = 200;

  // colour[i] := the frame's bytes at the key's slot, alpha 255, for every key
  // whose slot lies in the frame (below N and at most 170); other keys keep theirs.
  static void ReadInto(const uint8_t* frame, int n, const KeyMaps& maps, Colours& colours);
  // 3·N zero bytes with every key's colour at its slot (slots as in ReadInto).
  static std::vector<uint8_t> Build(const Colours& colours, const KeyMaps& maps, int n);
  // The frame sent after painting one key: Space at slot 85, key 0 always,
  // any other key only when its slot is neither 0 nor 255.
  static std::vector<uint8_t> BuildPainted(const Colours& colours, const KeyMaps& maps, int n);
  // colour[keyIndex] := colour, and key 62 with the backslash key 55. False outside 0..169.
  static bool Paint(Colours& colours, int keyIndex, Colour colour);
  static void Fill(Colours& colours, Colour colour);

  // Reads group `group` (command 0x0A at offset group·512) into the colours.
  // The whole 512-byte group is read: the link's indexed read places a block
  // at index × length, so the length must be the group size.
  static int ReadGroup(CommandLink& link, int group, const DeviceSetup& setup, Colours& colours);
  // Writes a frame to group 0 (command 0x0B, offset 0) in a configuration
  // bracket; after a failure pauses 200 ms (through `sleeper` when given).
  static int WriteFrame(CommandLink& link, const std::vector<uint8_t>& frame, const Sleeper& sleeper = {});
};

}  // namespace keyboard
