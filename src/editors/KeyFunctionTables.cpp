/*
 * Holds the fixed codes behind the key assignment combos, one row per item in item order. Find
 * turns a code back into its item by exact comparison, and the span accessors let KeyCodePacking
 * index the same rows.
 */
#include "editors/KeyFunctionTables.h"

#include <array>
#include <cstdint>

namespace editors {

using profiles::KeyCode;

namespace {
// Splits a 16-bit consumer usage into the two parameters, low byte first: 0x0183 gives param1 0x83
// and param2 0x01.
constexpr KeyCode Consumer(uint16_t usage) {
  return {0x30, static_cast<uint8_t>(usage & 0xFF), static_cast<uint8_t>(usage >> 8)};
}
// Combination codes carry 0x10 in param1, which CategoryOf sees as above 8 and so treats as a
// combination.
constexpr KeyCode RightCtrl(uint8_t usage) { return {0x20, 0x10, usage}; }

constexpr std::array<KeyCode, 5> kMouseButtons = {
    {{0x10, 1, 0}, {0x10, 4, 0}, {0x10, 2, 0}, {0x10, 0x10, 0}, {0x10, 8, 0}}};
constexpr std::array<KeyCode, 3> kDpi = {{{0x13, 1, 0}, {0x13, 2, 0}, {0x13, 3, 0}}};
constexpr std::array<KeyCode, 18> kMedia = {
    Consumer(0x0183), Consumer(0x00CD), Consumer(0x00B7), Consumer(0x00B6), Consumer(0x00B5), Consumer(0x00EA),
    Consumer(0x00E9), Consumer(0x00E2), Consumer(0x0223), Consumer(0x0227), Consumer(0x0226), Consumer(0x0224),
    Consumer(0x0225), Consumer(0x022A), Consumer(0x0221), Consumer(0x0194), Consumer(0x0192), Consumer(0x018A)};
constexpr std::array<KeyCode, 3> kSystem = {{{0x40, 1, 0}, {0x40, 2, 0}, {0x40, 4, 0}}};
// Ctrl with O, N, Z, S, C, X, V, F, A, minus, equals.
constexpr std::array<KeyCode, 11> kCombinations = {RightCtrl(0x12), RightCtrl(0x11), RightCtrl(0x1D), RightCtrl(0x16),
                                                   RightCtrl(0x06), RightCtrl(0x1B), RightCtrl(0x19), RightCtrl(0x09),
                                                   RightCtrl(0x04), RightCtrl(0x2D), RightCtrl(0x2E)};
}  // namespace

std::span<const KeyCode> KeyFunctionTables::MouseButtons() { return kMouseButtons; }
std::span<const KeyCode> KeyFunctionTables::Dpi() { return kDpi; }
std::span<const KeyCode> KeyFunctionTables::Media() { return kMedia; }
std::span<const KeyCode> KeyFunctionTables::System() { return kSystem; }
std::span<const KeyCode> KeyFunctionTables::Combinations() { return kCombinations; }

// A linear scan that compares all three bytes. The first equal row wins, and -1 means no item,
// which leaves the combo unselected.
int KeyFunctionTables::Find(std::span<const KeyCode> table, KeyCode code) {
  for (size_t i = 0; i < table.size(); ++i)
    if (table[i] == code) return static_cast<int>(i);
  return -1;
}

}  // namespace editors
