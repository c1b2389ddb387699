/*
 * Holds the key name table, a short list of shipped extra names and a scan-code table in fixed
 * arrays, and answers lookups by linear search over them. Each name row pairs a three-byte key
 * code with a language text id. The first 113 name rows line up index for index with the scan-code
 * rows, so a row number found from a hook's scan code also gives that key's code and name. FindRow
 * is the common search that TextKeyOf and RowOfUsage build on, while RowOfModifier and
 * RowOfScanCode walk their own ranges. Every lookup returns the first match, or -1 or nullptr when
 * nothing matches.
 */
#include "editors/KeyTables.h"

#include <cstddef>

namespace editors {

using profiles::KeyCode;

namespace {

// Keyboard key row: type 0x20, parameter 1 zero and parameter 2 the usage, so Key(0x04, ...) gives
// 20 00 04.
constexpr KeyNameRow Key(uint8_t usage, const char* text) { return {{0x20, 0x00, usage}, text}; }
// Modifier row: the bit goes in parameter 1 and parameter 2 stays zero, so Mod(0x02, ...) gives 20
// 02 00; RowOfModifier relies on parameter 1 alone.
constexpr KeyNameRow Mod(uint8_t bit, const char* text) { return {{0x20, bit, 0x00}, text}; }
// Consumer usage split little-endian across the two parameters, low byte first: Media(0x0192, ...)
// gives 30 92 01.
constexpr KeyNameRow Media(uint16_t usage, const char* text) {
  return {{0x30, static_cast<uint8_t>(usage & 0xFF), static_cast<uint8_t>(usage >> 8)}, text};
}

// Rows 114..131 keep the order of their names; each carries the consumer
// usage that the name describes.
constexpr std::array<KeyNameRow, KeyTables::kRowCount> kNames = {{
    // 0..7 modifiers
    Mod(0x01, "keyboard_key_LCtrl"),
    Mod(0x02, "keyboard_key_LShift"),
    Mod(0x04, "keyboard_key_LAlt"),
    Mod(0x08, "keyboard_key_LWin"),
    Mod(0x10, "keyboard_key_RCtrl"),
    Mod(0x20, "keyboard_key_RShift"),
    Mod(0x40, "keyboard_key_RAlt"),
    Mod(0x80, "keyboard_key_RWin"),
    // 8..33 letters
    Key(0x04, "keyboard_key_A"),
    Key(0x05, "keyboard_key_B"),
    Key(0x06, "keyboard_key_C"),
    Key(0x07, "keyboard_key_D"),
    Key(0x08, "keyboard_key_E"),
    Key(0x09, "keyboard_key_F"),
    Key(0x0A, "keyboard_key_G"),
    Key(0x0B, "keyboard_key_H"),
    Key(0x0C, "keyboard_key_I"),
    Key(0x0D, "keyboard_key_J"),
    Key(0x0E, "keyboard_key_K"),
    Key(0x0F, "keyboard_key_L"),
    Key(0x10, "keyboard_key_M"),
    Key(0x11, "keyboard_key_N"),
    Key(0x12, "keyboard_key_O"),
    Key(0x13, "keyboard_key_P"),
    Key(0x14, "keyboard_key_Q"),
    Key(0x15, "keyboard_key_R"),
    Key(0x16, "keyboard_key_S"),
    Key(0x17, "keyboard_key_T"),
    Key(0x18, "keyboard_key_U"),
    Key(0x19, "keyboard_key_V"),
    Key(0x1A, "keyboard_key_W"),
    Key(0x1B, "keyboard_key_X"),
    Key(0x1C, "keyboard_key_Y"),
    Key(0x1D, "keyboard_key_Z"),
    // 34..43 digits
    Key(0x1E, "keyboard_key_1"),
    Key(0x1F, "keyboard_key_2"),
    Key(0x20, "keyboard_key_3"),
    Key(0x21, "keyboard_key_4"),
    Key(0x22, "keyboard_key_5"),
    Key(0x23, "keyboard_key_6"),
    Key(0x24, "keyboard_key_7"),
    Key(0x25, "keyboard_key_8"),
    Key(0x26, "keyboard_key_9"),
    Key(0x27, "keyboard_key_0"),
    // 44..60
    Key(0x28, "keyboard_key_Enter"),
    Key(0x29, "keyboard_key_Esc"),
    Key(0x2A, "keyboard_key_BackSpace"),
    Key(0x2B, "keyboard_key_Tab"),
    Key(0x2C, "keyboard_key_Space"),
    Key(0x2D, "keyboard_key_-"),
    Key(0x2E, "keyboard_key_="),
    Key(0x2F, "keyboard_key_["),
    Key(0x30, "keyboard_key_]"),
    Key(0x31, "keyboard_key_xiegang"),
    Key(0x33, "keyboard_key_;"),
    Key(0x34, "keyboard_key_'"),
    Key(0x35, "keyboard_key_`"),
    Key(0x36, "keyboard_key_,"),
    Key(0x37, "keyboard_key_."),
    Key(0x38, "keyboard_key_/"),
    Key(0x39, "keyboard_key_Caplk"),
    // 61..72 F1..F12
    Key(0x3A, "keyboard_key_F1"),
    Key(0x3B, "keyboard_key_F2"),
    Key(0x3C, "keyboard_key_F3"),
    Key(0x3D, "keyboard_key_F4"),
    Key(0x3E, "keyboard_key_F5"),
    Key(0x3F, "keyboard_key_F6"),
    Key(0x40, "keyboard_key_F7"),
    Key(0x41, "keyboard_key_F8"),
    Key(0x42, "keyboard_key_F9"),
    Key(0x43, "keyboard_key_F10"),
    Key(0x44, "keyboard_key_F11"),
    Key(0x45, "keyboard_key_F12"),
    // 73..86
    Key(0x46, "keyboard_key_Print Scr"),
    Key(0x47, "keyboard_key_Scroll Lock"),
    Key(0x48, "keyboard_key_Pause"),
    Key(0x49, "keyboard_key_Insert"),
    Key(0x4A, "keyboard_key_Home"),
    Key(0x4B, "keyboard_key_Page Up"),
    Key(0x4C, "keyboard_key_Delete"),
    Key(0x4D, "keyboard_key_End"),
    Key(0x4E, "keyboard_key_Page Down"),
    Key(0x4F, "keyboard_key_Right"),
    Key(0x50, "keyboard_key_Left"),
    Key(0x51, "keyboard_key_Down"),
    Key(0x52, "keyboard_key_Up"),
    Key(0x53, "keyboard_key_Num Lock"),
    // 87..103 keypad, App
    Key(0x54, "keyboard_key_Num /"),
    Key(0x55, "keyboard_key_Num *"),
    Key(0x56, "keyboard_key_Num -"),
    Key(0x57, "keyboard_key_Num +"),
    Key(0x58, "keyboard_key_Num Enter"),
    Key(0x59, "keyboard_key_Num 1"),
    Key(0x5A, "keyboard_key_Num 2"),
    Key(0x5B, "keyboard_key_Num 3"),
    Key(0x5C, "keyboard_key_Num 4"),
    Key(0x5D, "keyboard_key_Num 5"),
    Key(0x5E, "keyboard_key_Num 6"),
    Key(0x5F, "keyboard_key_Num 7"),
    Key(0x60, "keyboard_key_Num 8"),
    Key(0x61, "keyboard_key_Num 9"),
    Key(0x62, "keyboard_key_Num 0"),
    Key(0x63, "keyboard_key_Decimal"),
    Key(0x65, "keyboard_key_App"),
    // 104..113 extra keys
    Key(0x64, "keyboard_key_K45"),
    Key(0x87, "keyboard_key_K56"),
    Key(0x89, "keyboard_key_K14"),
    Key(0x85, "keyboard_key_K107"),
    Key(0x8B, "keyboard_key_K131"),
    Key(0x8A, "keyboard_key_K132"),
    Key(0x88, "keyboard_key_K133"),
    Key(0x91, "keyboard_key_K150"),
    Key(0x90, "keyboard_key_K151"),
    Key(0x32, "keyboard_key_K42"),
    // 114..131 media
    Media(0x0192, "keyboard_key_Launch App2"),
    Media(0x0223, "keyboard_key_Browaer Home"),
    Media(0x00CD, "keyboard_key_Media Play Pause"),
    Media(0x0221, "keyboard_key_Browser Search"),
    Media(0x018A, "keyboard_key_Launch Mail"),
    Media(0x00E9, "keyboard_key_Volume Up"),
    Media(0x00E2, "keyboard_key_Volume Mute"),
    Media(0x00B7, "keyboard_key_Media Stop"),
    Media(0x00EA, "keyboard_key_Volume Down"),
    Media(0x022A, "keyboard_key_Browser Favorites"),
    Media(0x0225, "keyboard_key_Browser ForWard"),
    Media(0x0224, "keyboard_key_Browser Back"),
    Media(0x00B6, "keyboard_key_Media Prev Track"),
    Media(0x00B5, "keyboard_key_Media Next Track"),
    Media(0x0194, "keyboard_key_Computer"),
    Media(0x0227, "keyboard_key_Browser Refresh"),
    Media(0x0226, "wed_stop"),
    Media(0x0183, "keyboard_key_Launch Media Select"),
    // 132..134 system
    {{0x40, 0x01, 0x00}, "keyboard_key_Power"},
    {{0x40, 0x02, 0x00}, "keyboard_key_Sleep"},
    {{0x40, 0x04, 0x00}, "keyboard_key_Wakeup"},
    // 135..139 M keys, 140 and 141 layer keys
    {{0xD0, 0xA2, 0x01}, "keyboard_key_M1"},
    {{0xD0, 0xA2, 0x02}, "keyboard_key_M2"},
    {{0xD0, 0xA2, 0x03}, "keyboard_key_M3"},
    {{0xD0, 0xA2, 0x04}, "keyboard_key_M4"},
    {{0xD0, 0xA2, 0x05}, "keyboard_key_M5"},
    {{0xA0, 0x01, 0x00}, "keyboard_key_FN"},
    {{0xA0, 0x1B, 0x00}, "keyboard_key_GM"},
}};

// S makes a plain scan-code row and E makes an extended one. RowOfScanCode needs both fields to
// match, so plain 0x1D finds row 0 (LCtrl) while extended 0x1D finds row 4 (RCtrl).
constexpr ScanCodeRow S(uint8_t code) { return {code, false}; }
constexpr ScanCodeRow E(uint8_t code) { return {code, true}; }

// PC scan code set 1, row for row with the first 113 name rows.
constexpr std::array<ScanCodeRow, KeyTables::kSearchRows> kScanCodes = {{
    // LCtrl LShift LAlt LWin RCtrl RShift RAlt RWin
    S(0x1D),
    S(0x2A),
    S(0x38),
    E(0x5B),
    E(0x1D),
    E(0x36),
    E(0x38),
    E(0x5C),
    // A..Z
    S(0x1E),
    S(0x30),
    S(0x2E),
    S(0x20),
    S(0x12),
    S(0x21),
    S(0x22),
    S(0x23),
    S(0x17),
    S(0x24),
    S(0x25),
    S(0x26),
    S(0x32),
    S(0x31),
    S(0x18),
    S(0x19),
    S(0x10),
    S(0x13),
    S(0x1F),
    S(0x14),
    S(0x16),
    S(0x2F),
    S(0x11),
    S(0x2D),
    S(0x15),
    S(0x2C),
    // 1..0
    S(0x02),
    S(0x03),
    S(0x04),
    S(0x05),
    S(0x06),
    S(0x07),
    S(0x08),
    S(0x09),
    S(0x0A),
    S(0x0B),
    // Enter Esc BackSpace Tab Space - = [ ] backslash ; ' ` , . / Caps
    S(0x1C),
    S(0x01),
    S(0x0E),
    S(0x0F),
    S(0x39),
    S(0x0C),
    S(0x0D),
    S(0x1A),
    S(0x1B),
    S(0x2B),
    S(0x27),
    S(0x28),
    S(0x29),
    S(0x33),
    S(0x34),
    S(0x35),
    S(0x3A),
    // F1..F12
    S(0x3B),
    S(0x3C),
    S(0x3D),
    S(0x3E),
    S(0x3F),
    S(0x40),
    S(0x41),
    S(0x42),
    S(0x43),
    S(0x44),
    S(0x57),
    S(0x58),
    // Print Scroll Pause Insert Home PgUp Delete End PgDn Right Left Down Up NumLock
    E(0x37),
    S(0x46),
    S(0x45),
    E(0x52),
    E(0x47),
    E(0x49),
    E(0x53),
    E(0x4F),
    E(0x51),
    E(0x4D),
    E(0x4B),
    E(0x50),
    E(0x48),
    E(0x45),
    // keypad / * - + Enter 1..9 0 decimal, App
    E(0x35),
    S(0x37),
    S(0x4A),
    S(0x4E),
    E(0x1C),
    S(0x4F),
    S(0x50),
    S(0x51),
    S(0x4B),
    S(0x4C),
    S(0x4D),
    S(0x47),
    S(0x48),
    S(0x49),
    S(0x52),
    S(0x53),
    E(0x5D),
    // K45 K56 K14 K107 K131 K132 K133 K150 K151
    S(0x56),
    S(0x73),
    S(0x7D),
    S(0x7E),
    S(0x7B),
    S(0x79),
    S(0x70),
    S(0x71),
    S(0x72),
}};

// Kept outside kNames so the 142-row numbering, the row searches and the alignment with ScanCodes
// stay as they are; of the lookups here, only TextKeyOf reads it, and only after the main table.
constexpr KeyNameRow kShippedNames[] = {
    {{0xA0, 0x24, 0x00}, "keyboard_key_Layer"},
};

}  // namespace

// Returns the static table by reference; callers index it with the row numbers the lookups below
// return.
const std::array<KeyNameRow, KeyTables::kRowCount>& KeyTables::Names() { return kNames; }

// The one-row array converts to a span over static storage, so the span stays valid for the whole
// run.
std::span<const KeyNameRow> KeyTables::ShippedNames() { return kShippedNames; }

// For any i below kSearchRows, index i here and index i in Names() describe the same key.
const std::array<ScanCodeRow, KeyTables::kSearchRows>& KeyTables::ScanCodes() { return kScanCodes; }

// Scans linearly from firstRow to the last of the 142 rows, comparing all three bytes of the code;
// the earliest equal row wins.
int KeyTables::FindRow(KeyCode code, int firstRow) {
  // A negative start counts as 0, and a start at or past kRowCount skips the loop and yields -1.
  for (int i = firstRow < 0 ? 0 : firstRow; i < kRowCount; ++i)
    if (kNames[static_cast<std::size_t>(i)].code == code) return i;
  return -1;
}

// Searches the main table first, from row 0, so a code found in both lists takes its kNames text;
// the shipped list is only a fallback.
const char* KeyTables::TextKeyOf(KeyCode code) {
  const int row = FindRow(code);
  if (row >= 0) return kNames[static_cast<std::size_t>(row)].textKey;
  for (const KeyNameRow& extra : kShippedNames)
    if (extra.code == code) return extra.textKey;
  // nullptr when neither list has the code, so callers must check before using the result as text.
  return nullptr;
}

// Starting at kFirstKeyRow skips the eight modifier rows. Only a row with the same type byte,
// parameter 1 zero and the usage in parameter 2 can match. Usage 0x32 sits at row 113, past
// kSearchRows, so it has a name but no scan-code row.
int KeyTables::RowOfUsage(uint8_t usage) { return FindRow({KeyCode::kKeyboardKey, 0x00, usage}, kFirstKeyRow); }

// Checks parameter 1 of rows 0..7 only, so the argument must be exactly one modifier bit: 0x20
// gives row 5 (RShift), while a combination such as 0x03, or 0, gives -1.
int KeyTables::RowOfModifier(uint8_t bit) {
  for (int i = 0; i < kModifierRows; ++i)
    if (kNames[static_cast<std::size_t>(i)].code.param1 == bit) return i;
  return -1;
}

// Scans the 113 scan-code rows and needs both the code and the extended flag to match. The index
// returned is also the key's name row; for example, plain 0x1E gives row 8, the A row.
int KeyTables::RowOfScanCode(uint8_t scanCode, bool extended) {
  for (int i = 0; i < kSearchRows; ++i) {
    const ScanCodeRow& row = kScanCodes[static_cast<std::size_t>(i)];
    if (row.scanCode == scanCode && row.extended == extended) return i;
  }
  // Keys from row 113 on have no scan-code entry, so a hook report can never reach them and yields
  // -1 instead.
  return -1;
}

}  // namespace editors
