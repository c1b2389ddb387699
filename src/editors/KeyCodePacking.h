#pragma once
// How a key code maps to what the key assignment editor shows, and back.
// Pure: the editor fills its controls from KeyFields and reads them into
// KeyFields; every number is clamped here so that no value spills into a
// neighbouring bit field.
#include <optional>

#include "profiles/KeyCode.h"

namespace editors {

enum KeyCategory : int {
  kCategoryNone = -1,  // a code without a category: the editor panel is hidden
  kCategoryNoFunction = 0,
  kCategoryMouseButton = 1,
  kCategorySwing = 2,
  kCategoryWheel = 3,
  kCategoryDpi = 4,
  kCategoryRapidFire = 5,
  kCategoryKeyboardKey = 6,
  kCategoryMedia = 7,
  kCategorySystem = 8,
  kCategoryMacro = 9,
  kCategoryGunKey = 10,
  kCategoryCombination = 11,
};

// The editor's controls as numbers. -1 means "nothing selected" / "empty".
struct KeyFields {
  int category = kCategoryNone;
  int item = -1;       // row of the category's table (1, 4, 7, 8, 11) or the gun key item (10)
  int direction = 0;   // swing and wheel: 0 or 1
  int count = 1;       // swing and wheel
  int delay = 0;       // swing and wheel, 0..15
  int speed = 0;       // swing and wheel, 0..15
  int interval = 50;   // rapid fire
  int shots = 2;       // rapid fire
  int modifier = 0;    // keyboard key: option 0 none, 1 Ctrl, 2 Shift, 3 Alt, 4 Win; -1 none selected
  int nameRow = -1;    // keyboard key: row of the key name table shown in the text edit
  int macro = -1;      // macro index
  int macroMode = -1;  // play mode item 0..3, or kRepeatItem
  int repeat = 1;      // repeat count with kRepeatItem

  friend bool operator==(const KeyFields&, const KeyFields&) = default;
};

class KeyCodePacking {
 public:
  static constexpr int kRepeatItem = 4;
  static constexpr int kModifierOptions = 5;
  static constexpr int kMinCount = 1;
  static constexpr int kMaxCount = 127;
  static constexpr int kMaxNibble = 15;
  static constexpr int kMinInterval = 10;
  static constexpr int kMinShots = 1;
  static constexpr int kMinRepeat = 1;
  static constexpr int kMaxByte = 255;

  static int CategoryOf(profiles::KeyCode code);
  // The fields showing `code`. `current` gets the code the editor holds from
  // now on (a keyboard key that no row names becomes 0x20 0 0).
  static KeyFields Show(profiles::KeyCode code, int macroCount, profiles::KeyCode* current = nullptr);
  // The code of the fields' category; the numeric fields are clamped in
  // place first, so the editor can rewrite its edits. Nothing when the
  // fields do not make a complete choice (no row, no macro): the previous
  // code stays.
  static std::optional<profiles::KeyCode> Build(KeyFields& fields, int macroCount);
  // Clamps the numeric fields into their ranges.
  static void Clamp(KeyFields& fields);
};

}  // namespace editors
