#pragma once
// The command link on the emulated keyboard's cable, for the record and upload tests.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "device/CommandLink.h"
#include "emu/Emulator.h"
#include "platform/hid/HidBackend.h"

namespace recordtest {

class KeyboardOnEmulator : public ::testing::Test {
 protected:
  void SetUp() override {
    emulator = emu::Emulator::Create();
    emulator->Plug(emu::Port::KeyboardCable);
    platform::hid::SetBackend(emulator->MakeBackend());
    ASSERT_TRUE(link.CableChannel().Open(emulator->PathOf(emu::Port::KeyboardCable, emu::CollectionRole::Command), true,
                                         true, true, false));
    link.SetMode(1);
    link.SetSleeper([](int) {});
    link.SetOpened(true);
  }
  void TearDown() override {
    link.CableChannel().Close();
    link.ReceiverChannel().Close();
    platform::hid::SetBackend(nullptr);
  }

  // Each report the keyboard received as "code length@offset" in hex code, decimal numbers.
  std::vector<std::string> Sent(emu::Port port = emu::Port::KeyboardCable) const {
    std::vector<std::string> out;
    for (const auto& r : emulator->ReceivedReports(port)) {
      char text[32];
      std::snprintf(text, sizeof text, "%02X %d@%d", r[3], r[4], r[5] | r[6] << 8);
      out.emplace_back(text);
    }
    return out;
  }
  // Payloads of the received reports with this code, joined.
  std::vector<uint8_t> Payload(uint8_t code) const {
    std::vector<uint8_t> out;
    for (const auto& r : emulator->ReceivedReports(emu::Port::KeyboardCable))
      if (r[3] == code) out.insert(out.end(), r.begin() + 8, r.begin() + 8 + r[4]);
    return out;
  }
  std::vector<uint8_t> Memory(const std::string& region) const {
    return emulator->Memory(emu::Device::Keyboard, region);
  }

  std::shared_ptr<emu::Emulator> emulator;
  CommandLink link;
};

// "XX n@o" for chunks of `total` bytes at `base`, `chunk` bytes each.
inline std::vector<std::string> Chunks(const char* code, int total, int base = 0, int chunk = 56) {
  std::vector<std::string> out;
  for (int at = 0; at < total; at += chunk) {
    char text[32];
    std::snprintf(text, sizeof text, "%s %d@%d", code, std::min(chunk, total - at), base + at);
    out.emplace_back(text);
  }
  return out;
}

inline std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace recordtest
