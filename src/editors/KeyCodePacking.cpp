/*
 * Converts between a three-byte KeyCode and the KeyFields of the key assignment editor. CategoryOf
 * picks the category from the type byte, Show spreads the parameters over that category's fields,
 * and Build clamps the fields and packs them back. Both directions use the item order of
 * KeyFunctionTables and the rows of KeyTables. Show also reports the code the editor should hold
 * through `current`, and that code differs from the input only for keyboard keys.
 */
#include "editors/KeyCodePacking.h"

#include <algorithm>
#include <array>

#include "editors/KeyFunctionTables.h"
#include "editors/KeyTables.h"

namespace editors {

using profiles::KeyCode;

namespace {
// The left modifiers the editor offers, option 1..4.
constexpr std::array<uint8_t, 4> kLeftModifiers = {0x01, 0x02, 0x04, 0x08};

// A table code by combo item. -1 or an item past the end gives nothing, so Build leaves the
// previous code in place.
std::optional<KeyCode> Row(std::span<const KeyCode> table, int item) {
  if (item < 0 || item >= static_cast<int>(table.size())) return std::nullopt;
  return table[static_cast<size_t>(item)];
}

// Delay high nibble, speed low nibble.
uint8_t Timing(const KeyFields& f) { return static_cast<uint8_t>(f.delay << 4 | f.speed); }

// The inverse of Timing: param1 0x35 gives delay 3 and speed 5, and the top bit of param2 is the
// direction.
void ShowTiming(KeyFields& f, KeyCode code) {
  f.delay = code.param1 >> 4;
  f.speed = code.param1 & 0x0F;
  f.direction = code.param2 >> 7;
}
}  // namespace

int KeyCodePacking::CategoryOf(KeyCode code) {
  switch (code.type) {
    case 0x00: return kCategoryNoFunction;
    case 0x10: return kCategoryMouseButton;
    case 0x11: return kCategorySwing;
    case 0x12: return kCategoryWheel;
    case 0x13: return kCategoryDpi;
    case 0x14: return kCategoryRapidFire;
    // Left modifier bits go up to 0x08, so a param1 above 8, such as the 0x10 of the combination
    // table's right Ctrl, is shown as a combination rather than a key.
    case 0x20: return code.param1 > 8 ? kCategoryCombination : kCategoryKeyboardKey;
    case 0x30: return kCategoryMedia;
    case 0x40: return kCategorySystem;
    case 0x70:
    case 0x71: return kCategoryMacro;
    case 0x72: return kCategoryGunKey;
    case 0xB0: return kCategoryCombination;
    default: return kCategoryNone;
  }
}

KeyFields KeyCodePacking::Show(KeyCode code, int macroCount, KeyCode* current) {
  KeyFields f;
  f.category = CategoryOf(code);
  // Starts as the input code. Only the keyboard key branch rewrites it.
  KeyCode held = code;
  switch (f.category) {
    case kCategoryMouseButton: f.item = KeyFunctionTables::Find(KeyFunctionTables::MouseButtons(), code); break;
    case kCategoryDpi: f.item = KeyFunctionTables::Find(KeyFunctionTables::Dpi(), code); break;
    case kCategoryMedia: f.item = KeyFunctionTables::Find(KeyFunctionTables::Media(), code); break;
    case kCategorySystem: f.item = KeyFunctionTables::Find(KeyFunctionTables::System(), code); break;
    case kCategoryCombination: f.item = KeyFunctionTables::Find(KeyFunctionTables::Combinations(), code); break;
    case kCategoryGunKey: f.item = code.param1; break;
    case kCategorySwing:
      ShowTiming(f, code);
      f.count = code.param2 & 0x7F;
      break;
    case kCategoryWheel:
      ShowTiming(f, code);
      // The wheel stores a direction-1 count as 128 minus the count. param2 0xFD gives direction
      // 1, 0xFD & 0x7F is 125, and the count is 3, the reverse of Build.
      f.count = f.direction ? 128 - (code.param2 & 0x7F) : code.param2;
      break;
    case kCategoryRapidFire:
      f.interval = code.param1;
      f.shots = code.param2;
      break;
    case kCategoryKeyboardKey:
      // With no modifier, the whole code is looked up. When no row names it, no modifier option is
      // selected and the held code becomes an empty keyboard key.
      if (code.param1 == 0) {
        f.nameRow = KeyTables::FindRow(code);
        if (f.nameRow < 0) {
          f.modifier = -1;
          held = {0x20, 0, 0};
        }
      } else {
        // Only one exact left modifier maps to options 1..4. Any other value, such as 0x03, shows
        // option 0 and is dropped from the held code.
        const auto* it = std::find(kLeftModifiers.begin(), kLeftModifiers.end(), code.param1);
        f.modifier = it == kLeftModifiers.end() ? 0 : static_cast<int>(it - kLeftModifiers.begin()) + 1;
        if (f.modifier == 0) held.param1 = 0;
        // The key name is searched with the modifier removed, starting at kFirstKeyRow.
        f.nameRow = KeyTables::FindRow({0x20, 0, code.param2}, KeyTables::kFirstKeyRow);
      }
      break;
    case kCategoryMacro:
      // An index equal to the count is already outside the list.
      if (code.param1 < macroCount) {
        f.macro = code.param1;
        if (code.type == profiles::KeyCode::kMacroRepeated) {
          f.macroMode = kRepeatItem;
          f.repeat = code.param2;
        } else {
          // A play mode outside 0..3 shows no item, and Build later writes it as mode 0.
          f.macroMode = code.param2 < kRepeatItem ? code.param2 : -1;
        }
      }
      break;
    default: break;
  }
  // `current` is optional and is written only when it is given.
  if (current) *current = held;
  return f;
}

void KeyCodePacking::Clamp(KeyFields& f) {
  f.count = std::clamp(f.count, kMinCount, kMaxCount);
  f.delay = std::clamp(f.delay, 0, kMaxNibble);
  f.speed = std::clamp(f.speed, 0, kMaxNibble);
  f.direction = f.direction ? 1 : 0;
  f.interval = std::clamp(f.interval, kMinInterval, kMaxByte);
  f.shots = std::clamp(f.shots, kMinShots, kMaxByte);
  f.repeat = std::clamp(f.repeat, kMinRepeat, kMaxByte);
  // macroMode, item, nameRow and macro are not clamped here. Build checks them itself.
  f.modifier = std::clamp(f.modifier, 0, kModifierOptions - 1);
}

std::optional<KeyCode> KeyCodePacking::Build(KeyFields& f, int macroCount) {
  // Clamping comes first, so that each packed value fits its bits and the caller can show the
  // corrected fields.
  Clamp(f);
  switch (f.category) {
    case kCategoryNoFunction: return KeyCode{0, 0, 0};
    case kCategoryMouseButton: return Row(KeyFunctionTables::MouseButtons(), f.item);
    case kCategoryDpi: return Row(KeyFunctionTables::Dpi(), f.item);
    case kCategoryMedia: return Row(KeyFunctionTables::Media(), f.item);
    case kCategorySystem: return Row(KeyFunctionTables::System(), f.item);
    case kCategoryCombination: return Row(KeyFunctionTables::Combinations(), f.item);
    case kCategorySwing:
      // The count takes the low seven bits (at most 127) and the direction takes the top bit.
      // Timing packs delay and speed, each 0..15, into one byte.
      return KeyCode{0x11, Timing(f), static_cast<uint8_t>(f.count | (f.direction ? 0x80 : 0))};
    case kCategoryWheel:
      // For example, count 3 with direction 1 packs as (128 - 3) | 0x80, which is 0xFD.
      return KeyCode{0x12, Timing(f), static_cast<uint8_t>(f.direction ? (128 - f.count) | 0x80 : f.count)};
    case kCategoryRapidFire:
      return KeyCode{0x14, static_cast<uint8_t>(f.interval), static_cast<uint8_t>(f.shots)};
    case kCategoryKeyboardKey: {
      // Option n maps to kLeftModifiers[n - 1], and option 0 to no bits.
      const uint8_t bits = f.modifier > 0 ? kLeftModifiers[static_cast<size_t>(f.modifier - 1)] : 0;
      uint8_t usage = 0;
      // A missing row, or one outside the search rows, gives usage 0.
      if (f.nameRow >= 0 && f.nameRow < KeyTables::kSearchRows)
        usage = KeyTables::Names()[static_cast<size_t>(f.nameRow)].code.param2;
      return KeyCode{0x20, bits, usage};
    }
    case kCategoryMacro:
      // Fails for a macro index that is unset, past the current list, or not fitting one byte.
      if (f.macro < 0 || f.macro >= macroCount || f.macro > kMaxByte) return std::nullopt;
      if (f.macroMode == kRepeatItem)
        return KeyCode{0x71, static_cast<uint8_t>(f.macro), static_cast<uint8_t>(f.repeat)};
      // The mode -1 left by Show is written as 0.
      return KeyCode{0x70, static_cast<uint8_t>(f.macro), static_cast<uint8_t>(std::max(f.macroMode, 0))};
    case kCategoryGunKey:
      if (f.item < 0 || f.item > kMaxByte) return std::nullopt;
      return KeyCode{0x72, static_cast<uint8_t>(f.item), 0};
    default: return std::nullopt;
  }
}

}  // namespace editors
