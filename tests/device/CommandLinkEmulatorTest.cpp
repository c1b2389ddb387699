/*
 * Runs CommandLink against the emulated keyboard with both its cable port and its receiver port
 * plugged in. The tests check the reports the emulator received, the result codes for injected
 * faults and the wireless link check. SetUp creates the emulator and installs its backend as the
 * HID backend. It then opens each channel on the command-collection path of its port and marks the
 * link opened with pauses skipped. TearDown closes both channels before it removes the backend.
 * Each test picks the mode, 1 for the cable and 2 for the receiver, before sending its commands.
 */
#include <gtest/gtest.h>

#include "device/CommandLink.h"
#include "emu/Emulator.h"
#include "platform/hid/HidBackend.h"

// The command link against the emulated keyboard, cable and receiver.
class CommandLinkOnEmulator : public ::testing::Test {
 protected:
  // The emulator's backend must be installed before the channels are opened, because the channels
  // open paths that only the emulator knows.
  void SetUp() override {
    emulator = emu::Emulator::Create();
    emulator->Plug(emu::Port::KeyboardCable);
    emulator->Plug(emu::Port::KeyboardReceiver);
    platform::hid::SetBackend(emulator->MakeBackend());
    ASSERT_TRUE(link.CableChannel().Open(emulator->PathOf(emu::Port::KeyboardCable, emu::CollectionRole::Command),
                                         true, true, true, false));
    ASSERT_TRUE(link.ReceiverChannel().Open(
        emulator->PathOf(emu::Port::KeyboardReceiver, emu::CollectionRole::Command), true, true, true, false));
    link.SetSleeper([](int) {});
    link.SetOpened(true);
  }
  // The channels are closed while their backend is still installed, and only then is the backend
  // cleared.
  void TearDown() override {
    link.CableChannel().Close();
    link.ReceiverChannel().Close();
    platform::hid::SetBackend(nullptr);
  }
  // Turns each received report into a (length, offset) pair. The length is byte 4 and the offset
  // is the 16-bit little-endian value in bytes 5 and 6.
  static std::vector<std::pair<int, int>> LengthsAndOffsets(const std::vector<emu::CommandReport::Bytes>& reports) {
    std::vector<std::pair<int, int>> out;
    for (const auto& r : reports) out.push_back({r[4], r[5] | (r[6] << 8)});
    return out;
  }
  std::shared_ptr<emu::Emulator> emulator;
  CommandLink link;
};

// The same 37-byte read comes as one 37-byte report on the cable, and as 24 bytes at offset 0 plus
// 13 bytes at offset 24 on the receiver. Both paths must produce identical bytes.
TEST_F(CommandLinkOnEmulator, InformationReadIsOneReportOnTheCableAndTwoThroughTheReceiver) {
  uint8_t cable[37] = {}, receiver[37] = {};
  link.SetMode(1);
  ASSERT_EQ(link.ReadDeviceInformation(cable), 1);
  link.SetMode(2);
  ASSERT_EQ(link.ReadDeviceInformation(receiver), 1);
  EXPECT_EQ(LengthsAndOffsets(emulator->ReceivedReports(emu::Port::KeyboardCable)),
            (std::vector<std::pair<int, int>>{{37, 0}}));
  EXPECT_EQ(LengthsAndOffsets(emulator->ReceivedReports(emu::Port::KeyboardReceiver)),
            (std::vector<std::pair<int, int>>{{24, 0}, {13, 24}}));
  EXPECT_EQ(std::vector<uint8_t>(cable, cable + 37), std::vector<uint8_t>(receiver, receiver + 37));
  EXPECT_EQ(cable[31], 240);  // screen width
  EXPECT_EQ(cable[32], 135);
}

struct FaultCase {
  const char* name;
  emu::Fault fault;
  int mode;
  int result;
};

// Gives each parameterised case its name in gtest output instead of a byte dump.
void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }

class CommandLinkEmulatorFaults : public CommandLinkOnEmulator, public ::testing::WithParamInterface<FaultCase> {};

// The fault is injected on the port that matches the mode, so it lands on the channel the command
// actually uses.
TEST_P(CommandLinkEmulatorFaults, EndWithTheirResultCode) {
  const auto& c = GetParam();
  link.SetMode(c.mode);
  emulator->InjectFault(c.mode == 2 ? emu::Port::KeyboardReceiver : emu::Port::KeyboardCable, c.fault);
  uint8_t info[37];
  EXPECT_EQ(link.ReadDeviceInformation(info), c.result);
}

// A stale or unsolicited report is skipped and the read still succeeds (1). A status byte of 0xFF
// or 0xFE, an unreachable receiver and a failed write each end the command with a distinct
// negative code.
INSTANTIATE_TEST_SUITE_P(Cases, CommandLinkEmulatorFaults,
                         ::testing::Values(FaultCase{"status_ff", emu::Fault::Status0xFF, 1, -102},
                                           FaultCase{"status_fe", emu::Fault::Status0xFE, 1, -103},
                                           FaultCase{"stale_report", emu::Fault::StaleReport, 1, 1},
                                           FaultCase{"unsolicited_report", emu::Fault::UnsolicitedReport, 1, 1},
                                           FaultCase{"unreachable_receiver", emu::Fault::Unreachable, 2, -101},
                                           FaultCase{"failed_write", emu::Fault::FailedWrite, 1, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

// On the receiver, the link check asks the device and fails once the keyboard's wireless side is
// switched off. On the cable it returns 1 without sending any report, which the cleared log
// confirms.
TEST_F(CommandLinkOnEmulator, LinkCheckFollowsTheWirelessDevice) {
  link.SetMode(2);
  EXPECT_EQ(link.CheckLink(), 1);
  emulator->SetWireless(emu::Device::Keyboard, false);
  EXPECT_NE(link.CheckLink(), 1);
  link.SetMode(1);
  emulator->ClearReceived();
  EXPECT_EQ(link.CheckLink(), 1);
  EXPECT_TRUE(emulator->ReceivedReports(emu::Port::KeyboardCable).empty());
}
