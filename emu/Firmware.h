#pragma once
// Base of the firmware models: named memory regions, the commands every device
// answers, and the device state as JSON. Not thread-safe; the Emulator calls it
// under its lock.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <json/value.h>

#include "emu/CommandReport.h"
#include "emu/FrameHistory.h"
#include "emu/Port.h"

namespace emu {

class Firmware {
 public:
  using Bytes = CommandReport::Bytes;

  virtual ~Firmware() = default;
  Firmware(const Firmware&) = delete;
  Firmware& operator=(const Firmware&) = delete;

  Device GetDevice() const { return m_device; }

  // Runs one command report (checksum already placed by the host) and fills the
  // answer: report id, echo, length and offset, status, payload.
  void Handle(const Bytes& request, Bytes& answer);
  // Output reports other than the command report (the headset's light reports).
  virtual bool HandleOutputReport(const uint8_t* data, size_t length);
  // The cable carries power: the status record's charge state follows it.
  virtual void SetCablePowered(bool powered);
  // A profile switch made on the device itself; secondValue < 0 leaves the
  // second-level value alone.
  virtual void SwitchProfile(uint8_t profile, int secondValue);

  std::vector<std::string> RegionNames() const;
  bool HasRegion(const std::string& name) const;
  std::vector<uint8_t> Memory(const std::string& name) const;
  // Overwrites bytes of a region; false (nothing changed) when out of range.
  bool SetMemory(const std::string& name, size_t offset, const std::vector<uint8_t>& bytes);
  // Back to the factory state.
  void Reset();

  // {"region": "hex", ...}
  Json::Value SaveJson() const;
  // All or nothing: false when a region is unknown, not hexadecimal or of the wrong size.
  bool LoadJson(const Json::Value& value);

  // Lighting frames received (keyboards only); null for other models.
  virtual FrameHistory* Frames() { return nullptr; }

  int ProfileCount() const { return m_profileCount; }
  size_t ProfileStride() const { return m_profileStride; }

 protected:
  struct Region {
    std::vector<uint8_t> bytes;
    size_t capacity = 0;   // addressable size
    bool growable = false; // grows on write up to the capacity (large screen memory)
  };

  Firmware(Device device, int profileCount, size_t profileStride, std::vector<uint8_t> effectCodes,
           bool keepModeCode);

  // Fills every region with its factory contents.
  virtual void Factory() = 0;
  // Device-specific commands; returns the status byte. The default answers the
  // commands every model knows and refuses the rest.
  virtual uint8_t Execute(uint8_t code, const Bytes& request, Bytes& answer);

  void AddRegion(const std::string& name, size_t size, bool growable = false);
  std::vector<uint8_t>& Bytes_(const std::string& name);
  // Copies request-length bytes of a region into the answer payload; limit caps
  // the addressable part of the region.
  uint8_t ReadRegion(const std::string& name, uint32_t offset, const Bytes& request, Bytes& answer, size_t limit);
  uint8_t WriteRegion(const std::string& name, uint32_t offset, const Bytes& request, size_t limit);
  uint8_t WriteConfig(uint32_t offset, const Bytes& request);
  bool IsEffectCode(uint8_t code) const;

  std::map<std::string, Region> m_regions;

 private:
  Device m_device;
  int m_profileCount;
  size_t m_profileStride;
  std::vector<uint8_t> m_effectCodes;
  bool m_keepModeCode;  // effect code 0xFE leaves the stored mode
};

}  // namespace emu
