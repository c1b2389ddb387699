#pragma once
// The device emulator: the plugged ports with their HID collections, one
// firmware model per device, the controls tests and demos use (plugging,
// wireless link, latency, faults, notifications), device memory, the state
// file and the report trace. Every method is thread-safe. Create it with
// Create() and hand MakeBackend() to platform::hid::SetBackend.
#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <json/value.h>

#include "emu/CommandReport.h"
#include "emu/Fault.h"
#include "emu/Firmware.h"
#include "emu/HidCollection.h"
#include "emu/Port.h"
#include "emu/ReportQueue.h"
#include "emu/Trace.h"
#include "platform/hid/HidBackend.h"

namespace emu {

class Emulator : public std::enable_shared_from_this<Emulator> {
 public:
  // Nothing plugged, wireless devices switched on, zero latency.
  static std::shared_ptr<Emulator> Create();
  ~Emulator();
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  // A backend that serves this emulator's collections.
  std::shared_ptr<platform::hid::Backend> MakeBackend();

  // --- plugging and the link -------------------------------------------
  // Unplugging makes every open handle of the port fail (-1) at once.
  void Plug(Port port, bool plugged = true);
  void Unplug(Port port) { Plug(port, false); }
  void PlugAll();
  bool IsPlugged(Port port) const;
  // A wireless device switched off: its receiver answers 0xAA.
  void SetWireless(Device device, bool on);
  bool IsWirelessOn(Device device) const;
  // Delay before an answer or notification of this port can be read.
  void SetLatency(Port port, int milliseconds);
  // Opening any collection of the port fails with PermissionDenied.
  void SetOpenDenied(Port port, bool denied);

  // --- faults and injected traffic -------------------------------------
  // Applies to the next `count` command reports written to the port (count < 0: until cleared);
  // with a code, only to reports of that command, so the device's own polling cannot take it.
  void InjectFault(Port port, Fault fault, int count = 1, std::optional<uint8_t> code = std::nullopt);
  void ClearFaults();
  // Queues a raw input report on a collection of the port, as if the device sent it.
  bool InjectInputReport(Port port, CollectionRole role, const std::vector<uint8_t>& report);
  // Sends a notification code on the device's consumer collection: on the
  // cable when plugged, else through the receiver when it is plugged and the
  // device is on. False when no route exists.
  bool Notify(Device device, uint16_t code);
  bool PressKey(uint8_t matrixPosition) { return Notify(Device::Keyboard, 0x0500 | matrixPosition); }
  bool ReleaseKey(uint8_t matrixPosition) { return Notify(Device::Keyboard, 0x0600 | matrixPosition); }
  // A profile switch made on the device: memory first, then 0x10xy (secondValue < 0)
  // or 0x11xy with x = secondValue.
  bool SwitchProfile(Device device, uint8_t profile, int secondValue = -1);

  // --- device memory ---------------------------------------------------
  std::vector<uint8_t> Memory(Device device, const std::string& region) const;
  bool SetMemory(Device device, const std::string& region, size_t offset, const std::vector<uint8_t>& bytes);
  std::vector<std::string> RegionNames(Device device) const;
  void ResetDevice(Device device);
  // The newest `count` complete lighting frames the device received, and its counts.
  struct FrameReport {
    std::vector<FrameHistory::Frame> frames;
    uint64_t complete = 0;
    uint64_t torn = 0;
  };
  FrameReport Frames(Device device, size_t count) const;
  void ClearFrames(Device device);

  // --- state file ------------------------------------------------------
  Json::Value SaveStateJson() const;
  // All or nothing: false leaves the emulator unchanged.
  bool LoadStateJson(const Json::Value& state);
  // Written atomically (temporary file, then rename).
  bool SaveState(const std::string& path) const;
  bool LoadState(const std::string& path);

  // --- trace and received reports --------------------------------------
  std::vector<std::string> TraceLines() const;
  void ClearTrace();
  void SetTraceEnabled(bool enabled);
  void SetTraceCapacity(size_t lines);
  bool SetTraceFile(const std::string& path);
  // Command reports the port's device received (padded to 64 bytes), oldest first.
  std::vector<CommandReport::Bytes> ReceivedReports(Port port) const;
  void ClearReceived();

  // --- paths -----------------------------------------------------------
  // Every collection path of the port, whether plugged or not.
  std::vector<std::string> Paths(Port port) const;
  // The port's collection path of that role; empty when it has none.
  std::string PathOf(Port port, CollectionRole role) const;

  // --- the backend side ------------------------------------------------
  std::vector<std::string> Enumerate() const;
  std::unique_ptr<platform::hid::Connection> Open(const std::string& path, bool read, bool write, bool exclusive,
                                                  platform::hid::OpenStatus* status);
  int Write(int handle, const uint8_t* data, size_t length, bool controlPipe);
  void Close(int handle);

 private:
  using Clock = ReportQueue::Clock;

  struct Handle {
    Port port;
    size_t collection;  // index into the port's collections
    uint64_t generation;
    bool read, write, exclusive;
    std::shared_ptr<ReportQueue> queue;
  };
  struct ArmedFault {
    Fault fault;
    int remaining;
    std::optional<uint8_t> code;
  };
  struct PortState {
    bool plugged = false;
    uint64_t generation = 0;
    int latencyMs = 0;
    bool openDenied = false;
    std::vector<ArmedFault> faults;
    std::deque<CommandReport::Bytes> received;
    CommandReport::Bytes lastAnswer{};
    bool hasLastAnswer = false;
  };

  Emulator();
  static std::unique_ptr<Firmware> MakeFirmware(Device device);
  static const std::vector<HidCollection>& CollectionsOf(Port port);
  static std::string MakePath(Port port, const HidCollection& collection);

  Firmware& FirmwareOf(Device device) const { return *m_firmware[static_cast<size_t>(device)]; }
  PortState& StateOf(Port port) { return m_ports[static_cast<size_t>(port)]; }
  const PortState& StateOf(Port port) const { return m_ports[static_cast<size_t>(port)]; }
  void PlugLocked(Port port, bool plugged);
  bool TakeFault(Port port, uint8_t code, Fault* fault);
  std::vector<CommandReport::Bytes> Dispatch(Port port, const CommandReport::Bytes& request, bool hasFault,
                                             Fault fault);
  // False when the port has no collection of that role.
  bool Emit(Port port, CollectionRole role, const uint8_t* data, size_t length);
  bool NotifyLocked(Device device, uint16_t code);

  mutable std::mutex m_mutex;
  std::array<std::unique_ptr<Firmware>, kDeviceCount> m_firmware;
  std::array<PortState, kPortCount> m_ports;
  std::array<bool, kDeviceCount> m_wireless{};
  std::map<int, Handle> m_handles;
  int m_nextHandle = 1;
  Trace m_trace;
};

}  // namespace emu
