// The state file, the trace and concurrent use.
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "EmuTestSupport.h"
#include "emu/Hex.h"

namespace emu::test {
namespace {

// Appends the process id to the name, so test processes running at the same time each get their
// own path in the temporary folder. Only the path is built; no file is created.
std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() / (std::string(name) + "-" + std::to_string(::getpid()))).string();
}

// Saves a state that has two ports plugged, mouse wireless off and bytes in three memory regions.
// It loads the state into a fresh emulator and checks plugs, wireless and every region against the
// original.
TEST_F(EmuFixture, StateFileRoundTripsMemoryPlugsAndWireless) {
  emulator->Plug(Port::KeyboardReceiver);
  emulator->Plug(Port::Headset);
  emulator->SetWireless(Device::Mouse, false);
  // The byte at offset 86 (64 + 22) of the keyboard's config is what the request at the end of
  // this test asks for, so the value 2 is expected back from the restored emulator.
  ASSERT_TRUE(emulator->SetMemory(Device::Keyboard, "config", 64 + 22, {2}));
  ASSERT_TRUE(emulator->SetMemory(Device::Keyboard, "screen", 65536, {0xAB, 0xCD}));
  ASSERT_TRUE(emulator->SetMemory(Device::Mouse, "recoil", 100, {1, 2, 3}));
  const std::string path = TempPath("emu-state.json");
  ASSERT_TRUE(emulator->SaveState(path));

  // A separately created emulator, so the file is the only thing that links it to the fixture's
  // one.
  auto restored = Emulator::Create();
  ASSERT_TRUE(restored->LoadState(path));
  // The file is removed before the comparisons, so an EXPECT failing below does not leave it
  // behind.
  std::filesystem::remove(path);
  for (const PortInfo& info : kPorts) EXPECT_EQ(restored->IsPlugged(info.port), emulator->IsPlugged(info.port));
  EXPECT_FALSE(restored->IsWirelessOn(Device::Mouse));
  // Keyboard wireless was never touched, so it must come back in its default on state.
  EXPECT_TRUE(restored->IsWirelessOn(Device::Keyboard));
  // Walks every device by casting 0 to kDeviceCount - 1 and takes the region names from the
  // original, so a region missing after the load shows up as a mismatch.
  for (int d = 0; d < kDeviceCount; ++d) {
    const Device device = static_cast<Device>(d);
    for (const std::string& region : emulator->RegionNames(device)) {
      EXPECT_EQ(restored->Memory(device, region), emulator->Memory(device, region)) << DeviceName(device) << region;
    }
  }
  // A restored emulator answers from the restored memory.
  auto backend2 = restored->MakeBackend();
  platform::hid::OpenStatus status;
  // Opened for reading and writing, not exclusively, matching how the transport tests use these
  // flags.
  auto link = backend2->Open(restored->PathOf(Port::KeyboardReceiver, CollectionRole::Command), true, true, false,
                             &status);
  ASSERT_TRUE(link);
  // Command 0x05 with offset 86 on the restored receiver; byte 8 of the answer must carry the 2
  // written before saving.
  const Report answer = Exchange(*link, MakeRequest(0x05, 1, 64 + 22));
  EXPECT_EQ(answer[8], 2);
}

// One malformed state file: name becomes the test name suffix and text is written to the file as
// it stands.
struct BadStateCase {
  const char* name;
  const char* text;
};

class BadState : public EmuFixture, public ::testing::WithParamInterface<BadStateCase> {};

// Each bad file must make LoadState return false and leave memory and plugs as they were, so
// nothing in a refused file may be applied part way.
TEST_P(BadState, IsRefusedAndChangesNothing) {
  const std::string path = TempPath("emu-bad-state.json");
  {
    std::ofstream out(path);
    out << GetParam().text;
  }
  // Snapshot taken before the load, to compare against after it.
  const std::vector<uint8_t> before = emulator->Memory(Device::Keyboard, "config");
  EXPECT_FALSE(emulator->LoadState(path));
  std::filesystem::remove(path);
  EXPECT_EQ(emulator->Memory(Device::Keyboard, "config"), before);
  // Several cases mark "keyboard" as plugged; the cable port still being unplugged shows those
  // entries were not applied.
  EXPECT_FALSE(emulator->IsPlugged(Port::KeyboardCable));
}

// Cases: broken JSON, a wrong format tag, a config value too short for its region, non-hex
// characters, an unknown region, an unknown port, a plug value that is not a bool and a region
// value that is not a string. The lambda names each test after its case.
INSTANTIATE_TEST_SUITE_P(
    Files, BadState,
    ::testing::Values(
        BadStateCase{"NotJson", "{ this is not json"},
        BadStateCase{"WrongFormat", R"({"format": "other", "version": 1})"},
        BadStateCase{"WrongSize",
                     R"({"format": "corvane-emulator-state", "version": 1, "plugged": {"keyboard": true},
                         "devices": {"keyboard": {"config": "00ff"}}})"},
        BadStateCase{"NotHex",
                     R"({"format": "corvane-emulator-state", "version": 1, "plugged": {"keyboard": true},
                         "devices": {"keyboard": {"status": "zz0000000000"}}})"},
        BadStateCase{"UnknownRegion",
                     R"({"format": "corvane-emulator-state", "version": 1, "plugged": {"keyboard": true},
                         "devices": {"keyboard": {"secret": ""}}})"},
        BadStateCase{"UnknownPort", R"({"format": "corvane-emulator-state", "version": 1, "plugged": {"toaster": true}})"},
        BadStateCase{"PlugNotBool", R"({"format": "corvane-emulator-state", "version": 1, "plugged": {"keyboard": 1}})"},
        BadStateCase{"RegionNotString",
                     R"({"format": "corvane-emulator-state", "version": 1,
                         "devices": {"mouse": {"status": 5}}})"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EmuFixture, TraceHasOneHexLinePerReportWithDirectionAndPath) {
  auto link = OpenCommand(Port::KeyboardCable);
  // Clears the lines left by opening, so the trace holds only this exchange and the failed write.
  emulator->ClearTrace();
  const Report request = MakeRequest(0x03, 37, 0);
  Exchange(*link, request);
  // The armed FailedWrite makes the next Write return 0, and the trace records that report as
  // "lost".
  emulator->InjectFault(Port::KeyboardCable, Fault::FailedWrite);
  EXPECT_EQ(link->Write(request.data(), request.size(), 1000), 0);
  const auto lines = emulator->TraceLines();
  // Three lines: the request going out, the answer coming in, and the request lost by the fault.
  ASSERT_EQ(lines.size(), 3u);
  const std::string path = emulator->PathOf(Port::KeyboardCable, CollectionRole::Command);
  // Spaced form: each byte as two hex digits with a space between bytes, as the length check below
  // relies on.
  const std::string hex = Hex::Encode(request.data(), request.size(), true);
  EXPECT_EQ(lines[0], "out " + path + " " + hex);
  // rfind with position 0 is a prefix test: the answer line must start with the direction, the
  // path and report id 04.
  EXPECT_EQ(lines[1].rfind("in " + path + " 04 ", 0), 0u) << lines[1];
  // "in" plus a space is 3 characters, then the path and a space, then 64 bytes at two digits each
  // with 63 separating spaces, which is 64 * 3 - 1 = 191 characters.
  EXPECT_EQ(lines[1].size(), 3 + path.size() + 1 + 64 * 3 - 1);
  EXPECT_EQ(lines[2], "lost " + path + " " + hex);
}

TEST_F(EmuFixture, TraceFileGetsTheSameLines) {
  const std::string path = TempPath("emu-trace.txt");
  // Clears a file left by an earlier run, so the first line read belongs to this run.
  std::filesystem::remove(path);
  ASSERT_TRUE(emulator->SetTraceFile(path));
  // With the in-memory trace off, lines still go to the file, as the two checks at the end show.
  emulator->SetTraceEnabled(false);
  emulator->Plug(Port::KeyboardCable);
  emulator->PressKey(3);
  // An empty path stops file tracing, so the file is complete before it is read.
  ASSERT_TRUE(emulator->SetTraceFile(""));
  std::ifstream in(path);
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  // PressKey(3) sends the consumer report 03 03 05, which is report id 3 followed by the code
  // 0x0503 in low-byte-first order.
  EXPECT_EQ(line, "in " + emulator->PathOf(Port::KeyboardCable, CollectionRole::Consumer) + " 03 03 05");
  EXPECT_TRUE(emulator->TraceLines().empty());
  std::filesystem::remove(path);
}

// Readers, writers and the controlling thread at once (run under ThreadSanitizer).
TEST_F(EmuFixture, ConcurrentExchangesNotificationsAndControlsStayConsistent) {
  emulator->PlugAll();
  // Bounds the trace so the last check can show concurrent appends never exceed it.
  emulator->SetTraceCapacity(1000);
  std::atomic<bool> stop{false};
  std::atomic<int> mismatches{0};
  // Each exchanger makes 300 request and answer rounds on its own command link. A failed write, a
  // short read or an answer whose byte 3 is not the sent code counts as a mismatch.
  auto exchanger = [&](Port port, uint8_t code) {
    auto link = OpenRole(port, CollectionRole::Command);
    for (int i = 0; i < 300; ++i) {
      const Report request = MakeRequest(code, 1, 0);
      if (link->Write(request.data(), request.size(), 1000) != 64) {
        ++mismatches;
        continue;
      }
      Report answer{};
      if (link->Read(answer.data(), answer.size(), 1000) != 64 || answer[3] != code) ++mismatches;
    }
  };
  // Keeps a consumer read pending, in 5 ms slices, for the whole run, so notifications land while
  // exchanges and control calls are in flight.
  std::thread listener([&] {
    auto consumer = OpenRole(Port::KeyboardCable, CollectionRole::Consumer);
    uint8_t report[8];
    while (!stop) consumer->Read(report, sizeof report, 5);
    consumer->Cancel();
  });
  // The control side: key notifications, memory and trace snapshots, and headset latency toggled
  // between 0 and 1 ms.
  std::thread notifier([&] {
    // stop is only set after this thread is joined, so in practice it runs all 300 rounds.
    for (int i = 0; i < 300 && !stop; ++i) {
      emulator->PressKey(static_cast<uint8_t>(i));
      emulator->Memory(Device::Keyboard, "config");
      emulator->TraceLines();
      emulator->SetLatency(Port::Headset, i % 2);
    }
  });
  std::thread a(exchanger, Port::KeyboardCable, 0x05);
  std::thread b(exchanger, Port::MouseReceiver, 0x05);
  std::thread c(exchanger, Port::Headset, 0x1A);
  a.join();
  b.join();
  c.join();
  notifier.join();
  // Set only after every other thread is done, so the listener stays active until the end.
  stop = true;
  listener.join();
  EXPECT_EQ(mismatches.load(), 0);
  // The trace capacity set above must still hold after all threads appended to it.
  EXPECT_LE(emulator->TraceLines().size(), 1000u);
}

}  // namespace
}  // namespace emu::test
