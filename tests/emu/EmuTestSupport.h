#pragma once
// Raw command reports and a fixture that talks to the emulator through the
// platform::hid seam only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "emu/Emulator.h"
#include "platform/hid/HidBackend.h"

namespace emu::test {

using Report = std::array<uint8_t, 64>;

// A sealed 64-byte request: id 4, checksum over bytes 3..63.
inline Report MakeRequest(uint8_t code, uint8_t length = 0, uint32_t offset = 0,
                          const std::vector<uint8_t>& payload = {}) {
  Report r{};
  r[0] = 0x04;
  r[3] = code;
  r[4] = length;
  r[5] = static_cast<uint8_t>(offset & 0xFF);
  r[6] = static_cast<uint8_t>((offset >> 8) & 0xFF);
  r[7] = static_cast<uint8_t>((offset >> 16) & 0xFF);
  for (size_t i = 0; i < payload.size() && i < 56; ++i) r[8 + i] = payload[i];
  uint16_t sum = 0;
  for (size_t i = 3; i < 64; ++i) sum = static_cast<uint16_t>(sum + r[i]);
  r[1] = static_cast<uint8_t>(sum & 0xFF);
  r[2] = static_cast<uint8_t>(sum >> 8);
  return r;
}

class EmuFixture : public ::testing::Test {
 public:
  void SetUp() override {
    emulator = Emulator::Create();
    backend = emulator->MakeBackend();
  }

  std::unique_ptr<platform::hid::Connection> OpenRole(Port port, CollectionRole role) {
    platform::hid::OpenStatus status = platform::hid::OpenStatus::Failed;
    auto c = backend->Open(emulator->PathOf(port, role), true, true, false, &status);
    EXPECT_EQ(status, platform::hid::OpenStatus::Ok);
    return c;
  }
  std::unique_ptr<platform::hid::Connection> OpenCommand(Port port) {
    emulator->Plug(port);
    return OpenRole(port, CollectionRole::Command);
  }

  // Writes the request and reads one answer; the answer is zero when none came.
  Report Exchange(platform::hid::Connection& c, const Report& request, int timeoutMs = 1000) {
    EXPECT_EQ(c.Write(request.data(), request.size(), 1000), 64);
    Report answer{};
    EXPECT_EQ(c.Read(answer.data(), answer.size(), timeoutMs), 64);
    return answer;
  }

  std::shared_ptr<Emulator> emulator;
  std::shared_ptr<platform::hid::Backend> backend;
};

}  // namespace emu::test
