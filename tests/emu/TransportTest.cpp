// The HID side of the emulator: enumeration, paths, capabilities, reads with
// time-outs and cancel, plugging, the receiver link, faults and notifications.
#include <algorithm>
#include <chrono>
#include <thread>

#include "EmuTestSupport.h"

namespace emu::test {
namespace {

using Clock = std::chrono::steady_clock;
using platform::hid::OpenStatus;

// Whole milliseconds since the given time, truncated.
long ElapsedMs(Clock::time_point since) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

TEST_F(EmuFixture, EnumerateListsOnlyPluggedPortsAndAllOfThem) {
  // The fixture starts with nothing plugged.
  EXPECT_TRUE(backend->Enumerate().empty());
  emulator->PlugAll();
  const auto all = backend->Enumerate();
  // With every port plugged there are 26 paths: four ports give five collections each, one gives
  // four and one a single path.
  EXPECT_EQ(all.size(), 5u + 5u + 5u + 5u + 4u + 1u);
  emulator->Unplug(Port::KeyboardCable);
  const auto rest = backend->Enumerate();
  // Unplugging the keyboard cable removes exactly its five collections.
  EXPECT_EQ(rest.size(), all.size() - 5);
  // 0x6C21 is the keyboard cable's product id in the capability table, so none of its paths may
  // remain.
  for (const std::string& p : rest) EXPECT_EQ(p.find("pid_6c21&"), std::string::npos) << p;
}

TEST_F(EmuFixture, PathsUseTheWindowsFormInLowerCase) {
  EXPECT_EQ(emulator->PathOf(Port::KeyboardCable, CollectionRole::Command),
            "\\\\?\\hid#vid_3a6d&pid_6c21&mi_01&col04#emu-keyboard#{4d1e55b2-f16f-11cf-88cb-001111000030}");
  EXPECT_EQ(emulator->PathOf(Port::MouseReceiver, CollectionRole::Consumer),
            "\\\\?\\hid#vid_3a6d&pid_4e32&mi_01&col03#emu-mouse-receiver#{4d1e55b2-f16f-11cf-88cb-001111000030}");
  EXPECT_EQ(emulator->PathOf(Port::Headset, CollectionRole::Command),
            "\\\\?\\hid#vid_0000&pid_0000&mi_03#emu-headset#{4d1e55b2-f16f-11cf-88cb-001111000030}");
  // The headset has no consumer collection, shown by an empty path.
  EXPECT_EQ(emulator->PathOf(Port::Headset, CollectionRole::Consumer), "");
}

// One collection's expected attributes and capabilities, plus the first three report-descriptor
// bytes.
struct CollectionCase {
  Port port;
  CollectionRole role;
  uint16_t vendor, product, usagePage, usage, input, output;
  uint8_t firstDescriptorBytes[3];
};

class CollectionCaps : public EmuFixture, public ::testing::WithParamInterface<CollectionCase> {};

TEST_P(CollectionCaps, AttributesCapabilitiesAndDescriptor) {
  const CollectionCase& c = GetParam();
  emulator->Plug(c.port);
  auto link = OpenRole(c.port, c.role);
  ASSERT_TRUE(link);
  EXPECT_EQ(link->GetAttributes().vendorId, c.vendor);
  EXPECT_EQ(link->GetAttributes().productId, c.product);
  const auto caps = link->GetCapabilities();
  EXPECT_EQ(caps.usagePage, c.usagePage);
  EXPECT_EQ(caps.usage, c.usage);
  EXPECT_EQ(caps.inputReportByteLength, c.input);
  EXPECT_EQ(caps.outputReportByteLength, c.output);
  const auto descriptor = link->GetReportDescriptor();
  ASSERT_GE(descriptor.size(), 3u);
  // 06 1C FF is a long-form HID Usage Page item for page 0xFF1C, and 05 0C is the short form for
  // the Consumer page, so the descriptor must open with the collection's own usage page.
  EXPECT_TRUE(std::equal(c.firstDescriptorBytes, c.firstDescriptorBytes + 3, descriptor.begin()));
  // 0xC0 is the HID End Collection item, so each descriptor must close its collection.
  EXPECT_EQ(descriptor.back(), 0xC0);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, CollectionCaps,
    ::testing::Values(
        CollectionCase{Port::KeyboardCable, CollectionRole::Command, 0x3A6D, 0x6C21, 0xFF1C, 0x92, 64, 64, {0x06, 0x1C, 0xFF}},
        CollectionCase{Port::KeyboardCable, CollectionRole::Consumer, 0x3A6D, 0x6C21, 0x0C, 1, 3, 0, {0x05, 0x0C, 0x09}},
        CollectionCase{Port::KeyboardReceiver, CollectionRole::Command, 0x3A6D, 0x6C22, 0xFF1C, 0x92, 64, 64, {0x06, 0x1C, 0xFF}},
        CollectionCase{Port::MouseCable, CollectionRole::Command, 0x3A6D, 0x4E31, 0xFF1C, 0x92, 64, 64, {0x06, 0x1C, 0xFF}},
        CollectionCase{Port::MouseReceiver, CollectionRole::Consumer, 0x3A6D, 0x4E32, 0x0C, 1, 3, 0, {0x05, 0x0C, 0x09}},
        CollectionCase{Port::Mousepad, CollectionRole::Command, 0x3A6D, 0x7B01, 0xFF1C, 0x92, 64, 64, {0x06, 0x1C, 0xFF}},
        CollectionCase{Port::Headset, CollectionRole::Command, 0x0000, 0x0000, 0x0C, 1, 64, 64, {0x05, 0x0C, 0x09}}));

TEST_F(EmuFixture, OpenReportsMissingAndDeniedPorts) {
  OpenStatus status = OpenStatus::Ok;
  const std::string path = emulator->PathOf(Port::MouseCable, CollectionRole::Command);
  // Unplugged, the port gives NotFound and no connection.
  EXPECT_EQ(backend->Open(path, true, true, false, &status), nullptr);
  EXPECT_EQ(status, OpenStatus::NotFound);
  emulator->Plug(Port::MouseCable);
  emulator->SetOpenDenied(Port::MouseCable, true);
  EXPECT_EQ(backend->Open(path, true, true, false, &status), nullptr);
  EXPECT_EQ(status, OpenStatus::PermissionDenied);
  emulator->SetOpenDenied(Port::MouseCable, false);
  // Paths are matched without regard to case.
  std::string upper = path;
  // An upper-cased copy of the path must still open the same collection.
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char ch) { return std::toupper(ch); });
  EXPECT_NE(backend->Open(upper, true, false, false, &status), nullptr);
  EXPECT_EQ(status, OpenStatus::Ok);
}

TEST_F(EmuFixture, ExclusiveOpenRefusesOtherWriters) {
  emulator->Plug(Port::Mousepad);
  const std::string path = emulator->PathOf(Port::Mousepad, CollectionRole::Command);
  OpenStatus status = OpenStatus::Ok;
  // The fourth flag requests an exclusive open.
  auto owner = backend->Open(path, true, true, true, &status);
  ASSERT_TRUE(owner);
  EXPECT_EQ(backend->Open(path, true, true, false, &status), nullptr);
  // A second writer gets Failed, not PermissionDenied, while the exclusive owner holds the
  // collection.
  EXPECT_EQ(status, OpenStatus::Failed);
  EXPECT_NE(backend->Open(path, true, false, false, &status), nullptr);  // readers may share
}

TEST_F(EmuFixture, ReadTimesOutAfterItsTimeOut) {
  auto link = OpenCommand(Port::KeyboardCable);
  Report buffer{};
  const auto start = Clock::now();
  EXPECT_EQ(link->Read(buffer.data(), buffer.size(), 50), 0);
  const long elapsed = ElapsedMs(start);
  // 45 rather than 50 allows for clock granularity; 2000 only catches a read that ignores its
  // time-out.
  EXPECT_GE(elapsed, 45);
  EXPECT_LT(elapsed, 2000);
}

TEST_F(EmuFixture, CancelEndsAPendingReadAtOnceAndStaysCancelled) {
  auto link = OpenCommand(Port::KeyboardCable);
  // -5 is never a read result, so a value left unchanged would show the thread did not finish its
  // read.
  int result = -5;
  const auto start = Clock::now();
  std::thread reader([&] {
    Report buffer{};
    // A time-out of -1 waits without limit, so only Cancel can end this read.
    result = link->Read(buffer.data(), buffer.size(), -1);
  });
  // Gives the reader time to block before Cancel.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  link->Cancel();
  reader.join();
  EXPECT_EQ(result, 0);
  EXPECT_LT(ElapsedMs(start), 2000);
  Report buffer{};
  // After Cancel the link stays dead: reads return 0 and writes send nothing.
  EXPECT_EQ(link->Read(buffer.data(), buffer.size(), 5000), 0);
  const Report request = MakeRequest(0x01);
  EXPECT_EQ(link->Write(request.data(), request.size(), 1000), 0);
}

TEST_F(EmuFixture, UnplugEndsPendingReadWithDeviceGoneAndReplugDoesNotRevive) {
  auto link = OpenCommand(Port::MouseCable);
  int result = -5;
  std::thread reader([&] {
    Report buffer{};
    result = link->Read(buffer.data(), buffer.size(), -1);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  emulator->Unplug(Port::MouseCable);
  reader.join();
  // An unplug ends the read with -1, distinct from the 0 of a time-out or cancel.
  EXPECT_EQ(result, -1);
  emulator->Plug(Port::MouseCable);
  const Report request = MakeRequest(0x01);
  // A connection opened before the unplug keeps failing after the replug; only a new Open works
  // again.
  EXPECT_EQ(link->Write(request.data(), request.size(), 1000), -1);
  auto fresh = OpenRole(Port::MouseCable, CollectionRole::Command);
  EXPECT_EQ(Exchange(*fresh, request)[3], 0x01);
}

TEST_F(EmuFixture, LatencyDelaysTheAnswer) {
  auto link = OpenCommand(Port::Mousepad);
  emulator->SetLatency(Port::Mousepad, 150);
  const Report request = MakeRequest(0x01);
  ASSERT_EQ(link->Write(request.data(), request.size(), 1000), 64);
  Report answer{};
  // A zero time-out polls; with 150 ms of latency the answer is not there yet.
  EXPECT_EQ(link->Read(answer.data(), answer.size(), 0), 0);
  EXPECT_EQ(link->Read(answer.data(), answer.size(), 5000), 64);
  EXPECT_EQ(answer[3], 0x01);
}

struct LinkCase {
  const char* name;
  bool wirelessOn;
  uint8_t code;
  uint8_t byte3;
  uint8_t byte8;
};

class ReceiverLink : public EmuFixture, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(ReceiverLink, AnswersForTheWirelessDevice) {
  const LinkCase& c = GetParam();
  for (Port port : {Port::KeyboardReceiver, Port::MouseReceiver}) {
    emulator->SetWireless(InfoOf(port).device, c.wirelessOn);
    auto link = OpenCommand(port);
    // Command 0x05 carries the argument 1; other codes carry none.
    const Report answer = Exchange(*link, MakeRequest(c.code, c.code == 0x05 ? 1 : 0));
    EXPECT_EQ(answer[3], c.byte3) << PortName(port);
    EXPECT_EQ(answer[8], c.byte8) << PortName(port);
  }
}

// Check (0xAA) answers on both receivers with byte 8 at 0xFF when wireless is on and 0x00 when
// off. The profile command 0x05 is answered normally when on, but with byte 3 0xAA when off.
INSTANTIATE_TEST_SUITE_P(OnOff, ReceiverLink,
                         ::testing::Values(LinkCase{"CheckOn", true, 0xAA, 0xAA, 0xFF},
                                           LinkCase{"CheckOff", false, 0xAA, 0xAA, 0x00},
                                           LinkCase{"ProfileOn", true, 0x05, 0x05, 0x00},
                                           LinkCase{"ProfileOff", false, 0x05, 0xAA, 0x00}),
                         [](const auto& info) { return std::string(info.param.name); });

// What the host reads after one exchange with a fault armed.
struct FaultCase {
  const char* name;
  Fault fault;
  // Expected return of the Write that follows the armed fault.
  int writeResult;
  std::vector<int> reads;  // byte 3 of each report read (-1: the read timed out)
  int status;              // status byte of the last report read (-1: not checked)
};

class FaultSwitch : public EmuFixture, public ::testing::WithParamInterface<FaultCase> {};

// One fault shapes only the exchange right after it is armed; the exchange after that must be
// normal again.
TEST_P(FaultSwitch, ShapesTheNextExchangeOnly) {
  const FaultCase& c = GetParam();
  auto link = OpenCommand(Port::KeyboardCable);
  // Leaves an earlier 0x01 answer behind, which StaleReport can return again.
  Exchange(*link, MakeRequest(0x01));  // something for a stale answer to repeat
  // Clears the record of that first exchange, so the received count below sees only the faulted
  // one.
  emulator->ClearReceived();
  emulator->InjectFault(Port::KeyboardCable, c.fault);
  const Report request = MakeRequest(0x05, 1, 0);
  EXPECT_EQ(link->Write(request.data(), request.size(), 1000), c.writeResult);
  Report answer{};
  for (int expected : c.reads) {
    answer.fill(0);
    // Expected time-outs use a short 50 ms wait; real answers get up to 1000 ms.
    const int n = link->Read(answer.data(), answer.size(), expected < 0 ? 50 : 1000);
    if (expected < 0) {
      EXPECT_EQ(n, 0);
    } else {
      EXPECT_EQ(n, 64);
      EXPECT_EQ(answer[3], expected);
    }
  }
  if (c.status >= 0) {
    EXPECT_EQ(answer[7], c.status);
  }
  // A failed write must not reach the device; every other fault still delivers the request once.
  EXPECT_EQ(emulator->ReceivedReports(Port::KeyboardCable).size(), c.fault == Fault::FailedWrite ? 0u : 1u);
  // The fault was used up: the next exchange is normal.
  const Report next = Exchange(*link, MakeRequest(0x05, 1, 0));
  EXPECT_EQ(next[3], 0x05);
  EXPECT_EQ(next[7], 0x00);
}

// NoAnswer leaves two reads empty. Stale returns the old 0x01 answer before the real one, and
// Unsolicited an extra report with byte 3 0 before it. The Status faults put 0xFF or 0xFE in byte
// 7. Unreachable answers 0xAA, and FailedWrite returns 0 with nothing to read.
INSTANTIATE_TEST_SUITE_P(
    Faults, FaultSwitch,
    ::testing::Values(FaultCase{"NoAnswer", Fault::NoAnswer, 64, {-1, -1}, -1},
                      FaultCase{"Stale", Fault::StaleReport, 64, {0x01, 0x05}, 0x00},
                      FaultCase{"Unsolicited", Fault::UnsolicitedReport, 64, {0x00, 0x05}, 0x00},
                      FaultCase{"StatusFF", Fault::Status0xFF, 64, {0x05}, 0xFF},
                      FaultCase{"StatusFE", Fault::Status0xFE, 64, {0x05}, 0xFE},
                      FaultCase{"Unreachable", Fault::Unreachable, 64, {0xAA}, -1},
                      FaultCase{"FailedWrite", Fault::FailedWrite, 0, {-1}, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EmuFixture, PersistentFaultLastsUntilCleared) {
  auto link = OpenCommand(Port::MouseCable);
  // A count of -1 keeps the fault armed for every exchange until ClearFaults.
  emulator->InjectFault(Port::MouseCable, Fault::Status0xFE, -1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Exchange(*link, MakeRequest(0x01))[7], 0xFE);
  emulator->ClearFaults();
  EXPECT_EQ(Exchange(*link, MakeRequest(0x01))[7], 0x00);
}

TEST_F(EmuFixture, FaultForOneCommandLeavesTheOthers) {
  auto link = OpenCommand(Port::KeyboardCable);
  // Armed once, and only for command 0x01; other commands pass through without using it up.
  emulator->InjectFault(Port::KeyboardCable, Fault::Status0xFE, 1, 0x01);
  // A status read in between (as the program's own polling sends) passes untouched.
  EXPECT_EQ(Exchange(*link, MakeRequest(0x1A))[7], 0x00);
  EXPECT_EQ(Exchange(*link, MakeRequest(0x01))[7], 0xFE);
  EXPECT_EQ(Exchange(*link, MakeRequest(0x01))[7], 0x00);
}

// Reads one consumer report and returns its 16-bit code (-1 when none came).
int ReadNotification(platform::hid::Connection& consumer) {
  uint8_t report[8] = {};
  // Anything but a 3-byte report with id 3, including a time-out, counts as no notification.
  if (consumer.Read(report, sizeof report, 1000) != 3 || report[0] != 0x03) return -1;
  // The code is low byte first: bytes 17 05 give 0x0517.
  return report[1] | report[2] << 8;
}

TEST_F(EmuFixture, NotificationsGoToTheCableThenTheReceiver) {
  emulator->Plug(Port::KeyboardCable);
  emulator->Plug(Port::KeyboardReceiver);
  auto cable = OpenRole(Port::KeyboardCable, CollectionRole::Consumer);
  auto receiver = OpenRole(Port::KeyboardReceiver, CollectionRole::Consumer);
  // Press and release of key 0x17 give 0x0517 and 0x0617: key code in the low byte, press or
  // release in the high one.
  EXPECT_TRUE(emulator->PressKey(0x17));
  EXPECT_TRUE(emulator->ReleaseKey(0x17));
  EXPECT_EQ(ReadNotification(*cable), 0x0517);
  EXPECT_EQ(ReadNotification(*cable), 0x0617);
  emulator->Unplug(Port::KeyboardCable);
  // Once the cable is gone, keyboard notifications go through the receiver.
  EXPECT_TRUE(emulator->Notify(Device::Keyboard, 0x0402));
  EXPECT_EQ(ReadNotification(*receiver), 0x0402);
  emulator->SetWireless(Device::Keyboard, false);
  // With no cable and wireless off the keyboard cannot notify, and the headset has no consumer
  // collection at all.
  EXPECT_FALSE(emulator->Notify(Device::Keyboard, 0x0401));
  EXPECT_FALSE(emulator->Notify(Device::Headset, 0x0401));
}

TEST_F(EmuFixture, ProfileSwitchOnTheDeviceUpdatesMemoryThenNotifies) {
  emulator->Plug(Port::KeyboardCable);
  emulator->Plug(Port::MouseReceiver);
  auto keyboard = OpenRole(Port::KeyboardCable, CollectionRole::Consumer);
  auto mouse = OpenRole(Port::MouseReceiver, CollectionRole::Consumer);
  EXPECT_TRUE(emulator->SwitchProfile(Device::Keyboard, 2, 1));
  EXPECT_EQ(ReadNotification(*keyboard), 0x1112);
  const auto config = emulator->Memory(Device::Keyboard, "config");
  EXPECT_EQ(config[0], 2);
  // The second argument lands at byte 17 of profile 2's 64-byte config block, offset 2 * 64 + 17 =
  // 145. It is already there when the notification is read.
  EXPECT_EQ(config[2 * 64 + 17], 1);
  EXPECT_TRUE(emulator->SwitchProfile(Device::Mouse, 3));
  EXPECT_EQ(ReadNotification(*mouse), 0x1003);
  EXPECT_EQ(emulator->Memory(Device::Mouse, "config")[0], 3);
  EXPECT_TRUE(emulator->Notify(Device::Mouse, 0x0403));
  EXPECT_EQ(ReadNotification(*mouse), 0x0403);
  // Profile 4 is refused.
  EXPECT_FALSE(emulator->SwitchProfile(Device::Keyboard, 4));
}

TEST_F(EmuFixture, InjectedReportReachesOnlyThatCollection) {
  auto command = OpenCommand(Port::KeyboardCable);
  auto consumer = OpenRole(Port::KeyboardCable, CollectionRole::Consumer);
  EXPECT_TRUE(emulator->InjectInputReport(Port::KeyboardCable, CollectionRole::Command, {0x04, 0x00, 0x00, 0x77}));
  Report buffer{};
  EXPECT_EQ(command->Read(buffer.data(), buffer.size(), 1000), 4);
  EXPECT_EQ(buffer[3], 0x77);
  // The consumer collection gets nothing from a report injected into the command collection.
  EXPECT_EQ(consumer->Read(buffer.data(), buffer.size(), 20), 0);
  emulator->Plug(Port::Headset);
  // The headset has no consumer collection, so injecting there fails.
  EXPECT_FALSE(emulator->InjectInputReport(Port::Headset, CollectionRole::Consumer, {0x03, 0x01, 0x04}));
}

}  // namespace
}  // namespace emu::test
