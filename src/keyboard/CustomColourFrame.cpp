/*
 * Converts between per-key colours and colour frames, and moves frames over the link. ReadInto and
 * Build both map each key index to its LED slot through KeyMaps::LedOf and accept the slot only
 * after InFrame, so no byte outside the frame is touched; BuildPainted uses a copy of the
 * key-to-LED map with Space forced to slot 85. ReadGroup decodes one 512-byte group with the
 * device's N, and WriteFrame sends a frame inside a configuration bracket.
 */
#include "keyboard/CustomColourFrame.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <thread>

#include "device/CommandLink.h"
#include "keyboard/DeviceSetup.h"

namespace keyboard {

namespace {

// Caps N at 512/3 = 170 so 3·N never passes a 512-byte group, and turns negatives into 0; e.g. N
// 200 gives 170 and a 510-byte frame.
int ClampN(int n) { return std::clamp(n, 0, DeviceInfo::kMaxTableLength / 3); }

// A slot from the keyboard's LED table is outside input: it must lie inside the frame.
bool InFrame(uint8_t slot, int n) {
  // Slot 255 fails both the kNone and the 170 test, and slot < n keeps bytes 3s..3s+2 inside 3n;
  // e.g. n 100, slot 99 uses bytes 297..299 of 300.
  return slot != KeyMaps::kNone && slot <= CustomColourFrame::kHighestSlot && slot < n;
}

void Put(std::vector<uint8_t>& frame, uint8_t slot, const CustomColourFrame::Colour& c) {
  const std::size_t at = 3 * std::size_t{slot};
  frame[at] = c.red;
  frame[at + 1] = c.green;
  frame[at + 2] = c.blue;
}

}  // namespace

void CustomColourFrame::ReadInto(const uint8_t* frame, int n, const KeyMaps& maps, Colours& colours) {
  // A null frame leaves every colour unchanged.
  if (!frame) return;
  n = ClampN(n);
  for (int i = 0; i < KeyMaps::kSize; ++i) {
    const uint8_t s = maps.LedOf(i);
    if (!InFrame(s, n)) continue;
    const uint8_t* p = frame + 3 * std::size_t{s};
    // Alpha is always 255, whatever the frame holds.
    colours[static_cast<std::size_t>(i)] = {p[0], p[1], p[2], 255};
  }
}

std::vector<uint8_t> CustomColourFrame::Build(const Colours& colours, const KeyMaps& maps, int n) {
  n = ClampN(n);
  // Slots that no key owns stay zero.
  std::vector<uint8_t> frame(3 * static_cast<std::size_t>(n), 0);
  for (int i = 0; i < KeyMaps::kSize; ++i) {
    const uint8_t s = maps.LedOf(i);
    if (InFrame(s, n)) Put(frame, s, colours[static_cast<std::size_t>(i)]);
  }
  return frame;
}

std::vector<uint8_t> CustomColourFrame::BuildPainted(const Colours& colours, const KeyMaps& maps, int n) {
  n = ClampN(n);
  std::vector<uint8_t> frame(3 * static_cast<std::size_t>(n), 0);
  KeyMaps::Map ledOf = maps.KeyToLed();
  // Only the local copy is changed, so the maps keep their own entry; slot 85 still has to pass
  // InFrame, so it needs N above 85.
  ledOf[kSpaceKey] = kSpaceSlot;
  for (int i = 0; i < KeyMaps::kSize; ++i) {
    const uint8_t s = ledOf[static_cast<std::size_t>(i)];
    // Slot 0 is written only by key 0; any other key reading 0 is skipped, and 255 is then dropped
    // by InFrame.
    if (i != 0 && s == 0) continue;
    if (InFrame(s, n)) Put(frame, s, colours[static_cast<std::size_t>(i)]);
  }
  return frame;
}

bool CustomColourFrame::Paint(Colours& colours, int keyIndex, Colour colour) {
  if (keyIndex < 0 || keyIndex >= KeyMaps::kSize) return false;
  colours[static_cast<std::size_t>(keyIndex)] = colour;
  // Painting key 55 also paints key 62; painting 62 alone leaves 55 as it was.
  if (keyIndex == kBackslashKey) colours[kHashKey] = colour;
  return true;
}

void CustomColourFrame::Fill(Colours& colours, Colour colour) { colours.fill(colour); }

int CustomColourFrame::ReadGroup(CommandLink& link, int group, const DeviceSetup& setup, Colours& colours) {
  std::array<uint8_t, kGroupSize> block{};
  const int result = link.ReadIndexedBlock(group, block.data(), kGroupSize);
  if (result != CommandLink::kSuccess) return result;
  // With an invalid table length N is passed as 0, so the read succeeds but no colour changes.
  ReadInto(block.data(), setup.Info().IsTableLengthValid() ? setup.Info().MatrixSize() : 0, setup.Maps(), colours);
  return result;
}

int CustomColourFrame::WriteFrame(CommandLink& link, const std::vector<uint8_t>& frame, const Sleeper& sleeper) {
  if (!link.IsOpened()) return CommandLink::kNoAnswer;
  link.BeginConfiguration();
  const int result = link.WriteIndexedBlock(0, frame.data(), static_cast<int>(frame.size()));
  // The bracket is closed even when the write failed.
  link.EndConfiguration();
  if (result != CommandLink::kSuccess) {
    // A given sleeper replaces the blocking thread sleep.
    if (sleeper)
      sleeper(kFailurePauseMs);
    else
      std::this_thread::sleep_for(std::chrono::milliseconds(kFailurePauseMs));
  }
  return result;
}

}  // namespace keyboard
