/*
 * Tests the keyboard's key-code table. The built-in default codes are checked against the emulated
 * firmware's factory codes. A fixture then reads the device setup over the command link, checks
 * the matrix and LED maps that `DeviceSetup::Read` derives, and checks how bindings become the
 * 396-byte table payload and its upload. Every fixture test reads the setup before it uses `Maps`
 * or `KeyCodeTable`, because those are filled only by a successful `Read`. Upload results are
 * checked by reading the emulator's "keys" memory, three bytes per matrix position.
 */
#include "RecordsTestSupport.h"
#include "editors/KeyNaming.h"
#include "emu/KeyboardFirmware.h"
#include "keyboard/DefaultKeyTable.h"
#include "keyboard/DeviceSetup.h"
#include "keyboard/KeyTableUpload.h"

namespace {

using keyboard::DefaultKeyTable;
using keyboard::DeviceSetup;
using keyboard::KeyBinding;
using keyboard::KeyMaps;
using keyboard::KeyTableUpload;
using profiles::KeyCode;

// A tooltip title is the name of the key's factory code: every code the keyboard ships with has one.
TEST(DefaultKeyTableCodes, EveryFactoryCodeHasAName) {
  // Each index's code must yield at least one text id, and a failing index is reported by number.
  for (int j = 0; j < DefaultKeyTable::kSize; ++j)
    EXPECT_FALSE(editors::KeyNaming::TextIds(DefaultKeyTable::Code(j)).empty()) << "key " << j;
}

// The built-in table and the emulated keyboard's factory codes never drift apart.
TEST(DefaultKeyTableCodes, EqualTheEmulatedFactoryCodesAndEndInEmptyKeys) {
  const auto& factory = emu::KeyboardFirmware::FactoryCodes();
  for (int j = 0; j < DefaultKeyTable::kSize; ++j) {
    const KeyCode code = DefaultKeyTable::Code(j);
    // Indices past the end of the firmware's factory list must hold the empty key code 20 00 00.
    if (j < static_cast<int>(factory.size())) {
      const auto& f = factory[static_cast<size_t>(j)];
      EXPECT_EQ(code, (KeyCode{f[0], f[1], f[2]})) << j;
    } else {
      EXPECT_EQ(code, (KeyCode{0x20, 0, 0})) << j;
    }
  }
  // Out-of-range indices such as -1 and 170 fall back to the same empty code rather than failing.
  EXPECT_EQ(DefaultKeyTable::Code(-1), (KeyCode{0x20, 0, 0}));
  EXPECT_EQ(DefaultKeyTable::Code(170), (KeyCode{0x20, 0, 0}));
}

// Each binding gets the default code for both of its codes, so nothing differs from the factory
// until a test changes `.current`.
std::vector<KeyBinding> FactoryBindings() {
  std::vector<KeyBinding> keys;
  for (const auto& code : DefaultKeyTable::Codes()) keys.push_back({code, code});
  return keys;
}

class KeyTableOnEmulator : public recordtest::KeyboardOnEmulator {
 protected:
  // `Read` returns 1 on success. An `ASSERT` inside this void helper ends only the helper, not the
  // calling test.
  void ReadSetup() { ASSERT_EQ(setup.Read(link), 1); }
  DeviceSetup setup;
};

TEST_F(KeyTableOnEmulator, MapsFollowTheKeyboardsMatrixAndLedChain) {
  ReadSetup();
  EXPECT_EQ(setup.Info().MatrixSize(), 132);
  // If key 17 sits at matrix position p, every key the firmware has no position for is expected at
  // p + 1.
  const uint8_t firstEmpty = emu::KeyboardFirmware::MatrixOfKey(17) + 1;  // key 18's position holds 20 00 00
  for (int j = 0; j < KeyMaps::kSize; ++j) {
    const uint8_t matrix = emu::KeyboardFirmware::MatrixOfKey(j);
    // 255 is the firmware's marker for a key with no matrix position.
    if (matrix != 255) {
      EXPECT_EQ(setup.Maps().MatrixOf(j), matrix) << j;
      EXPECT_EQ(setup.Maps().LedOf(j), emu::KeyboardFirmware::LedOfKey(j)) << j;
    } else {
      // Every empty key lands on the first empty position, which has no LED.
      EXPECT_EQ(setup.Maps().MatrixOf(j), firstEmpty) << j;
      EXPECT_EQ(setup.Maps().LedOf(j), 255) << j;
    }
  }
}

TEST_F(KeyTableOnEmulator, ADefaultCodeMissingFromTheDeviceTableStays255AndIsNeverUploaded) {
  const uint8_t position = emu::KeyboardFirmware::MatrixOfKey(5);
  // Overwrites key 5's three-byte slot at offset 3 × position, so its default code is no longer
  // found in the device table. The slot must keep these bytes through the upload.
  emulator->SetMemory(emu::Device::Keyboard, "keys", 3 * position, {0x20, 0x00, 0x99});
  ReadSetup();
  EXPECT_EQ(setup.Maps().MatrixOf(5), 255);
  EXPECT_EQ(setup.Maps().LedOf(5), 255);
  std::vector<KeyBinding> keys = FactoryBindings();
  keys[5].current = {0x20, 0x00, 0x04};
  ASSERT_EQ(KeyTableUpload::Upload(link, 0, setup, keys, 0), 1);
  const auto memory = Memory("keys");
  EXPECT_EQ(std::vector<uint8_t>(memory.begin() + 3 * position, memory.begin() + 3 * position + 3),
            (std::vector<uint8_t>{0x20, 0x00, 0x99}));
}

// Byte 5 of the information block becomes 200, and 3 × 200 = 600 exceeds 512. `Read` refuses the
// table, keeps the earlier one, clears every map entry to 255, and `BuildPayload` has nothing to
// send.
TEST_F(KeyTableOnEmulator, InformationBlockWith3NOver512LeavesNoMapAndReadsNoTable) {
  ReadSetup();
  const auto tableBefore = setup.KeyCodeTable();
  emulator->SetMemory(emu::Device::Keyboard, "info", 5, {200});
  EXPECT_EQ(setup.Read(link), DeviceSetup::kTableTooLarge);
  EXPECT_FALSE(setup.Info().IsTableLengthValid());
  EXPECT_EQ(setup.KeyCodeTable(), tableBefore);
  for (int j = 0; j < KeyMaps::kSize; ++j) {
    EXPECT_EQ(setup.Maps().MatrixOf(j), 255);
    EXPECT_EQ(setup.Maps().LedOf(j), 255);
  }
  EXPECT_TRUE(KeyTableUpload::BuildPayload(setup, FactoryBindings(), 0).empty());
}

// With 8 macros, `ListMacros` lists distinct macro numbers in order of first use (7, then 3) and
// drops 8 as out of range. The upload writes each macro's list index in place of its number (7→0,
// 3→1) and keeps the third byte. Key 3's invalid binding falls back to its default.
TEST_F(KeyTableOnEmulator, MacrosSevenAndThreeUploadAsPositionsZeroAndOne) {
  ReadSetup();
  std::vector<KeyBinding> keys = FactoryBindings();
  keys[0].current = {0x70, 7, 1};  // Escape: macro 7, play mode 1
  keys[1].current = {0x71, 3, 5};  // F1: macro 3, five times
  keys[2].current = {0x70, 7, 0};  // F2: macro 7 again
  keys[3].current = {0x70, 8, 0};  // F3: beyond the list of 8 macros
  EXPECT_EQ(KeyTableUpload::ListMacros(setup.Maps(), keys, 8), (std::vector<int>{7, 3}));
  ASSERT_EQ(KeyTableUpload::Upload(link, 0, setup, keys, 8), 1);
  const auto memory = Memory("keys");
  // Returns the three bytes stored at the key's matrix position in the emulator's "keys" memory.
  auto at = [&](int key) {
    const size_t p = 3 * size_t{emu::KeyboardFirmware::MatrixOfKey(key)};
    return std::vector<uint8_t>(memory.begin() + static_cast<long>(p), memory.begin() + static_cast<long>(p) + 3);
  };
  EXPECT_EQ(at(0), (std::vector<uint8_t>{0x70, 0, 1}));
  EXPECT_EQ(at(1), (std::vector<uint8_t>{0x71, 1, 5}));
  EXPECT_EQ(at(2), (std::vector<uint8_t>{0x70, 0, 0}));
  EXPECT_EQ(at(3), (std::vector<uint8_t>{0x20, 0, 0x3C}));  // its default, F3
  EXPECT_EQ(at(4), (std::vector<uint8_t>{0x20, 0, 0x3D}));
}

// With 5 macros the valid numbers are 0–4, so macro 5 is not listed and Q's slot gets its default
// 20 00 14.
TEST_F(KeyTableOnEmulator, AKeyBoundToMacroFiveOfFiveSendsItsDefault) {
  ReadSetup();
  std::vector<KeyBinding> keys = FactoryBindings();
  keys[43].current = {0x70, 5, 0};  // Q
  EXPECT_TRUE(KeyTableUpload::ListMacros(setup.Maps(), keys, 5).empty());
  const auto payload = KeyTableUpload::BuildPayload(setup, keys, 5);
  const size_t p = 3 * size_t{setup.Maps().MatrixOf(43)};
  EXPECT_EQ(std::vector<uint8_t>(payload.begin() + static_cast<long>(p), payload.begin() + static_cast<long>(p) + 3),
            (std::vector<uint8_t>{0x20, 0, 0x14}));
}

// The expected payload is the device's own 132 positions × 3 = 396 bytes, with only the slots of
// the two listed keys replaced.
TEST_F(KeyTableOnEmulator, OnlyMappedKeysWithAListEntryAreWritten) {
  ReadSetup();
  // A short list: keys beyond it keep the keyboard's own codes.
  std::vector<KeyBinding> keys(2, KeyBinding{{0x10, 1, 0}, {0x10, 1, 0}});
  const auto payload = KeyTableUpload::BuildPayload(setup, keys, 0);
  std::vector<uint8_t> expected(setup.KeyCodeTable().begin(), setup.KeyCodeTable().begin() + 396);
  for (int key : {0, 1}) {
    const size_t p = 3 * size_t{setup.Maps().MatrixOf(key)};
    expected[p] = 0x10;
    expected[p + 1] = 1;
    expected[p + 2] = 0;
  }
  EXPECT_EQ(payload, expected);
}

// Received reports are cleared first, so `Sent()` reflects only the upload. A closed link makes
// `Upload` return 0 without sending.
TEST_F(KeyTableOnEmulator, NothingIsSentWhileTheLinkIsClosed) {
  ReadSetup();
  emulator->ClearReceived();
  link.SetOpened(false);
  EXPECT_EQ(KeyTableUpload::Upload(link, 0, setup, FactoryBindings(), 0), 0);
  EXPECT_TRUE(Sent().empty());
}

}  // namespace
