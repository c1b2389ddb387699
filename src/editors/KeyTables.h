#pragma once
// The key name table and the scan-code table, shared by the key assignment
// editor, the key map labels and macro recording. Written once here.
#include <array>
#include <cstdint>
#include <span>

#include "profiles/KeyCode.h"

namespace editors {

using profiles::KeyCode;

struct KeyNameRow {
  KeyCode code;
  const char* textKey;  // language text id; the shown name is its translation
};

// Set-1 scan code and extended flag a keyboard hook reports for a key.
struct ScanCodeRow {
  uint8_t scanCode;
  bool extended;
};

class KeyTables {
 public:
  static constexpr int kRowCount = 142;
  // Rows 0..112 take part in the name search and in key capture.
  static constexpr int kSearchRows = 113;
  static constexpr int kModifierRows = 8;
  // First row of the named keyboard keys (type 0x20, parameter 1 = 0).
  static constexpr int kFirstKeyRow = 8;

  static const std::array<KeyNameRow, kRowCount>& Names();
  // Codes the keyboard ships with that the table above does not name (its
  // layer key A0 24 00). Not part of the row numbering, the search or the picker.
  static std::span<const KeyNameRow> ShippedNames();
  // Row i of the first 113 name rows is the key with this scan code.
  static const std::array<ScanCodeRow, kSearchRows>& ScanCodes();

  // The first row at or after `firstRow` whose code equals `code`; -1 when none.
  static int FindRow(KeyCode code, int firstRow = 0);
  // Text key of the first row naming `code`, else of the shipped names; nullptr when none names it.
  static const char* TextKeyOf(KeyCode code);
  // Row of a keyboard usage (macro event type 10): from row 8 on, type 0x20, parameter 1 = 0.
  static int RowOfUsage(uint8_t usage);
  // Row of a modifier bit (macro event type 9): rows 0..7.
  static int RowOfModifier(uint8_t bit);
  // Row (0..112) of the key a hook reports; -1 when the key is not in the table.
  static int RowOfScanCode(uint8_t scanCode, bool extended);
};

}  // namespace editors
