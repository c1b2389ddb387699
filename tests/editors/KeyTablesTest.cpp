/*
 * Tests the key tables and naming. It covers scan-code lookup, where the extended flag can change
 * the key. It checks the fixed places and distinct codes of the 142-row name table, and lookups by
 * code, usage and modifier. KeyNaming builds text ids from a code's parts, and KeyCode packs to a
 * 24-bit integer. The last check requires both shipped language files to hold a text for every
 * row.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "editors/KeyNaming.h"
#include "editors/KeyTables.h"

using editors::KeyTables;
using profiles::KeyCode;

namespace {

struct ScanCase {
  const char* name;
  uint8_t scanCode;
  bool extended;
  const char* textKey;  // nullptr: not in the table
};

// GoogleTest prints a failing case through this overload, so it shows the case name instead of raw
// bytes.
void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }

class ScanCodeLookup : public ::testing::TestWithParam<ScanCase> {};

// One scan code can name two keys: 0x1D is LCtrl without the extended flag and RCtrl with it.
TEST_P(ScanCodeLookup, FindsTheRowOfTheKey) {
  const ScanCase& c = GetParam();
  const int row = KeyTables::RowOfScanCode(c.scanCode, c.extended);
  if (!c.textKey) {
    EXPECT_EQ(row, -1);
    return;
  }
  ASSERT_GE(row, 0);
  EXPECT_STREQ(KeyTables::Names()[static_cast<size_t>(row)].textKey, c.textKey);
}

// The flag decides between pairs such as Enter/Num Enter, slash/Num / and Delete/Decimal, while
// for 0x45 it is Pause without the flag and Num Lock with it. The last argument names each
// generated test after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScanCodeLookup,
    ::testing::Values(
        ScanCase{"left_ctrl", 0x1D, false, "keyboard_key_LCtrl"},
        ScanCase{"right_ctrl", 0x1D, true, "keyboard_key_RCtrl"},
        ScanCase{"right_shift_extended", 0x36, true, "keyboard_key_RShift"},
        ScanCase{"right_alt", 0x38, true, "keyboard_key_RAlt"}, ScanCase{"left_win", 0x5B, true, "keyboard_key_LWin"},
        ScanCase{"enter", 0x1C, false, "keyboard_key_Enter"},
        ScanCase{"keypad_enter", 0x1C, true, "keyboard_key_Num Enter"},
        ScanCase{"pause_without_flag", 0x45, false, "keyboard_key_Pause"},
        ScanCase{"num_lock_with_flag", 0x45, true, "keyboard_key_Num Lock"},
        ScanCase{"print_screen", 0x37, true, "keyboard_key_Print Scr"},
        ScanCase{"keypad_star", 0x37, false, "keyboard_key_Num *"},
        ScanCase{"keypad_slash", 0x35, true, "keyboard_key_Num /"}, ScanCase{"slash", 0x35, false, "keyboard_key_/"},
        ScanCase{"delete", 0x53, true, "keyboard_key_Delete"},
        ScanCase{"keypad_decimal", 0x53, false, "keyboard_key_Decimal"},
        ScanCase{"arrow_up", 0x48, true, "keyboard_key_Up"}, ScanCase{"keypad_8", 0x48, false, "keyboard_key_Num 8"},
        ScanCase{"backslash", 0x2B, false, "keyboard_key_xiegang"}, ScanCase{"f11", 0x57, false, "keyboard_key_F11"},
        ScanCase{"app", 0x5D, true, "keyboard_key_App"}, ScanCase{"k45", 0x56, false, "keyboard_key_K45"},
        ScanCase{"k151", 0x72, false, "keyboard_key_K151"}, ScanCase{"extended_letter_unknown", 0x1E, true, nullptr},
        ScanCase{"unknown_code", 0x6F, false, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows 0..7 hold the single-bit modifiers 1<<bit. Letters run from row 8 (usage 0x04) to row 33
// (usage 0x1D), 26 rows in a row.
TEST(KeyNameTable, HasTheFixedRowsAtTheirPlaces) {
  const auto& names = KeyTables::Names();
  ASSERT_EQ(names.size(), 142u);
  for (int bit = 0; bit < 8; ++bit)
    EXPECT_EQ(names[static_cast<size_t>(bit)].code, (KeyCode{0x20, static_cast<uint8_t>(1 << bit), 0})) << bit;
  EXPECT_EQ(names[8].code, (KeyCode{0x20, 0, 0x04}));    // A
  EXPECT_EQ(names[33].code, (KeyCode{0x20, 0, 0x1D}));   // Z
  EXPECT_EQ(names[43].code, (KeyCode{0x20, 0, 0x27}));   // 0
  EXPECT_EQ(names[113].code, (KeyCode{0x20, 0, 0x32}));  // K42, outside the search rows
  EXPECT_STREQ(names[113].textKey, "keyboard_key_K42");
  EXPECT_STREQ(names[130].textKey, "wed_stop");
  EXPECT_EQ(names[132].code, (KeyCode{0x40, 1, 0}));
  EXPECT_EQ(names[139].code, (KeyCode{0xD0, 0xA2, 5}));
  EXPECT_EQ(names[140].code, (KeyCode{0xA0, 0x01, 0}));
  EXPECT_EQ(names[141].code, (KeyCode{0xA0, 0x1B, 0}));
}

TEST(KeyNameTable, RowsNameDistinctCodesAndTheMediaRowsCarryTheMediaUsages) {
  std::set<uint32_t> codes;
  // Packed() folds all three bytes, so a repeated packed value means two rows name the same code.
  for (const auto& row : KeyTables::Names()) EXPECT_TRUE(codes.insert(row.code.Packed()).second) << row.textKey;
  const std::set<uint16_t> media = {0x0183, 0x00CD, 0x00B7, 0x00B6, 0x00B5, 0x00EA, 0x00E9, 0x00E2, 0x0223,
                                    0x0227, 0x0226, 0x0224, 0x0225, 0x022A, 0x0221, 0x0194, 0x0192, 0x018A};
  std::set<uint16_t> rows;
  for (int i = 114; i <= 131; ++i) {
    const KeyCode c = KeyTables::Names()[static_cast<size_t>(i)].code;
    EXPECT_EQ(c.type, 0x30);
    // The 16-bit media usage is param1 as the low byte and param2 as the high byte, e.g. {0x30,
    // 0x83, 0x01} gives 0x0183.
    rows.insert(static_cast<uint16_t>(c.param1 | c.param2 << 8));
  }
  EXPECT_EQ(rows, media);
  // Names follow their usage.
  EXPECT_STREQ(KeyTables::TextKeyOf({0x30, 0xE9, 0x00}), "keyboard_key_Volume Up");
  EXPECT_STREQ(KeyTables::TextKeyOf({0x30, 0xCD, 0x00}), "keyboard_key_Media Play Pause");
}

TEST(ScanCodeTable, EveryKeyHasItsOwnScanCode) {
  std::set<std::pair<int, bool>> seen;
  // A repeated (scanCode, extended) pair would make RowOfScanCode ambiguous.
  for (const auto& row : KeyTables::ScanCodes())
    EXPECT_TRUE(seen.insert({row.scanCode, row.extended}).second) << int(row.scanCode) << " " << row.extended;
}

// RowOfModifier accepts one bit only, so 0x10 gives row 4 and 0x03 finds nothing. A search
// starting at row 8 skips the modifier rows.
TEST(KeyNameLookups, FindNamesByCodeUsageAndModifier) {
  EXPECT_STREQ(KeyTables::TextKeyOf({0x20, 0x00, 0x31}), "keyboard_key_xiegang");
  EXPECT_STREQ(KeyTables::TextKeyOf({0xD0, 0xA2, 0x03}), "keyboard_key_M3");
  EXPECT_EQ(KeyTables::TextKeyOf({0x20, 0x00, 0x00}), nullptr);
  EXPECT_EQ(KeyTables::TextKeyOf({0x70, 0x01, 0x00}), nullptr);
  EXPECT_EQ(KeyTables::RowOfUsage(0x04), 8);
  EXPECT_EQ(KeyTables::RowOfUsage(0x32), 113);
  EXPECT_EQ(KeyTables::RowOfUsage(0x00), -1);
  EXPECT_EQ(KeyTables::RowOfModifier(0x10), 4);
  EXPECT_EQ(KeyTables::RowOfModifier(0x03), -1);
  EXPECT_EQ(KeyTables::FindRow({0x20, 0x01, 0x00}, 8), -1);  // modifiers live before row 8
}

struct NamingCase {
  const char* name;
  KeyCode code;
  std::vector<std::string> ids;
};

void PrintTo(const NamingCase& c, std::ostream* os) { *os << c.name; }

class KeyNamingRules : public ::testing::TestWithParam<NamingCase> {};

TEST_P(KeyNamingRules, NameTheCodeByItsParts) {
  std::vector<std::string> ids;
  for (const char* id : editors::KeyNaming::TextIds(GetParam().code)) ids.emplace_back(id);
  EXPECT_EQ(ids, GetParam().ids);
}

// Type 0 is named like a keyboard code. Modifiers come first in bit order, then the key. All zero
// names close_text, and a macro without a name gives no ids.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeyNamingRules,
    ::testing::Values(NamingCase{"letter", {0x20, 0x00, 0x04}, {"keyboard_key_A"}},
                      NamingCase{"type_zero_as_keyboard", {0x00, 0x00, 0x29}, {"keyboard_key_Esc"}},
                      NamingCase{"modifier_alone", {0x20, 0x10, 0x00}, {"keyboard_key_RCtrl"}},
                      NamingCase{"ctrl_with_a", {0x20, 0x01, 0x04}, {"keyboard_key_LCtrl", "keyboard_key_A"}},
                      NamingCase{"two_modifiers_with_key",
                                 {0x20, 0x03, 0x1D},
                                 {"keyboard_key_LCtrl", "keyboard_key_LShift", "keyboard_key_Z"}},
                      NamingCase{"all_zero", {0x20, 0x00, 0x00}, {"close_text"}},
                      NamingCase{"media", {0x30, 0xE9, 0x00}, {"keyboard_key_Volume Up"}},
                      NamingCase{"layer_key", {0xA0, 0x24, 0x00}, {"keyboard_key_Layer"}},
                      NamingCase{"unnamed_macro", {0x70, 0x01, 0x00}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a text id, Name falls back to the three bytes in hex, separated by spaces.
TEST(KeyNaming, UnnamedCodesShowTheirBytes) { EXPECT_EQ(editors::KeyNaming::Name({0x70, 0x01, 0x02}), "70 01 02"); }

// Packed layout is type<<16 | param1<<8 | param2, so 0x700302 is {0x70, 3, 2}. Type 0x70 is a
// macro and 0x20 is not.
TEST(KeyCodePacking, RoundTripsTheProfileInteger) {
  const KeyCode c = KeyCode::FromPacked(0x700302);
  EXPECT_EQ(c, (KeyCode{0x70, 0x03, 0x02}));
  EXPECT_TRUE(c.IsMacro());
  EXPECT_EQ(c.Packed(), 0x700302u);
  EXPECT_FALSE(KeyCode::FromPacked(0x200029).IsMacro());
}

// Every text key of the table has a text in both shipped languages, and the
// names searched by text (rows 0..112) are told apart in each language.
class KeyNameTexts : public ::testing::TestWithParam<const char*> {};

TEST_P(KeyNameTexts, CoverEveryRow) {
  // The language file is read from the source tree, so the test needs CORVANE_SOURCE_DIR and no
  // installed copy.
  QFile file(QStringLiteral(CORVANE_SOURCE_DIR "/skin/lang/") + QString::fromLatin1(GetParam()));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  std::set<QString> searched;
  for (int i = 0; i < KeyTables::kRowCount; ++i) {
    const QString id = QString::fromLatin1(KeyTables::Names()[static_cast<size_t>(i)].textKey);
    const QRegularExpression re(
        QStringLiteral("<Text id=\"%1\">([^<]*)</Text>").arg(QRegularExpression::escape(id.toHtmlEscaped())));
    const QRegularExpressionMatch m = re.match(text);
    ASSERT_TRUE(m.hasMatch()) << id.toStdString();
    EXPECT_FALSE(m.captured(1).isEmpty()) << id.toStdString();
    if (i < KeyTables::kSearchRows) {
      // Only the first kSearchRows texts must be unique in a language; later rows may share text.
      EXPECT_TRUE(searched.insert(m.captured(1)).second) << id.toStdString();
    }
  }
  for (const auto& row : KeyTables::ShippedNames()) {
    const QString id = QString::fromLatin1(row.textKey);
    // Shipped names need only their opening tag; their text may be empty.
    EXPECT_TRUE(text.contains(QStringLiteral("<Text id=\"%1\">").arg(id))) << id.toStdString();
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, KeyNameTexts, ::testing::Values("lan_en.xml", "lan_cn.xml"));

}  // namespace
