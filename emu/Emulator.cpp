/*
 * Simulates the HID ports of several devices. The backend enumerates and opens collection paths,
 * and each open handle gets its own report queue. A command report written to a command collection
 * is logged, passed through any armed fault, answered by the device's firmware model or by the
 * receiver itself, and emitted back as input. Replugging bumps a port's generation, which orphans
 * every handle opened before. Most public methods take m_mutex and call private helpers that
 * assume it is held. The state file round-trips plugging, wireless switches and each firmware's
 * JSON, and loading is all-or-nothing.
 */
#include "emu/Emulator.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <json/reader.h>
#include <json/writer.h>

#include "emu/EmulatorBackend.h"
#include "emu/EmulatorConnection.h"
#include "emu/HeadsetFirmware.h"
#include "emu/KeyboardFirmware.h"
#include "emu/MouseFirmware.h"
#include "emu/MousepadFirmware.h"
#include "emu/ReportDescriptors.h"

namespace emu {

namespace {

// Write drops the oldest received report once 4096 are held per port.
constexpr size_t kReceivedCapacity = 4096;
// LoadStateJson refuses any file whose format text or integer version differs from these.
constexpr char kStateFormat[] = "corvane-emulator-state";
constexpr int kStateVersion = 1;

// Casting through unsigned char keeps std::tolower defined for bytes above 127.
std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// Only the id and code are set, so the status is 0 (kStatusOk); callers that change more bytes
// must Seal again.
CommandReport::Bytes SealedAnswer(uint8_t code) {
  CommandReport::Bytes a{};
  a[CommandReport::kId] = CommandReport::kReportId;
  a[CommandReport::kCode] = code;
  CommandReport::Seal(a);
  return a;
}

}  // namespace

// The constructor is private, so every instance lives in a shared_ptr, as shared_from_this in
// MakeBackend and Open requires.
std::shared_ptr<Emulator> Emulator::Create() { return std::shared_ptr<Emulator>(new Emulator()); }

Emulator::Emulator() {
  // Ports stay unplugged here, since PortState defaults plugged to false.
  for (int d = 0; d < kDeviceCount; ++d) {
    m_firmware[static_cast<size_t>(d)] = MakeFirmware(static_cast<Device>(d));
    m_wireless[static_cast<size_t>(d)] = true;
  }
}

Emulator::~Emulator() = default;

// Called at construction and by LoadStateJson to build throwaway models for validation.
std::unique_ptr<Firmware> Emulator::MakeFirmware(Device device) {
  switch (device) {
    case Device::Keyboard: return std::make_unique<KeyboardFirmware>();
    case Device::Mouse: return std::make_unique<MouseFirmware>();
    case Device::Mousepad: return std::make_unique<MousepadFirmware>();
    case Device::Headset: return std::make_unique<HeadsetFirmware>();
  }
  return nullptr;
}

std::shared_ptr<platform::hid::Backend> Emulator::MakeBackend() {
  return std::make_shared<EmulatorBackend>(shared_from_this());
}

const std::vector<HidCollection>& Emulator::CollectionsOf(Port port) {
  return ReportDescriptors::Collections(InfoOf(port).layout);
}

// Vendor 0x1234, product 0xab, interface 2, collection 1 gives
// \\?\hid#vid_1234&pid_00ab&mi_02&col01#emu-<name> plus the fixed class suffix; collection 0 omits
// the &col part.
std::string Emulator::MakePath(Port port, const HidCollection& collection) {
  const PortInfo& info = InfoOf(port);
  char ids[64];
  std::snprintf(ids, sizeof ids, "vid_%04x&pid_%04x&mi_%02x", info.vendorId, info.productId,
                collection.interfaceNumber);
  std::string path = "\\\\?\\hid#";
  path += ids;
  if (collection.collectionNumber != 0) {
    char col[16];
    std::snprintf(col, sizeof col, "&col%02x", collection.collectionNumber);
    path += col;
  }
  path += "#emu-";
  path += info.name;
  path += "#{4d1e55b2-f16f-11cf-88cb-001111000030}";
  return path;
}

// --- plugging ---------------------------------------------------------------

void Emulator::PlugLocked(Port port, bool plugged) {
  // Caller holds m_mutex. Repeating the current state is a no-op, so it neither bumps the
  // generation nor cuts handles.
  PortState& state = StateOf(port);
  if (state.plugged == plugged) return;
  state.plugged = plugged;
  // Write, Emit and the sharing check in Open honour only current-generation handles, so a replug
  // never revives old ones.
  ++state.generation;
  const PortInfo& info = InfoOf(port);
  // Only a cable port powers its device; receiver ports leave the firmware's power alone.
  if (!info.receiver) FirmwareOf(info.device).SetCablePowered(plugged);
  if (!plugged) {
    for (auto& [id, handle] : m_handles) {
      // Handles stay in m_handles until closed; marking their queues gone is what lets reads fail
      // at once.
      if (handle.port == port) handle.queue->MarkGone();
    }
  }
}

void Emulator::Plug(Port port, bool plugged) {
  std::lock_guard<std::mutex> lock(m_mutex);
  PlugLocked(port, plugged);
}

void Emulator::PlugAll() {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (const PortInfo& info : kPorts) PlugLocked(info.port, true);
}

bool Emulator::IsPlugged(Port port) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return StateOf(port).plugged;
}

void Emulator::SetWireless(Device device, bool on) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_wireless[static_cast<size_t>(device)] = on;
}

bool Emulator::IsWirelessOn(Device device) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_wireless[static_cast<size_t>(device)];
}

void Emulator::SetLatency(Port port, int milliseconds) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Negative latency is clamped to 0.
  StateOf(port).latencyMs = std::max(0, milliseconds);
}

void Emulator::SetOpenDenied(Port port, bool denied) {
  std::lock_guard<std::mutex> lock(m_mutex);
  StateOf(port).openDenied = denied;
}

// --- faults and injected traffic --------------------------------------------

void Emulator::InjectFault(Port port, Fault fault, int count, std::optional<uint8_t> code) {
  // A count of 0 arms nothing; a negative count stays armed until ClearFaults.
  if (count == 0) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  StateOf(port).faults.push_back(ArmedFault{fault, count, code});
}

void Emulator::ClearFaults() {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (PortState& state : m_ports) state.faults.clear();
}

// Caller holds m_mutex. Takes the first armed fault, in arming order, that has no code or matches
// this one, so a code-less fault can be taken by any command.
bool Emulator::TakeFault(Port port, uint8_t code, Fault* fault) {
  std::vector<ArmedFault>& faults = StateOf(port).faults;
  const auto it =
      std::find_if(faults.begin(), faults.end(), [code](const ArmedFault& f) { return !f.code || *f.code == code; });
  if (it == faults.end()) return false;
  *fault = it->fault;
  // Count 2 serves two writes and is then erased; a negative count never reaches zero, so it keeps
  // firing.
  if (it->remaining > 0 && --it->remaining == 0) faults.erase(it);
  return true;
}

bool Emulator::InjectInputReport(Port port, CollectionRole role, const std::vector<uint8_t>& report) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // Apart from these refusals, false means the port has no collection of that role.
  if (!StateOf(port).plugged || report.empty()) return false;
  return Emit(port, role, report.data(), report.size());
}

// Caller holds m_mutex. The cable wins; the receiver is used only when it exists, is plugged and
// the device's wireless is on.
bool Emulator::NotifyLocked(Device device, uint16_t code) {
  Port port = CablePort(device);
  if (!StateOf(port).plugged) {
    const std::optional<Port> receiver = ReceiverPort(device);
    if (!receiver || !StateOf(*receiver).plugged || !m_wireless[static_cast<size_t>(device)]) return false;
    port = *receiver;
  }
  // Id byte, then the code little-endian: PressKey(0x21) sends code 0x0521 as id, 0x21, 0x05.
  const uint8_t report[3] = {ReportDescriptors::kConsumerReportId, static_cast<uint8_t>(code & 0xFF),
                             static_cast<uint8_t>(code >> 8)};
  return Emit(port, CollectionRole::Consumer, report, sizeof report);
}

bool Emulator::Notify(Device device, uint16_t code) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return NotifyLocked(device, code);
}

bool Emulator::SwitchProfile(Device device, uint8_t profile, int secondValue) {
  std::lock_guard<std::mutex> lock(m_mutex);
  Firmware& firmware = FirmwareOf(device);
  // Both values must fit the 4-bit fields of the code.
  if (profile >= firmware.ProfileCount() || profile > 0x0F || secondValue > 0x0F) return false;
  firmware.SwitchProfile(profile, secondValue);
  // Profile 2 alone gives 0x1002; profile 2 with secondValue 3 gives 0x1100 | 0x30 | 2 = 0x1132.
  const uint16_t code = secondValue < 0 ? static_cast<uint16_t>(0x1000 | profile)
                                        : static_cast<uint16_t>(0x1100 | secondValue << 4 | profile);
  return NotifyLocked(device, code);
}

// --- device memory ----------------------------------------------------------

std::vector<uint8_t> Emulator::Memory(Device device, const std::string& region) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return FirmwareOf(device).Memory(region);
}

bool Emulator::SetMemory(Device device, const std::string& region, size_t offset, const std::vector<uint8_t>& bytes) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return FirmwareOf(device).SetMemory(region, offset, bytes);
}

Emulator::FrameReport Emulator::Frames(Device device, size_t count) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  FrameReport report;
  // A device without a frame history returns null here, leaving an empty report with zero counts.
  if (FrameHistory* h = FirmwareOf(device).Frames()) {
    report.frames = h->Last(count);
    report.complete = h->Complete();
    report.torn = h->Torn();
  }
  return report;
}

void Emulator::ClearFrames(Device device) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (FrameHistory* h = FirmwareOf(device).Frames()) h->Clear();
}

std::vector<std::string> Emulator::RegionNames(Device device) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return FirmwareOf(device).RegionNames();
}

void Emulator::ResetDevice(Device device) {
  std::lock_guard<std::mutex> lock(m_mutex);
  Firmware& firmware = FirmwareOf(device);
  firmware.Reset();
  // Only the cable port's plug state counts, matching PlugLocked, where receiver ports never power
  // the firmware.
  firmware.SetCablePowered(StateOf(CablePort(device)).plugged);
}

// --- state file -------------------------------------------------------------

Json::Value Emulator::SaveStateJson() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  Json::Value state(Json::objectValue);
  state["format"] = kStateFormat;
  state["version"] = kStateVersion;
  for (const PortInfo& info : kPorts) state["plugged"][info.name] = StateOf(info.port).plugged;
  for (int d = 0; d < kDeviceCount; ++d) {
    const Device device = static_cast<Device>(d);
    // Wireless is saved only for devices with a receiver port, the same rule LoadStateJson
    // enforces.
    if (ReceiverPort(device)) state["wireless"][DeviceName(device)] = m_wireless[static_cast<size_t>(d)];
    state["devices"][DeviceName(device)] = FirmwareOf(device).SaveJson();
  }
  return state;
}

bool Emulator::LoadStateJson(const Json::Value& state) {
  if (!state.isObject() || state["format"] != kStateFormat || !state["version"].isInt() ||
      state["version"].asInt() != kStateVersion) {
    return false;
  }
  const Json::Value& plugged = state["plugged"];
  const Json::Value& wireless = state["wireless"];
  const Json::Value& devices = state["devices"];
  if ((!plugged.isNull() && !plugged.isObject()) || (!wireless.isNull() && !wireless.isObject()) ||
      (!devices.isNull() && !devices.isObject())) {
    return false;
  }
  std::lock_guard<std::mutex> lock(m_mutex);
  // Check everything on fresh models before anything changes.
  std::array<std::unique_ptr<Firmware>, kDeviceCount> loaded;
  if (devices.isObject()) {
    for (const std::string& name : devices.getMemberNames()) {
      const std::optional<Device> device = DeviceFromName(name);
      if (!device) return false;
      std::unique_ptr<Firmware> firmware = MakeFirmware(*device);
      // Each model is loaded with the device's current JSON, then with the file's section; either
      // failing returns false with nothing committed.
      if (!firmware->LoadJson(FirmwareOf(*device).SaveJson()) || !firmware->LoadJson(devices[name])) return false;
      loaded[static_cast<size_t>(*device)] = std::move(firmware);
    }
  }
  if (plugged.isObject()) {
    for (const std::string& name : plugged.getMemberNames()) {
      // All names and value types are checked before the commit, so a bad entry late in the file
      // cannot leave earlier ones applied.
      if (!PortFromName(name) || !plugged[name].isBool()) return false;
    }
  }
  if (wireless.isObject()) {
    for (const std::string& name : wireless.getMemberNames()) {
      const std::optional<Device> device = DeviceFromName(name);
      if (!device || !ReceiverPort(*device) || !wireless[name].isBool()) return false;
    }
  }
  // From here on the emulator changes; devices absent from the file keep their current model.
  for (size_t d = 0; d < loaded.size(); ++d) {
    if (loaded[d]) m_firmware[d] = std::move(loaded[d]);
  }
  if (wireless.isObject()) {
    for (const std::string& name : wireless.getMemberNames()) {
      // DeviceFromName cannot fail here, since these names passed the checks above under the same
      // lock.
      m_wireless[static_cast<size_t>(*DeviceFromName(name))] = wireless[name].asBool();
    }
  }
  if (plugged.isObject()) {
    // Plugging runs last through PlugLocked, so changed ports bump their generation and power the
    // newly loaded models.
    for (const std::string& name : plugged.getMemberNames()) PlugLocked(*PortFromName(name), plugged[name].asBool());
  }
  return true;
}

bool Emulator::SaveState(const std::string& path) const {
  const Json::Value state = SaveStateJson();
  Json::StreamWriterBuilder builder;
  builder["indentation"] = "   ";
  const std::string text = Json::writeString(builder, state);
  // The state is written to a sibling .tmp file and then renamed over path, so path never holds a
  // half-written file; the temporary is removed on failure.
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << text << '\n';
    out.flush();
    if (!out) {
      out.close();
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    return false;
  }
  return true;
}

bool Emulator::LoadState(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  Json::CharReaderBuilder builder;
  // Comments in the file are accepted; parser error text is discarded and any failure returns
  // false.
  builder["allowComments"] = true;
  Json::Value state;
  std::string errors;
  if (!Json::parseFromStream(builder, in, &state, &errors)) return false;
  return LoadStateJson(state);
}

// --- trace ------------------------------------------------------------------

std::vector<std::string> Emulator::TraceLines() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_trace.Lines();
}

void Emulator::ClearTrace() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_trace.Clear();
}

void Emulator::SetTraceEnabled(bool enabled) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_trace.SetEnabled(enabled);
}

void Emulator::SetTraceCapacity(size_t lines) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_trace.SetCapacity(lines);
}

bool Emulator::SetTraceFile(const std::string& path) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_trace.SetFile(path);
}

std::vector<CommandReport::Bytes> Emulator::ReceivedReports(Port port) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  const std::deque<CommandReport::Bytes>& received = StateOf(port).received;
  // A copy, so the caller reads it after the lock is released.
  return {received.begin(), received.end()};
}

void Emulator::ClearReceived() {
  std::lock_guard<std::mutex> lock(m_mutex);
  for (PortState& state : m_ports) state.received.clear();
}

// --- paths and the backend side ---------------------------------------------

std::vector<std::string> Emulator::Paths(Port port) const {
  // No lock: the paths derive only from the static port tables, not from PortState.
  std::vector<std::string> paths;
  for (const HidCollection& c : CollectionsOf(port)) paths.push_back(MakePath(port, c));
  return paths;
}

std::string Emulator::PathOf(Port port, CollectionRole role) const {
  for (const HidCollection& c : CollectionsOf(port)) {
    if (c.role == role) return MakePath(port, c);
  }
  return {};
}

std::vector<std::string> Emulator::Enumerate() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<std::string> paths;
  for (const PortInfo& info : kPorts) {
    // Unplugged ports vanish from enumeration, while Paths still lists them.
    if (!StateOf(info.port).plugged) continue;
    for (const HidCollection& c : CollectionsOf(info.port)) paths.push_back(MakePath(info.port, c));
  }
  return paths;
}

std::unique_ptr<platform::hid::Connection> Emulator::Open(const std::string& path, bool read, bool write,
                                                          bool exclusive, platform::hid::OpenStatus* status) {
  using platform::hid::OpenStatus;
  // The status pointer may be null.
  auto result = [status](OpenStatus s) {
    if (status != nullptr) *status = s;
  };
  // The request is lowered before it is compared with MakePath's text.
  const std::string wanted = Lower(path);
  std::lock_guard<std::mutex> lock(m_mutex);
  for (const PortInfo& info : kPorts) {
    const std::vector<HidCollection>& collections = CollectionsOf(info.port);
    for (size_t i = 0; i < collections.size(); ++i) {
      if (MakePath(info.port, collections[i]) != wanted) continue;
      PortState& state = StateOf(info.port);
      // An unplugged port reports NotFound before a denied one can report PermissionDenied.
      if (!state.plugged) {
        result(OpenStatus::NotFound);
        return nullptr;
      }
      if (state.openDenied) {
        result(OpenStatus::PermissionDenied);
        return nullptr;
      }
      // Sharing as the system does it: an exclusive holder refuses other writers,
      // and an exclusive open fails while another handle can write.
      for (const auto& [id, other] : m_handles) {
        // Unclosed handles from an earlier generation no longer block a new open.
        if (other.port != info.port || other.collection != i || other.generation != state.generation) continue;
        // With an exclusive handle open, a new writer fails; with a writer open, a new exclusive
        // open fails; two shared writers both succeed.
        if ((other.exclusive && write) || (exclusive && other.write)) {
          result(OpenStatus::Failed);
          return nullptr;
        }
      }
      // Ids only grow, so a closed id is never reused and a late Write on it returns -1.
      const int id = m_nextHandle++;
      auto queue = std::make_shared<ReportQueue>();
      m_handles.emplace(id, Handle{info.port, i, state.generation, read, write, exclusive, queue});
      platform::hid::Attributes attributes;
      attributes.vendorId = info.vendorId;
      attributes.productId = info.productId;
      attributes.versionNumber = info.version;
      platform::hid::Capabilities caps;
      caps.usagePage = collections[i].usagePage;
      caps.usage = collections[i].usage;
      caps.inputReportByteLength = collections[i].inputLength;
      caps.outputReportByteLength = collections[i].outputLength;
      result(OpenStatus::Ok);
      return std::make_unique<EmulatorConnection>(shared_from_this(), id, queue, attributes, caps,
                                                  collections[i].descriptor);
    }
  }
  result(OpenStatus::NotFound);
  return nullptr;
}

// Erasing ends the handle's deliveries and its part in sharing checks.
void Emulator::Close(int handle) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_handles.erase(handle);
}

// Caller holds m_mutex. Only the first collection of the role gets the report; each readable
// current-generation handle on it receives a copy.
bool Emulator::Emit(Port port, CollectionRole role, const uint8_t* data, size_t length) {
  const std::vector<HidCollection>& collections = CollectionsOf(port);
  const PortState& state = StateOf(port);
  // One due time per emit: with 50 ms latency, every queue can read the report 50 ms from now.
  const Clock::time_point due = Clock::now() + std::chrono::milliseconds(state.latencyMs);
  for (size_t i = 0; i < collections.size(); ++i) {
    if (collections[i].role != role) continue;
    m_trace.Add("in", MakePath(port, collections[i]), data, length);
    for (auto& [id, handle] : m_handles) {
      if (handle.port == port && handle.collection == i && handle.read && handle.generation == state.generation) {
        handle.queue->Push(data, length, due);
      }
    }
    return true;
  }
  return false;
}

// Returns -1 for a dead handle (unknown, unplugged or older generation), 0 for a refused write,
// else the length.
int Emulator::Write(int id, const uint8_t* data, size_t length, bool controlPipe) {
  std::lock_guard<std::mutex> lock(m_mutex);
  auto it = m_handles.find(id);
  if (it == m_handles.end()) return -1;
  const Handle& handle = it->second;
  PortState& state = StateOf(handle.port);
  if (!state.plugged || handle.generation != state.generation) return -1;
  // A set-report on the control pipe is allowed even on a handle opened without write access.
  if (!handle.write && !controlPipe) return 0;
  const HidCollection& collection = CollectionsOf(handle.port)[handle.collection];
  if (length == 0 || length > collection.outputLength) return 0;
  const PortInfo& info = InfoOf(handle.port);
  const char* direction = controlPipe ? "set" : "out";

  if (collection.role == CollectionRole::Command && data[0] == CommandReport::kReportId) {
    Fault fault = Fault::NoAnswer;
    // A report too short to hold a code uses code 0 for fault matching.
    const uint8_t code = length > CommandReport::kCode ? data[CommandReport::kCode] : 0;
    const bool hasFault = TakeFault(handle.port, code, &fault);
    const std::string path = MakePath(handle.port, collection);
    // The write fails outright: it is traced as lost, not logged as received and never dispatched.
    if (hasFault && fault == Fault::FailedWrite) {
      m_trace.Add("lost", path, data, length);
      return 0;
    }
    m_trace.Add(direction, path, data, length);
    CommandReport::Bytes request{};
    // Short reports are zero-padded to 64 bytes before logging and dispatch.
    std::copy_n(data, std::min(length, request.size()), request.begin());
    if (state.received.size() >= kReceivedCapacity) state.received.pop_front();
    state.received.push_back(request);
    // Any extra report a fault adds goes out before the real answer, in order.
    for (const CommandReport::Bytes& answer : Dispatch(handle.port, request, hasFault, fault)) {
      Emit(handle.port, CollectionRole::Command, answer.data(), answer.size());
    }
    return static_cast<int>(length);
  }
  // Any other output report goes to the firmware as it is (headset lights).
  m_trace.Add(direction, MakePath(handle.port, collection), data, length);
  if (FirmwareOf(info.device).HandleOutputReport(data, length)) return static_cast<int>(length);
  // A command collection refuses output the firmware does not handle; other collections accept and
  // discard it.
  return collection.role == CollectionRole::Command ? 0 : static_cast<int>(length);
}

// Caller holds m_mutex. Picks who answers, then lets an armed fault reshape the reply; the final
// answer is kept per port for a later StaleReport.
std::vector<CommandReport::Bytes> Emulator::Dispatch(Port port, const CommandReport::Bytes& request, bool hasFault,
                                                     Fault fault) {
  const PortInfo& info = InfoOf(port);
  PortState& state = StateOf(port);
  const uint8_t code = request[CommandReport::kCode];
  CommandReport::Bytes answer{};
  // A receiver whose device is switched off answers every command with 0xAA, as an Unreachable
  // fault does on any port.
  const bool unreachable =
      (hasFault && fault == Fault::Unreachable) || (info.receiver && !m_wireless[static_cast<size_t>(info.device)]);
  if (unreachable) {
    answer = SealedAnswer(CommandReport::kUnreachable);
  } else if (info.receiver && code == CommandReport::kLinkCheck) {
    answer = SealedAnswer(CommandReport::kLinkCheck);
    answer[CommandReport::kPayload] = 0xFF;
    CommandReport::Seal(answer);
  } else if (info.receiver && !CommandReport::IsSimple(code) && code != CommandReport::kWriteData56 &&
             request[CommandReport::kLength] > CommandReport::kReceiverPayload) {
    // One over-the-air packet carries 24 payload bytes.
    answer = SealedAnswer(code);
    // A receiver refuses non-simple commands other than kWriteData56 whose length exceeds 24: a
    // read of length 32 gets 0xFE, while length 24 reaches the firmware.
    answer[CommandReport::kStatus] = CommandReport::kStatusOutOfRange;
    CommandReport::Seal(answer);
  } else {
    FirmwareOf(info.device).Handle(request, answer);
  }

  std::vector<CommandReport::Bytes> answers;
  if (hasFault) {
    switch (fault) {
      case Fault::NoAnswer:
        // lastAnswer stays unchanged, so a later StaleReport still replays the previous reply.
        return answers;
      case Fault::Status0xFF:
      case Fault::Status0xFE:
        // The firmware has already run, so its state may have changed even though the host sees a
        // refusal.
        answer[CommandReport::kStatus] = fault == Fault::Status0xFF ? 0xFF : 0xFE;
        CommandReport::Seal(answer);
        break;
      case Fault::StaleReport:
        // The previous answer is replayed only when it was for a different command; otherwise, or
        // with none yet, an empty code-0 report is sent instead.
        if (state.hasLastAnswer && state.lastAnswer[CommandReport::kCode] != code) {
          answers.push_back(state.lastAnswer);
          break;
        }
        [[fallthrough]];
      case Fault::UnsolicitedReport:
        answers.push_back(SealedAnswer(0x00));
        break;
      default:
        break;
    }
  }
  answers.push_back(answer);
  // The answer kept is the one sent, including any status a fault overwrote.
  state.lastAnswer = answer;
  state.hasLastAnswer = true;
  return answers;
}

}  // namespace emu
