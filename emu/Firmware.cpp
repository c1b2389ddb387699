/*
 * Handle builds each answer by echoing the request's code, length and offset. It refuses bad
 * checksums and oversized lengths, passes valid requests to the virtual Execute and seals the
 * answer with the resulting status. Memory lives in named regions that the subclass's Factory
 * creates. Reads and writes check offset plus length against capacity, and growable regions extend
 * only as far as written. State is saved and loaded as one hex string per region.
 */
#include "emu/Firmware.h"

#include <algorithm>

#include "emu/Hex.h"

namespace emu {

namespace {
// When the model keeps mode codes, a written mode byte equal to this code keeps the stored byte
// instead.
constexpr uint8_t kNoModeChange = 0xFE;
}

Firmware::Firmware(Device device, int profileCount, size_t profileStride, std::vector<uint8_t> effectCodes,
                   bool keepModeCode)
    : m_device(device),
      m_profileCount(profileCount),
      m_profileStride(profileStride),
      m_effectCodes(std::move(effectCodes)),
      m_keepModeCode(keepModeCode) {}

void Firmware::Handle(const Bytes& request, Bytes& answer) {
  // Zeroing first leaves every payload byte that the command does not fill at 0.
  answer.fill(0);
  answer[CommandReport::kId] = CommandReport::kReportId;
  const uint8_t code = request[CommandReport::kCode];
  answer[CommandReport::kCode] = code;
  answer[CommandReport::kLength] = request[CommandReport::kLength];
  answer[CommandReport::kOffsetLow] = request[CommandReport::kOffsetLow];
  answer[CommandReport::kOffsetHigh] = request[CommandReport::kOffsetHigh];
  uint8_t status = CommandReport::kStatusRefused;
  // A bad checksum refuses even an oversized request. Execute never sees a length above
  // kMaxPayload, so region reads and writes can rely on that bound.
  if (!CommandReport::ChecksumValid(request)) {
    status = CommandReport::kStatusRefused;
  } else if (request[CommandReport::kLength] > CommandReport::kMaxPayload) {
    status = CommandReport::kStatusOutOfRange;
  } else {
    status = Execute(code, request, answer);
  }
  answer[CommandReport::kStatus] = status;
  CommandReport::Seal(answer);
}

bool Firmware::HandleOutputReport(const uint8_t*, size_t) { return false; }

void Firmware::SetCablePowered(bool) {}

void Firmware::SwitchProfile(uint8_t profile, int) {
  // A profile at or beyond the count is ignored, and the second value is not used here. Bytes_
  // throws when no config region exists.
  if (profile < m_profileCount) Bytes_("config")[0] = profile;
}

uint8_t Firmware::Execute(uint8_t code, const Bytes& request, Bytes& answer) {
  const uint32_t offset = CommandReport::Offset16(request);
  switch (code) {
    case CommandReport::kBeginConfig:
    case CommandReport::kEndConfig:
      return CommandReport::kStatusOk;
    case CommandReport::kReadInfo:
      // m_regions[...] inserts an empty, zero-capacity region when a model lacks one. A read of it
      // then answers out of range for any nonzero length instead of throwing.
      return ReadRegion("info", offset, request, answer, m_regions["info"].capacity);
    case CommandReport::kReadConfig:
      return ReadRegion("config", offset, request, answer, m_regions["config"].capacity);
    case CommandReport::kWriteConfig:
      return WriteConfig(offset, request);
    case CommandReport::kReadStatus:
      return ReadRegion("status", offset, request, answer, m_regions["status"].capacity);
    default:
      return CommandReport::kStatusRefused;
  }
}

void Firmware::AddRegion(const std::string& name, size_t size, bool growable) {
  // Re-adding a name replaces its capacity and contents. Growable regions start empty, while fixed
  // ones are zero-filled to full size.
  Region& r = m_regions[name];
  r.capacity = size;
  r.growable = growable;
  r.bytes.assign(growable ? 0 : size, 0);
}

// at throws std::out_of_range for a region that was never added.
std::vector<uint8_t>& Firmware::Bytes_(const std::string& name) { return m_regions.at(name).bytes; }

uint8_t Firmware::ReadRegion(const std::string& name, uint32_t offset, const Bytes& request, Bytes& answer,
                             size_t limit) {
  const size_t length = request[CommandReport::kLength];
  const Region& region = m_regions.at(name);
  // Both the caller's limit and the capacity cap the range, and writing the test as length > limit
  // - offset avoids wrap-around. For example, with limit 37, offset 30 and length 8, 8 > 7 gives
  // out of range.
  limit = std::min(limit, region.capacity);
  if (offset > limit || length > limit - offset) return CommandReport::kStatusOutOfRange;
  for (size_t i = 0; i < length; ++i) {
    const size_t at = offset + i;
    // Bytes past a growable region's current end read as zero.
    answer[CommandReport::kPayload + i] = at < region.bytes.size() ? region.bytes[at] : 0;
  }
  return CommandReport::kStatusOk;
}

uint8_t Firmware::WriteRegion(const std::string& name, uint32_t offset, const Bytes& request, size_t limit) {
  const size_t length = request[CommandReport::kLength];
  Region& region = m_regions.at(name);
  limit = std::min(limit, region.capacity);
  if (offset > limit || length > limit - offset) return CommandReport::kStatusOutOfRange;
  // A growable region is extended with zeros to cover the write before the copy.
  if (region.growable && region.bytes.size() < offset + length) region.bytes.resize(offset + length, 0);
  std::copy_n(request.begin() + CommandReport::kPayload, length, region.bytes.begin() + offset);
  return CommandReport::kStatusOk;
}

bool Firmware::IsEffectCode(uint8_t code) const {
  return std::find(m_effectCodes.begin(), m_effectCodes.end(), code) != m_effectCodes.end();
}

uint8_t Firmware::WriteConfig(uint32_t offset, const Bytes& request) {
  const size_t length = request[CommandReport::kLength];
  Region& region = m_regions.at("config");
  if (offset > region.capacity || length > region.capacity - offset) return CommandReport::kStatusOutOfRange;
  // Check the whole chunk before storing any of it.
  std::vector<uint8_t> chunk(request.begin() + CommandReport::kPayload,
                             request.begin() + CommandReport::kPayload + static_cast<long>(length));
  for (size_t i = 0; i < length; ++i) {
    const size_t at = offset + i;
    // Byte 0 holds the active profile, which must be below the profile count.
    if (at == 0 && chunk[i] >= m_profileCount) return CommandReport::kStatusRefused;
    // Byte 1 of each profile record is its mode byte; with a stride of 16, offsets 1, 17 and 33
    // must carry a known effect code, or 0xFE when the model keeps mode codes.
    if (at % m_profileStride == 1) {
      if (m_keepModeCode && chunk[i] == kNoModeChange) {
        chunk[i] = region.bytes[at];
      } else if (!IsEffectCode(chunk[i])) {
        return CommandReport::kStatusRefused;
      }
    }
  }
  // Reached only when every byte passed, so a refused chunk changes nothing.
  std::copy(chunk.begin(), chunk.end(), region.bytes.begin() + offset);
  return CommandReport::kStatusOk;
}

std::vector<std::string> Firmware::RegionNames() const {
  std::vector<std::string> names;
  for (const auto& [name, region] : m_regions) names.push_back(name);
  return names;
}

bool Firmware::HasRegion(const std::string& name) const { return m_regions.count(name) != 0; }

std::vector<uint8_t> Firmware::Memory(const std::string& name) const {
  auto it = m_regions.find(name);
  // An unknown name gives an empty vector, the same as an empty growable region.
  return it == m_regions.end() ? std::vector<uint8_t>{} : it->second.bytes;
}

bool Firmware::SetMemory(const std::string& name, size_t offset, const std::vector<uint8_t>& bytes) {
  auto it = m_regions.find(name);
  if (it == m_regions.end()) return false;
  Region& region = it->second;
  if (offset > region.capacity || bytes.size() > region.capacity - offset) return false;
  if (region.growable && region.bytes.size() < offset + bytes.size()) region.bytes.resize(offset + bytes.size(), 0);
  if (offset + bytes.size() > region.bytes.size()) return false;
  std::copy(bytes.begin(), bytes.end(), region.bytes.begin() + static_cast<long>(offset));
  return true;
}

void Firmware::Reset() { Factory(); }

Json::Value Firmware::SaveJson() const {
  Json::Value out(Json::objectValue);
  for (const auto& [name, region] : m_regions) out[name] = Hex::Encode(region.bytes.data(), region.bytes.size(), false);
  return out;
}

bool Firmware::LoadJson(const Json::Value& value) {
  if (!value.isObject()) return false;
  // Decoded regions are collected here and applied only after every member has passed, so an early
  // return leaves all regions as they were.
  std::map<std::string, std::vector<uint8_t>> decoded;
  for (const std::string& name : value.getMemberNames()) {
    auto it = m_regions.find(name);
    if (it == m_regions.end() || !value[name].isString()) return false;
    std::vector<uint8_t> bytes;
    if (!Hex::Decode(value[name].asString(), bytes)) return false;
    const Region& region = it->second;
    // A growable region may hold up to its capacity, while a fixed one must match exactly; a
    // 6-byte region needs 12 hex digits.
    if (region.growable ? bytes.size() > region.capacity : bytes.size() != region.capacity) return false;
    decoded[name] = std::move(bytes);
  }
  // Regions absent from the JSON keep their current bytes.
  for (auto& [name, bytes] : decoded) m_regions[name].bytes = std::move(bytes);
  return true;
}

}  // namespace emu
