// The lighting thread pair on the emulated keyboard: what the stream sends,
// when it sends, and that no frame arrives torn.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "device/CommandLink.h"
#include "emu/Emulator.h"
#include "emu/KeyboardFirmware.h"
#include "keyboard/KeyboardLighting.h"
#include "platform/hid/HidBackend.h"

namespace {

using keyboard::KeyboardLighting;

// Each test gets a fresh emulator with the keyboard plugged on its cable and the HID backend
// routed to it. The link is opened on the command collection, and the key-to-LED maps come from
// the emulator's own "keys" and "leds" memory, so expectations read the same mapping the firmware
// holds.
class KeyboardLightingOnEmulator : public ::testing::Test {
 protected:
  void SetUp() override {
    emulator = emu::Emulator::Create();
    emulator->Plug(emu::Port::KeyboardCable);
    platform::hid::SetBackend(emulator->MakeBackend());
    // A failed ASSERT here ends SetUp at once, and the test body is skipped.
    ASSERT_TRUE(link.CableChannel().Open(emulator->PathOf(emu::Port::KeyboardCable, emu::CollectionRole::Command), true,
                                         true, true, false));
    // The sleeper is replaced with one that returns at once, so link waits cost no real time.
    link.SetSleeper([](int) {});
    link.SetMode(1);
    link.SetOpened(true);
    const auto keys = emulator->Memory(emu::Device::Keyboard, "keys");
    const auto leds = emulator->Memory(emu::Device::Keyboard, "leds");
    maps.Build(keys.data(), leds.data(), kN);
    lighting.SetKeyMaps(maps, kN);
  }
  void TearDown() override {
    // The lighting threads are stopped before the channel closes, so neither can send on a closed
    // channel.
    lighting.Stop();
    link.CableChannel().Close();
    // The backend is cleared so the next test installs its own.
    platform::hid::SetBackend(nullptr);
  }
  // Builds a LightInfo for a mode with brightness level `light` (default 5) and speed 4.
  device::LightInfo Mode(uint8_t mode, uint8_t light = 5) {
    device::LightInfo info;
    info.SelectItem = mode;
    info.Light = light;
    info.Speed = 4;
    return info;
  }

  static constexpr int kN = emu::KeyboardFirmware::kMatrixSize;
  std::shared_ptr<emu::Emulator> emulator;
  CommandLink link;
  std::mutex lightLock;
  // This is read through the lambda handed to the lighting object. OtherModesSendNothing sets it
  // to false to show that sending is then skipped.
  bool controlled = true;
  keyboard::KeyMaps maps;
  // It is declared after link, lightLock, controlled and maps, so it is constructed after them and
  // destroyed before them.
  KeyboardLighting lighting{link, lightLock, [this] { return controlled; }};
};

TEST_F(KeyboardLightingOnEmulator, ScreenFollowSendsTheColourTimesTheBrightnessAtEveryLitSlot) {
  uint32_t tick = 0;
  // A manual clock: the first function advances tick by 16 and returns it, and the second only
  // reads it. This makes PassOnce deterministic.
  lighting.SetClock({[&] { return tick += 16; }, [&] { return tick; }});
  lighting.Apply(Mode(22, 3), {}, 0, true, nullptr);
  lighting.SetScreenColour({200, 100, 40});
  ASSERT_TRUE(lighting.PassOnce());
  ASSERT_EQ(lighting.SendLedFrame(), CommandLink::kSuccess);
  // The report lists captured frames. Exactly one frame must have reached the keyboard.
  const auto report = emulator->Frames(emu::Device::Keyboard, 5);
  ASSERT_EQ(report.frames.size(), 1u);
  const auto& frame = report.frames[0].bytes;
  ASSERT_EQ(frame.size(), 3u * kN);
  // Escape (key 0) lights slot 0; brightness level 3 is 153.
  EXPECT_EQ(frame[0], 200 * 153 / 256);
  EXPECT_EQ(frame[1], 100 * 153 / 256);
  EXPECT_EQ(frame[2], 40 * 153 / 256);
  // Slots no key lights stay dark.
  for (int k = 0; k < keyboard::KeyMaps::kSize; ++k) {
    const uint8_t s = maps.LedOf(k);
    if (s != keyboard::KeyMaps::kNone) {
      EXPECT_EQ(frame[3 * s], 200 * 153 / 256) << k;
    }
  }
}

// Both calls return success, yet no frame is sent. The first fails because mode 3 does not stream;
// the second fails because mode 22 is set while controlled is false.
TEST_F(KeyboardLightingOnEmulator, OtherModesSendNothing) {
  lighting.Apply(Mode(3), {}, 0, true, nullptr);
  EXPECT_EQ(lighting.SendLedFrame(), CommandLink::kSuccess);
  controlled = false;
  lighting.Apply(Mode(22), {}, 0, true, nullptr);
  EXPECT_EQ(lighting.SendLedFrame(), CommandLink::kSuccess);
  EXPECT_EQ(emulator->Frames(emu::Device::Keyboard, 5).complete, 0u);
  EXPECT_EQ(lighting.FramesSent(), 0u);
}

TEST_F(KeyboardLightingOnEmulator, StreamRunsAboutFiftyFramesASecondOnlyInStreamingModes) {
  // Mode 21 streams. The test runs in real time for one second.
  lighting.Apply(Mode(21), {}, 0, true, nullptr);
  lighting.Start();
  std::this_thread::sleep_for(std::chrono::milliseconds(1000));
  // Switching to mode 3 while running halts the stream. The 60 ms wait lets a frame already in
  // flight finish before afterStop is sampled.
  lighting.Apply(Mode(3), {}, 0, true, nullptr);
  std::this_thread::sleep_for(std::chrono::milliseconds(60));
  const uint64_t afterStop = emulator->Frames(emu::Device::Keyboard, 0).complete;
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  const auto report = emulator->Frames(emu::Device::Keyboard, 512);
  // Generous bounds: the figure itself is measured in bench/.
  EXPECT_GT(report.complete, 25u);
  EXPECT_LT(report.complete, 60u);
  // A torn frame is one that arrived only in part. The count must be zero.
  EXPECT_EQ(report.torn, 0u);
  EXPECT_EQ(report.complete, afterStop) << "mode 3 streams nothing";
  lighting.Stop();
  EXPECT_FALSE(lighting.IsRunning());
}

TEST_F(KeyboardLightingOnEmulator, StopEndsBothThreadsPromptlyWhateverTheMode) {
  // The loop covers one non-streaming mode and one streaming mode. Start is called again after the
  // previous Stop, so the same object must restart its threads.
  for (uint8_t mode : {3, 21}) {
    lighting.Apply(Mode(mode), {}, 0, true, nullptr);
    lighting.Start();
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto t0 = std::chrono::steady_clock::now();
    lighting.Stop();
    EXPECT_FALSE(lighting.IsRunning());
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::milliseconds(900)) << int{mode};
  }
}

// TakeSnapshot returns true only when the colours differ from those behind `generation`, and it
// then updates `generation`.
TEST_F(KeyboardLightingOnEmulator, SnapshotsAreHandedOutOnlyWhenTheColoursChanged) {
  uint32_t tick = 0;
  lighting.SetClock({[&] { return tick += 16; }, [&] { return tick; }});
  lighting.Apply(Mode(1), {}, 0, true, nullptr);
  keyboard::LightingEngine::Leds out{};
  uint64_t generation = 0;
  // Several 16-tick passes let the static mode's generator run at least once before the first
  // snapshot.
  for (int i = 0; i < 5; ++i) lighting.PassOnce();
  EXPECT_TRUE(lighting.TakeSnapshot(out, generation));
  for (int i = 0; i < 20; ++i) lighting.PassOnce();  // a static mode repeats the same colours
  // `generation` now matches the unchanged colours, so nothing new is handed out.
  EXPECT_FALSE(lighting.TakeSnapshot(out, generation));
}

}  // namespace
