/*
 * Checks the macro upload path. MacroEvent parses actions and delays and packs each event into
 * four bytes. MacroBlob lays macros out as a header, a table of offsets and each macro's events.
 * MacroFiles reads the guid list and the per-macro files from a device folder.
 * KeyTableUpload::ListMacros orders the macros that keys are bound to, and MacroUpload::Upload
 * writes the blob into emulated memory, or refuses when it is too large.
 */
#include <json/value.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "RecordsTestSupport.h"
#include "keyboard/DefaultKeyTable.h"
#include "keyboard/DeviceSetup.h"
#include "keyboard/KeyTableUpload.h"
#include "editors/MacroBlob.h"
#include "keyboard/MacroUpload.h"
#include "editors/MacroEvent.h"
#include "editors/MacroFiles.h"

namespace {

using editors::MacroBlob;
using editors::MacroEvent;
using editors::MacroFiles;

TEST(MacroBlobBytes, TwoMacrosGiveThisExactImage) {
  const std::vector<MacroBlob::Macro> macros = {
      {MacroEvent::From("down", 10, 4, "50"), MacroEvent::From("up", 10, 4, "10")},
      {MacroEvent::From("down", 1, 1, "300")},
  };
  // The 16-byte header holds a total length of 40 and a count of 2. Offsets 20 and 32 follow.
  // Macro 0 starts at 20: a 4-byte count of 2, then two 4-byte events, so macro 1 starts at 32.
  // Each event is a little-endian delay, then the type with 0x80 added for "down", then the
  // button. A delay of 300 is 0x012C, and type 10 pressed gives 0x8A.
  const std::vector<uint8_t> expected = {
      0xAA, 0x55, 40, 0, 2,    0,    0,    0, 0,  0, 0,    0, 0, 0, 0, 0,  // header
      20,   0,    32, 0,                                                   // macro header offsets
      2,    0,    0,  0, 50,   0,    0x8A, 4, 10, 0, 0x0A, 4,              // macro 0
      1,    0,    0,  0, 0x2C, 0x01, 0x81, 1,                              // macro 1
  };
  EXPECT_EQ(MacroBlob::TotalLength(macros), 40);
  EXPECT_EQ(MacroBlob::Build(macros), expected);
}

TEST(MacroBlobBytes, NoMacrosIsTheBareHeader) {
  // With no macros, the header alone gives a length of 16 and a count of 0.
  EXPECT_EQ(MacroBlob::Build({}), (std::vector<uint8_t>{0xAA, 0x55, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

struct OverflowCase {
  int64_t total;
  int memory;
  int result;
};

class MacroBlobOverflow : public ::testing::TestWithParam<OverflowCase> {};

// Overflow is (total − memory) / 4 + 1 when the total is over. So 528 against 512 gives 16 / 4 + 1
// = 5, 516 gives 2, and a fitting blob gives 0.
TEST_P(MacroBlobOverflow, CountsTheFourByteUnitsTooManyPlusOne) {
  EXPECT_EQ(MacroBlob::Overflow(GetParam().total, GetParam().memory), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(Cases, MacroBlobOverflow,
                         ::testing::Values(OverflowCase{512, 512, 0}, OverflowCase{528, 512, 5},
                                           OverflowCase{516, 512, 2}, OverflowCase{100, 0, 26},
                                           OverflowCase{4096, 4096, 0}));

struct DelayCase {
  const char* text;
  uint16_t delay;
};

class MacroEventDelay : public ::testing::TestWithParam<DelayCase> {};

// Values above 65535 clamp to 65535. Empty, non-numeric and negative text give 0. Leading spaces
// are skipped and trailing text is ignored.
TEST_P(MacroEventDelay, ReadsDecimalTextIntoSixteenBits) {
  EXPECT_EQ(MacroEvent::ParseDelay(GetParam().text), GetParam().delay);
}

INSTANTIATE_TEST_SUITE_P(Cases, MacroEventDelay,
                         ::testing::Values(DelayCase{"50", 50}, DelayCase{"65535", 65535}, DelayCase{"70000", 65535},
                                           DelayCase{"99999999999999", 65535}, DelayCase{"", 0}, DelayCase{"abc", 0},
                                           DelayCase{"-5", 0}, DelayCase{" 12ms", 12}));

TEST(MacroEventPacking, DownSetsBitSevenAndOtherActionsDoNot) {
  EXPECT_EQ(MacroEvent::From("down", 9, 2, "10").Pack(), (std::array<uint8_t, 4>{10, 0, 0x89, 2}));
  EXPECT_EQ(MacroEvent::From("up", 9, 2, "10").Pack(), (std::array<uint8_t, 4>{10, 0, 0x09, 2}));
  EXPECT_EQ(MacroEvent::From("Down", 5, 30, "0x10").code, 0x05);
  Json::Value wrong(Json::objectValue);
  wrong["Action"] = 3;
  wrong["Type"] = "10";
  // A numeric Action and a Button far beyond its range make the whole event read as all zeros.
  wrong["Button"] = Json::Value(Json::UInt64(1) << 40);
  wrong["Delay"] = 20;
  EXPECT_EQ(MacroEvent::FromJson(wrong), (MacroEvent{0, 0, 0}));
  EXPECT_EQ(MacroEvent::FromJson(Json::Value("text")), (MacroEvent{0, 0, 0}));
}

// A user device folder with a macro list and macro files.
class MacroFolder : public recordtest::KeyboardOnEmulator {
 protected:
  void Write(const QString& name, const QByteArray& text) {
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  }
  void WriteList(int count) {
    // The list opens with a // line, so the reader must accept comments. Entries m0..m(count−1)
    // carry guids g0..g(count−1).
    QByteArray text = "// the macro list\n{ \"MacroInfo\": [";
    for (int i = 0; i < count; ++i)
      text += QByteArray(i ? "," : "") + "{\"MacroName\": \"m" + QByteArray::number(i) + "\", \"Guid\": \"g" +
              QByteArray::number(i) + "\"}";
    Write("macro.config", text + "] }");
  }
  void WriteMacro(int index, const QByteArray& events) {
    // A macro file is named g<index>.mac after its guid.
    Write("g" + QString::number(index) + ".mac", "{\"Version\": 64, \"Events\": [" + events + "]}");
  }
  QTemporaryDir dir;
};

TEST_F(MacroFolder, KeysBoundToMacrosSevenThenThreeSendMacroSevenFirst) {
  WriteList(8);
  WriteMacro(
      7, R"({"Action":"down","Type":10,"Button":4,"Delay":"50"},{"Action":"up","Type":10,"Button":4,"Delay":"60"})");
  WriteMacro(3, R"({"Action":"down","Type":1,"Button":2,"Delay":"70"})");
  keyboard::DeviceSetup setup;
  // Read returns 1 on success here.
  ASSERT_EQ(setup.Read(link), 1);
  std::vector<keyboard::KeyBinding> keys;
  for (const auto& code : keyboard::DefaultKeyTable::Codes()) keys.push_back({code, code});
  // A binding of {0x70, n, 0} ties the key to macro n. Key 22 is bound first, so macro 7 comes
  // before macro 3 in both the order and the blob.
  keys[22].current = {0x70, 7, 0};  // 1
  keys[23].current = {0x70, 3, 0};  // 2

  const auto guids = MacroFiles::ReadGuids(dir.path());
  ASSERT_TRUE(guids);
  const auto order = keyboard::KeyTableUpload::ListMacros(setup.Maps(), keys, static_cast<int>(guids->size()));
  ASSERT_EQ(order, (std::vector<int>{7, 3}));
  const auto macros = MacroFiles::ReadMacros(dir.path(), *guids, order);
  ASSERT_EQ(keyboard::MacroUpload::Upload(link, setup, macros), 0);

  const auto memory = Memory("macro");
  const std::vector<uint8_t> expected = {
      0xAA, 0x55, 40, 0, 2,  0, 0,    0, 0,  0, 0,    0, 0,  0, 0,    0,
      20,   0,    32, 0, 2,  0, 0,    0, 50, 0, 0x8A, 4, 60, 0, 0x0A, 4,  // macro 7
      1,    0,    0,  0, 70, 0, 0x81, 2,                                  // macro 3
  };
  EXPECT_EQ(std::vector<uint8_t>(memory.begin(), memory.begin() + 40), expected);
}

TEST_F(MacroFolder, ABlobOverTheMemoryReturnsFiveAndLeavesTheMacroMemory) {
  emulator->SetMemory(emu::Device::Keyboard, "info", 6, {4});  // 512 bytes
  const auto before = Memory("macro");
  keyboard::DeviceSetup setup;
  // 100 and 25 events make 16 + 4 + (4 + 400) + (4 + 100) = 528 bytes. Against 512 bytes, that
  // overflows by 5.
  const std::vector<MacroBlob::Macro> macros = {MacroBlob::Macro(100), MacroBlob::Macro(25)};
  EXPECT_EQ(keyboard::MacroUpload::Upload(link, setup, macros), 5);
  EXPECT_EQ(Memory("macro"), before);
  // Nothing is sent under command 0x15, and macro memory is left as it was.
  EXPECT_TRUE(Payload(0x15).empty());
}

// A missing or unparsable list reads as no list. A MacroInfo that is not an array gives an empty
// list. Entries without a string Guid read as "" but keep their position. A missing file or a
// non-array Events gives no events. An index past the list still yields one macro.
TEST_F(MacroFolder, MissingOrBrokenFilesReadAsNothing) {
  EXPECT_FALSE(MacroFiles::ReadGuids(dir.path()));
  Write("macro.config", "{ not json");
  EXPECT_FALSE(MacroFiles::ReadGuids(dir.path()));
  Write("macro.config", R"({"MacroInfo": {"Guid": "g0"}})");
  EXPECT_EQ(MacroFiles::ReadGuids(dir.path()), std::vector<std::string>{});
  Write("macro.config", R"({"MacroInfo": [{"Guid": 5}, "x", {"Guid": "g2"}]})");
  EXPECT_EQ(MacroFiles::ReadGuids(dir.path()), (std::vector<std::string>{"", "", "g2"}));
  EXPECT_TRUE(MacroFiles::ReadEvents(dir.path(), "g2").empty());  // no file
  Write("g2.mac", R"({"Events": 3})");
  EXPECT_TRUE(MacroFiles::ReadEvents(dir.path(), "g2").empty());
  // Indices outside the list upload as empty macros rather than being dropped.
  EXPECT_EQ(MacroFiles::ReadMacros(dir.path(), {"g2"}, {4}).size(), 1u);
}

// An over-deep file reads as nothing and is renamed with a .bad suffix, so the original name no
// longer exists.
TEST_F(MacroFolder, ADeeplyNestedListReadsAsNothingAndIsKeptAside) {
  // 3000 levels: more than the reader takes, far less than the size limit.
  Write("macro.config", "{\"MacroInfo\": " + QByteArray(3000, '[') + QByteArray(3000, ']') + "}");
  EXPECT_FALSE(MacroFiles::ReadGuids(dir.path()));
  EXPECT_TRUE(QFile::exists(dir.filePath("macro.config.bad")));
  EXPECT_FALSE(QFile::exists(dir.filePath("macro.config")));
  Write("g0.mac", "{\"Events\": " + QByteArray(3000, '[') + QByteArray(3000, ']') + "}");
  EXPECT_TRUE(MacroFiles::ReadEvents(dir.path(), "g0").empty());
  EXPECT_TRUE(QFile::exists(dir.filePath("g0.mac.bad")));
}

// The same file is found directly, but a guid with ".." reaching out of the folder reads no
// events.
TEST_F(MacroFolder, AGuidLeadingOutOfTheFolderReadsNoEvents) {
  QDir(dir.path()).mkdir("inner");
  Write("outside.mac", R"({"Events": [{"Action":"down","Type":10,"Button":4,"Delay":"50"}]})");
  EXPECT_EQ(MacroFiles::ReadEvents(dir.path(), "outside").size(), 1u);
  EXPECT_TRUE(MacroFiles::ReadEvents(dir.filePath("inner"), "../outside").empty());
}

}  // namespace
