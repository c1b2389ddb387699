/*
 * Tests for HidDevice running on the fake backend, which the fixture installs for each test. They
 * cover listing more interfaces than eight, reading interface and collection numbers from the
 * path, and how a failed open and Close affect Read and Write. They also time real waits, and
 * check Unpack against a fixture's consumer collection and a hand-written descriptor with scaled
 * axes.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <thread>

#include "FakeHid.h"
#include "device/HidDevice.h"
#include "platform/hid/ReportDescriptor.h"

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

namespace {

std::vector<uint8_t> LoadFixture(const std::string& name) {
  // A missing fixture gives an empty vector, so the tests that use one fail on IsValid rather than
  // crashing.
  std::ifstream in(std::string(CORVANE_SOURCE_DIR) + "/tests/data/" + name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class HidDeviceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    backend = std::make_shared<fake::Backend>();
    // Every HidDevice opened in the test goes through this fake. TearDown removes it so that no
    // later test finds it installed.
    platform::hid::SetBackend(backend);
  }
  void TearDown() override { platform::hid::SetBackend(nullptr); }
  std::shared_ptr<fake::Backend> backend;
};

}  // namespace

TEST_F(HidDeviceTest, ListsMoreThanEightInterfacesThenNull) {
  // Twenty-one paths that differ only in their collection suffix.
  for (int i = 0; i < 21; ++i) backend->paths.push_back("\\\\?\\hid#vid_3a6d&pid_6c21&mi_01&col" + std::to_string(i));
  HidDevice record;
  record.Enumerate();
  EXPECT_EQ(record.PathCount(), 21u);
  std::vector<std::string> got;
  while (const std::string* p = record.NextPath()) got.push_back(*p);
  EXPECT_EQ(got, backend->paths);
  EXPECT_EQ(record.NextPath(), nullptr);
  // After FreeList the count is 0 and NextPath keeps returning null.
  record.FreeList();
  EXPECT_EQ(record.PathCount(), 0u);
  EXPECT_EQ(record.NextPath(), nullptr);
}

TEST_F(HidDeviceTest, OpenTakesNumbersFromThePathAndCapabilitiesFromTheCollection) {
  HidDevice record;
  // MI_01 gives interface 1. COL0A is read as hex, giving 10. Capabilities and attributes come
  // from the fake connection.
  ASSERT_TRUE(record.Open("\\\\?\\HID#VID_3A6D&PID_6C21&MI_01&COL0A#cable#{x}", true, true, true, false));
  EXPECT_EQ(record.GetInterfaceNumber(), 1u);
  EXPECT_EQ(record.GetCollectionNumber(), 10u);
  EXPECT_EQ(record.GetCapabilities().usagePage, 0xFF1C);
  EXPECT_EQ(record.GetAttributes().productId, 0x6C21);
  EXPECT_TRUE(record.OpenedOverlapped());
  EXPECT_NE(record.GetHandle(), nullptr);
  // Close clears the handle but keeps the path.
  record.Close();
  EXPECT_EQ(record.GetHandle(), nullptr);
  EXPECT_EQ(record.GetDevicePath(), "\\\\?\\HID#VID_3A6D&PID_6C21&MI_01&COL0A#cable#{x}");
}

TEST_F(HidDeviceTest, FailedOpenLeavesTheRecordClosedWithTheReason) {
  // Open returns false, and the record remembers PermissionDenied as the reason.
  backend->openStatus = platform::hid::OpenStatus::PermissionDenied;
  HidDevice record;
  EXPECT_FALSE(record.Open("cable", true, true, true, false));
  EXPECT_FALSE(record.IsOpen());
  EXPECT_EQ(record.GetLastOpenStatus(), platform::hid::OpenStatus::PermissionDenied);
  uint8_t buf[64];
  uint32_t n = 99;
  // On a record that is not open, Read returns 0 and writes 0 into the count, which starts at 99
  // to show it was written.
  EXPECT_EQ(record.Read(buf, sizeof buf, &n, 1000), 0);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(record.Write(buf, sizeof buf, &n, 1000), 0);
}

TEST_F(HidDeviceTest, CloseMakesAPendingReadReturnAtOnce) {
  // Real waits are switched on, so the 20 s read truly blocks until something ends it.
  backend->instantTimeouts = false;
  HidDevice record;
  ASSERT_TRUE(record.Open("cable", true, true, true, false));
  std::atomic<bool> started{false};
  auto reader = std::async(std::launch::async, [&] {
    uint8_t buf[64];
    uint32_t n = 0;
    // The flag shows the task has started. The 50 ms sleep then gives the read time to be waiting
    // when Close runs.
    started = true;
    const auto t0 = Clock::now();
    const int r = record.Read(buf, sizeof buf, &n, 20000);
    return std::make_pair(r, Clock::now() - t0);
  });
  while (!started) std::this_thread::yield();
  std::this_thread::sleep_for(milliseconds(50));
  // Close must cancel the pending read, which wakes and returns 0 long before its time-out.
  record.Close();
  ASSERT_EQ(reader.wait_for(std::chrono::seconds(5)), std::future_status::ready);
  const auto [result, elapsed] = reader.get();
  EXPECT_EQ(result, 0);
  EXPECT_LT(elapsed, std::chrono::seconds(5));  // not the 20 s time-out
}

TEST_F(HidDeviceTest, ReadTimesOutAfterItsTimeOut) {
  backend->instantTimeouts = false;
  HidDevice record;
  ASSERT_TRUE(record.Open("cable", true, true, true, false));
  uint8_t buf[64];
  uint32_t n = 7;
  const auto t0 = Clock::now();
  // With real waits the read takes about 50 ms. The 45 ms lower bound leaves slack for timer
  // granularity, and the count is reset from 7 to 0.
  EXPECT_EQ(record.Read(buf, sizeof buf, &n, 50), 0);
  const auto elapsed = Clock::now() - t0;
  EXPECT_EQ(n, 0u);
  EXPECT_GE(elapsed, milliseconds(45));
  EXPECT_LT(elapsed, milliseconds(2000));
}

TEST_F(HidDeviceTest, ReadDeliversAReportWithItsLength) {
  HidDevice record;
  ASSERT_TRUE(record.Open("cable", true, true, true, false));
  // The report is queued before the read. With instant time-outs the read returns it straight
  // away.
  backend->Inject("c", {0x04, 1, 2, 3});
  uint8_t buf[64];
  uint32_t n = 0;
  // Read returns 1 on success and reports the length separately: 4 bytes, although the buffer
  // holds 64.
  EXPECT_EQ(record.Read(buf, sizeof buf, &n, 10), 1);
  EXPECT_EQ(n, 4u);
  EXPECT_EQ(buf[3], 3);
}

// Unpack on the consumer collection of the keyboard fixture.
class HidDeviceUnpack : public HidDeviceTest {
 protected:
  void SetUp() override {
    HidDeviceTest::SetUp();
    // The fixture is parsed whole, and only collection 2's descriptor is handed to the fake.
    platform::hid::ReportDescriptor whole(LoadFixture("keyboard_interface1.hid"));
    ASSERT_TRUE(whole.IsValid());
    backend->descriptor = whole.CollectionDescriptor(2);
    ASSERT_TRUE(record.Open("cable", true, false, true, false));
  }
  HidDevice record;
};

struct UnpackCase {
  const char* name;
  std::vector<uint8_t> report;
  bool result;
  uint16_t firstUsage;
};

// Makes gtest print the case name instead of the raw struct bytes.
void PrintTo(const UnpackCase& c, std::ostream* os) { *os << c.name; }

class HidDeviceUnpackCases : public HidDeviceUnpack, public ::testing::WithParamInterface<UnpackCase> {};

TEST_P(HidDeviceUnpackCases, GivesTheFirstUsageOfTheFirstButtonItem) {
  const auto& c = GetParam();
  EXPECT_EQ(record.Unpack(c.report.data(), c.report.size()), c.result);
  EXPECT_EQ(record.FirstButtonUsage(), c.firstUsage);
}

// Report id 3 is followed by a two-byte little-endian usage: {0x03, 0x21, 0x05} gives 0x0521. A
// short report or another report id still returns true, with usage 0. Only the empty report makes
// Unpack fail.
INSTANTIATE_TEST_SUITE_P(Cases, HidDeviceUnpackCases,
                         ::testing::Values(UnpackCase{"key_press_matrix", {0x03, 0x21, 0x05}, true, 0x0521},
                                           UnpackCase{"key_release_matrix", {0x03, 0x21, 0x06}, true, 0x0621},
                                           UnpackCase{"reload_request", {0x03, 0x01, 0x04}, true, 0x0401},
                                           UnpackCase{"profile_switch", {0x03, 0x12, 0x10}, true, 0x1012},
                                           UnpackCase{"nothing_pressed", {0x03, 0x00, 0x00}, true, 0},
                                           UnpackCase{"short_report", {0x03, 0x21}, true, 0},
                                           UnpackCase{"other_report_id", {0x04, 0x21, 0x05}, true, 0},
                                           UnpackCase{"empty", {}, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HidDeviceTest, UnpackReadsScaledValuesAndFailsOnAShortReport) {
  // Report id 7: X and Y, 8-bit signed -127..127, physical -1270..1270; then 2 buttons.
  backend->descriptor = {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x85, 0x07, 0x09, 0x30, 0x09, 0x31, 0x15, 0x81,
                         0x25, 0x7F, 0x36, 0x0A, 0xFB, 0x46, 0xF6, 0x04, 0x75, 0x08, 0x95, 0x02, 0x81, 0x06,
                         0x05, 0x09, 0x19, 0x01, 0x29, 0x02, 0x15, 0x00, 0x25, 0x01, 0x35, 0x00, 0x45, 0x00,
                         0x75, 0x01, 0x95, 0x02, 0x81, 0x02, 0x95, 0x06, 0x81, 0x01, 0xC0};
  HidDevice record;
  ASSERT_TRUE(record.Open("cable", true, false, true, false));
  const uint8_t report[] = {0x07, 0x05, 0xFE, 0x02};  // x 5, y -2, button 2
  ASSERT_TRUE(record.Unpack(report, sizeof report));
  // Byte 0x02 sets the second button bit, so the first button usage is 2.
  EXPECT_EQ(record.FirstButtonUsage(), 2);
  std::map<uint16_t, std::pair<uint32_t, int32_t>> values;
  for (const auto& item : record.GetDataItems())
    if (!item.isButton && item.filled) values[item.usage] = {item.rawValue, item.scaledValue};
  // Scaled equals raw times 10, since 1270/127 is 10: 5 gives 50.
  EXPECT_EQ(values[0x30], std::make_pair(5u, 50));
  // The raw value stays the unsigned byte 0xFE, while the scaled value takes its sign: -2 gives
  // -20.
  EXPECT_EQ(values[0x31], std::make_pair(0xFEu, -20));
  const uint8_t shortReport[] = {0x07, 0x05};
  // Two bytes leave out Y and the buttons, so Unpack fails.
  EXPECT_FALSE(record.Unpack(shortReport, sizeof shortReport));
}
