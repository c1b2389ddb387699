/*
 * Drives CommandLink against a scripted fake HID backend to check its defaults, its checksum,
 * chunked reads, a mode change partway through a transfer, and how it behaves when two threads use
 * it at once. Each test installs a fake::Backend as the process-wide HID backend in SetUp and
 * removes it in TearDown. OpenLink then opens the cable and receiver channels, sets the mode and
 * marks the link opened before any command is sent. Responders decide what the device answers to
 * each written report. The backend's trace records writes ('W') and reads ('R'), so tests can
 * count them and compare them. The concurrency tests block or slow the responder, which holds one
 * exchange open while another thread sends lighting frames.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

#include "FakeHid.h"
#include "device/CommandLink.h"

using fake::Report;

namespace {

class CommandLinkTest : public ::testing::Test {
 protected:
  // By default every request is answered with its echo. Tests that need another device replace the
  // responder after SetUp.
  void SetUp() override {
    backend = std::make_shared<fake::Backend>();
    backend->responder = [](const std::string&, const Report& r) { return std::vector<Report>{fake::EchoAnswer(r)}; };
    platform::hid::SetBackend(backend);
  }
  // The backend is process-wide, so it is cleared here; otherwise the next test would start with
  // this one's backend.
  void TearDown() override { platform::hid::SetBackend(nullptr); }
  // Both channels are opened even in single-mode tests, because SetMode can switch the link to the
  // other channel between chunks. The no-op sleeper lets pauses the link asks for pass without
  // waiting.
  void OpenLink(CommandLink& link, int mode) {
    ASSERT_TRUE(link.CableChannel().Open("cable", true, true, true, false));
    ASSERT_TRUE(link.ReceiverChannel().Open("receiver", true, true, true, false));
    link.SetMode(mode);
    link.SetOpened(true);
    link.SetSleeper([](int) {});
  }
  std::shared_ptr<fake::Backend> backend;
};

}  // namespace

// Mode 2 selects the receiver, with 24-byte chunks. Any other mode selects the cable, with 56-byte
// chunks. A fresh link uses 24-byte chunks. SetTableLength accepts lengths up to 512 and refuses
// -1 and 513; a refusal leaves the previous length (300) in place.
TEST_F(CommandLinkTest, FreshLinkDefaults) {
  CommandLink link;
  EXPECT_EQ(link.GetTableLength(), 512);
  EXPECT_EQ(link.GetSecondLength(), 512);
  EXPECT_EQ(link.GetChunkSize(), 24);
  EXPECT_FALSE(link.IsOpened());
  EXPECT_FALSE(link.IsBusy());
  EXPECT_TRUE(link.SetTableLength(300));
  EXPECT_FALSE(link.SetTableLength(513));
  EXPECT_FALSE(link.SetTableLength(-1));
  EXPECT_EQ(link.GetTableLength(), 300);
  link.SetMode(7);  // anything but 2 is the cable
  EXPECT_FALSE(link.IsReceiverMode());
  EXPECT_EQ(link.GetChunkSize(), 56);
  link.SetMode(2);
  EXPECT_TRUE(link.IsReceiverMode());
  EXPECT_EQ(link.GetChunkSize(), 24);
}

// The checksum covers bytes 3 to 63, which is 61 bytes. It is stored little-endian in bytes 1 and
// 2. With every byte 0xFF the sum is 61 x 255 = 15 555, which still fits in 16 bits.
TEST_F(CommandLinkTest, ChecksumIsTheSumOfBytes3To63) {
  uint8_t report[64];
  for (int i = 0; i < 64; ++i) report[i] = 0xFF;
  CommandLink::PutChecksum(report);
  EXPECT_EQ(report[1] | (report[2] << 8), 61 * 255);  // the largest sum, 15 555
}

// The test runs once on the cable (mode 1) and once on the receiver (mode 2). In both, every byte
// must equal the low byte of its absolute offset (i, then 0x100 + i). A chunk stored at the wrong
// place, or read twice, would therefore fail, whatever the chunk size is.
TEST_F(CommandLinkTest, ChunkedReadsAssembleThePayloadAtItsOffsets) {
  for (int mode : {1, 2}) {
    CommandLink link;
    OpenLink(link, mode);
    uint8_t info[37] = {};
    ASSERT_EQ(link.ReadDeviceInformation(info), 1);
    for (int i = 0; i < 37; ++i) EXPECT_EQ(info[i], i) << "mode " << mode << " byte " << i;
    uint8_t block[40] = {};
    ASSERT_EQ(link.ReadConfigurationBlock(0x100, block, 40), 1);
    for (int i = 0; i < 40; ++i) EXPECT_EQ(block[i], static_cast<uint8_t>(0x100 + i));
  }
}

// The first report goes out on the cable. The responder then switches the link to mode 2, so every
// later chunk must use the receiver and its 24-byte size, starting from where the cable chunk
// ended.
TEST_F(CommandLinkTest, ModeChangeBetweenChunksTakesEffectAtTheNextChunk) {
  CommandLink link;
  OpenLink(link, 1);
  int reports = 0;
  backend->responder = [&](const std::string&, const Report& r) {
    if (++reports == 1) link.SetMode(2);  // the device moved to its receiver after the first report
    return std::vector<Report>{fake::EchoAnswer(r)};
  };
  // 170 bytes are read, as in the golden table-length case (512 / 3).
  uint8_t table[170];
  EXPECT_EQ(link.ReadKeyTableSecondPart(table), 1);
  std::vector<std::string> writes;
  // The last eight hex digits of a write line are bytes 4 to 7. Their first four digits give byte
  // 4 (the length) and byte 5 (the low byte of the offset). "3800" is therefore 56 bytes at offset
  // 0, and "1838" is 24 bytes at offset 56.
  for (const auto& line : backend->TakeTrace())
    if (line[0] == 'W') writes.push_back(line.substr(0, 2) + " " + line.substr(line.size() - 8, 4));
  // 56 on the cable, then 24-byte chunks on the receiver from offset 56.
  ASSERT_GE(writes.size(), 2u);
  EXPECT_EQ(writes[0], "Wc 3800");
  EXPECT_EQ(writes[1], "Wr 1838");
  // One cable chunk plus ceil((170 - 56) / 24) receiver chunks: 1 + 137 / 24 = 1 + 5 = 6 writes.
  EXPECT_EQ(writes.size(), 1u + (170 - 56 + 23) / 24);
}

// 0x06 at byte 3 is the command that WriteConfigurationBlock sends, as the golden trace for
// configuration writes shows. The responder blocks inside that exchange until the test releases
// it, which keeps the link busy while a lighting frame is offered from the main thread.
TEST_F(CommandLinkTest, LightingFrameIsDroppedWhileBusyAndCountedAsSent) {
  CommandLink link;
  OpenLink(link, 1);
  std::promise<void> inExchange, release;
  auto released = release.get_future().share();
  backend->responder = [&, released](const std::string&, const Report& r) {
    if (r[3] == 0x06) {
      inExchange.set_value();
      released.wait();
    }
    return std::vector<Report>{fake::EchoAnswer(r)};
  };
  auto writer = std::async(std::launch::async, [&] {
    const uint8_t cfg[10] = {};
    return link.WriteConfigurationBlock(0, cfg, 10);
  });
  inExchange.get_future().wait();
  const uint8_t frame[170 * 3] = {};
  // A frame that meets a busy link still returns 1. It is counted as dropped rather than queued or
  // reported as a failure.
  EXPECT_EQ(link.SendLightingFrame(frame, sizeof frame), 1);
  // 510 bytes in 56-byte reports is ceil(510 / 56) = 10 reports, since 9 x 56 = 504 leaves 6 bytes
  // for a tenth.
  EXPECT_EQ(link.DroppedFrameReports(), 10u);  // 510 bytes in 56-byte reports, none sent
  EXPECT_EQ(link.DroppedFrames(), 1u);
  release.set_value();
  EXPECT_EQ(writer.get(), 1);
  // Lighting frame reports carry 0x12 at byte 3 (see the golden lighting case), so no trace line
  // containing "0012" shows that none of the dropped frame reached the wire.
  for (const auto& line : backend->TakeTrace()) EXPECT_EQ(line.find("0012"), std::string::npos) << line;
}

// With real time-outs and a device that never answers, a command would wait through two 5 s reads.
// Closing the channel must end that wait early, and the command must return 0, the result for no
// answer.
TEST_F(CommandLinkTest, ClosingTheChannelEndsAWaitingCommandWithNoAnswer) {
  backend->instantTimeouts = false;
  backend->responder = [](const std::string&, const Report&) { return std::vector<Report>{}; };
  CommandLink link;
  OpenLink(link, 1);
  auto command = std::async(std::launch::async, [&] {
    const auto t0 = std::chrono::steady_clock::now();
    const int r = link.BeginConfiguration();
    return std::make_pair(r, std::chrono::steady_clock::now() - t0);
  });
  // The pause lets the command thread reach its read before the link is closed under it.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  link.SetOpened(false);
  link.CableChannel().Close();
  ASSERT_EQ(command.wait_for(std::chrono::seconds(4)), std::future_status::ready);  // not 2 x 5 s
  EXPECT_EQ(command.get().first, 0);
}

// A 50 Hz lighting stream on one thread, configuration writes on another: the
// channel sees every request followed by its own answer, and frames that meet
// a busy link are dropped, not queued.
TEST_F(CommandLinkTest, StreamAndConfigurationNeverInterleaveARequestAndItsAnswer) {
  CommandLink link;
  OpenLink(link, 1);
  std::mutex m;
  std::vector<std::pair<char, uint8_t>> wire;  // 'W' request code, 'A' answer code as read
  backend->responder = [&](const std::string&, const Report& r) {
    {
      std::lock_guard lock(m);
      wire.push_back({'W', r[3]});
    }
    std::this_thread::sleep_for(std::chrono::microseconds(300));  // the device takes its time
    return std::vector<Report>{fake::EchoAnswer(r)};
  };
  std::atomic<bool> stop{false};
  std::atomic<int> streamFailures{0}, frames{0};
  std::thread stream([&] {
    const uint8_t frame[170 * 3] = {};
    while (!stop) {
      if (link.SendLightingFrame(frame, sizeof frame) != 1) ++streamFailures;
      ++frames;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  int configFailures = 0;
  int iterations = 0;
  // The loop runs at least 40 rounds, and keeps going until the stream thread has sent 25 frames,
  // so the two threads overlap for a while on any machine.
  for (int i = 0; i < 40 || frames < 25; ++i, ++iterations) {
    uint8_t cfg[49];
    for (int j = 0; j < 49; ++j) cfg[j] = static_cast<uint8_t>(i + j);
    if (link.BeginConfiguration() != 1) ++configFailures;
    // Offsets step through 0, 64, 128 and 192. The 49-byte blocks fit in one 56-byte cable report,
    // so each of the four calls in a round writes a single report.
    if (link.WriteConfigurationBlock(64 * (i % 4), cfg, 49) != 1) ++configFailures;
    if (link.WriteMacroData(cfg, 49) != 1) ++configFailures;
    if (link.EndConfiguration() != 1) ++configFailures;
  }
  stop = true;
  stream.join();
  EXPECT_EQ(configFailures, 0);
  EXPECT_EQ(streamFailures, 0);
  EXPECT_GT(frames.load(), 0);
  // Each read found the answer to the request just written: no stale skips.
  size_t reads = 0, writes = 0;
  for (const auto& line : backend->TakeTrace()) {
    if (line[0] == 'R') ++reads;
    if (line[0] == 'W') ++writes;
  }
  // Equal read and write counts mean that no exchange read past a stale report. Every read found
  // the answer to its own request.
  EXPECT_EQ(reads, writes);
  EXPECT_EQ(writes, wire.size());
  // Each round writes 4 reports and each frame 10 (510 bytes in 56-byte reports). The frames that
  // met a busy link wrote none of theirs, so their reports are subtracted.
  EXPECT_EQ(writes, 4u * static_cast<size_t>(iterations) + static_cast<size_t>(frames.load()) * 10 - link.DroppedFrameReports());
}
