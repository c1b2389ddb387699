/*
 * Emulates a store of audio device properties held as text, keyed by flow (playback or recording),
 * property name and channel, together with a device list for each flow. PropertyControl is the
 * entry point. It finds the flow from the device descriptor, turns the UTF-16 name into ASCII, and
 * then either writes the stored text into the caller's buffer as UTF-16 or reads a float or int32
 * from the buffer and stores it as text. The two volume readings in decibels are not stored; they
 * are worked out from the stored scalars. Names listed in m_failing always fail, and reads of
 * names in m_garbled return a buffer of 'x'. DumpJson prints the stored values grouped by flow.
 */
#include "emu/AudioConfStore.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tuple>

namespace emu {

namespace {
// Volume limits in decibels, reported as property values and used to map a 0 to 1 scalar onto
// decibels.
constexpr double kMinDb = -40.0, kMaxDb = 12.0;

std::string Ascii(const char16_t* text) {
  std::string out;
  // Reads at most 256 code units and stops at a terminating zero. Any unit at or above 0x80
  // becomes '?', and a null pointer gives an empty string, which PropertyControl rejects.
  for (size_t i = 0; text && text[i] && i < 256; ++i) out.push_back(text[i] < 0x80 ? static_cast<char>(text[i]) : '?');
  return out;
}

void PutText(uint8_t* buffer, const std::string& text) {
  size_t i = 0;
  // Stops one code unit short of the buffer's capacity, so the terminating zero always fits.
  // Longer text is cut off.
  for (; i < text.size() && i + 1 < platform::kAudioConfBufferSize / 2; ++i) {
    const char16_t c = static_cast<unsigned char>(text[i]);
    std::memcpy(buffer + 2 * i, &c, 2);
  }
  const char16_t zero = 0;
  std::memcpy(buffer + 2 * i, &zero, 2);
}

std::string Fixed(double v) {
  char text[32];
  // Always two decimals: 12.0 gives "12.00" and -40.0 gives "-40.00".
  std::snprintf(text, sizeof text, "%.2f", v);
  return text;
}

std::string Escaped(const std::string& s) {
  std::string out;
  for (char c : s) {
    // Adds a backslash before a quote or a backslash, so these can appear inside the quoted
    // strings of DumpJson.
    if (c == '"' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}
}  // namespace

AudioConfStore::AudioConfStore() {
  // A digital output that is not the headset, then the headset's speakers and its microphone.
  m_devices[platform::kPlaybackFlow] = {{11, 3, 0, 1}, {12, 1, 7, 1}};
  m_devices[platform::kRecordingFlow] = {{21, 2, 7, 1}};
  const int P = platform::kPlaybackFlow, R = platform::kRecordingFlow;
  Put(P, "GetSupportFeature", "1,0,0,0,2,0,4");
  Put(R, "GetSupportFeature", "131072,0,0,0,0,0,0");  // 0x20000: magic voice
  for (const char* limit : {"GetMaxVol", "GetAAMaxVol"}) Put(R, limit, Fixed(kMaxDb));
  for (const char* limit : {"GetMinVol", "GetAAMinVol"}) Put(R, limit, Fixed(kMinDb));
  for (const char* limit : {"GetVolStep", "GetAAVolStep"}) Put(R, limit, "0.50");
  Put(R, "MuteControl", "0");
  // Only the two scalars are seeded with an explicit channel (-1 and 0). A read of a scalar or of
  // its decibel form must pass that same channel to find a value.
  Put(R, "VolumeScalarControl", "0.80", -1);
  Put(R, "AAMuteControl", "1");
  Put(R, "AAVolumeScalarControl", "0.50", 0);
  Put(R, "Enable_MAGICVOICE", "0");
  Put(R, "MagicVoice_Selection", "0");
  Put(R, "Enable_MICECHO", "1");
  Put(P, "Enable_EQ_GFX", "0");
  for (int b = 1; b <= 10; ++b) Put(P, "EQ_Slider" + std::to_string(b), "0");
}

bool AudioConfStore::IsScalar(const std::string& name) {
  // These two names are written as a float; every other name is written as an int32.
  return name == "VolumeScalarControl" || name == "AAVolumeScalarControl";
}

int AudioConfStore::ChannelOf(const std::string& name, const uint8_t* second) {
  // With no second buffer, and for these two names, the key uses kNoChannel whatever the second
  // buffer holds. Otherwise the channel is the first four bytes of the second buffer.
  if (!second || name == "VirtualSurroundEffectControl" || name == "Enable_ENC_LFX") return kNoChannel;
  int32_t channel = 0;
  std::memcpy(&channel, second, sizeof channel);
  return channel;
}

int AudioConfStore::GetDeviceCount(int flow, uint32_t* count) const {
  if (flow < 0 || flow > 1 || !count) return kFailed;
  *count = static_cast<uint32_t>(m_devices[flow].size());
  return 0;
}

int AudioConfStore::GetDeviceById(int flow, int index, platform::AudioConfDescriptor* descriptor) const {
  if (flow < 0 || flow > 1 || !descriptor || index < 0 || index >= static_cast<int>(m_devices[flow].size()))
    return kFailed;
  *descriptor = m_devices[flow][static_cast<size_t>(index)];
  return 0;
}

int AudioConfStore::FlowOf(const platform::AudioConfDescriptor& descriptor) const {
  // Linear search over both flows; -1 means the descriptor is not listed, and PropertyControl then
  // fails.
  for (int flow = 0; flow < 2; ++flow)
    for (const auto& d : m_devices[flow])
      if (d == descriptor) return flow;
  return -1;
}

std::string AudioConfStore::Get(int flow, const std::string& name, int channel) const {
  const auto it = m_values.find({flow, name, channel});
  // An empty string stands for a missing key, and callers treat it as failure.
  return it == m_values.end() ? std::string() : it->second;
}

void AudioConfStore::Put(int flow, const std::string& name, const std::string& text, int channel) {
  m_values[{flow, name, channel}] = text;
}

void AudioConfStore::Erase(int flow, const std::string& name, int channel) { m_values.erase({flow, name, channel}); }

void AudioConfStore::SetDevices(int flow, const std::vector<platform::AudioConfDescriptor>& devices) {
  if (flow == 0 || flow == 1) m_devices[flow] = devices;
}

std::string AudioConfStore::Decibels(int flow, const std::string& scalarName, int channel) const {
  const std::string scalar = Get(flow, scalarName, channel);
  if (scalar.empty()) return {};
  // Maps the scalar linearly onto the decibel range. For example, 0.80 gives -40 + 0.8 * 52 =
  // 1.60, and 0.50 gives -14.00.
  return Fixed(kMinDb + std::atof(scalar.c_str()) * (kMaxDb - kMinDb));
}

int AudioConfStore::PropertyControl(const platform::AudioConfDescriptor& descriptor, const char16_t* name,
                                    uint8_t* value, const uint8_t* second, int set) {
  const int flow = FlowOf(descriptor);
  const std::string n = Ascii(name);
  // Failing names are refused before the read or write branch, so they fail both ways.
  if (flow < 0 || !value || n.empty() || m_failing.count(n)) return kFailed;
  const int channel = ChannelOf(n, second);
  if (set == 0) {
    if (m_garbled.count(n)) {
      // Fills the whole buffer with no terminating zero and still reports success.
      std::memset(value, 'x', platform::kAudioConfBufferSize);
      return 0;
    }
    std::string text;
    // VolumeControl and AAVolumeControl are always worked out from their scalars, so changing a
    // scalar moves the decibel reading. A value stored under either name itself is never read back
    // here.
    if (n == "VolumeControl") {
      text = Decibels(flow, "VolumeScalarControl", channel);
    } else if (n == "AAVolumeControl") {
      text = Decibels(flow, "AAVolumeScalarControl", channel);
    } else {
      text = Get(flow, n, channel);
    }
    if (text.empty()) return kFailed;
    PutText(value, text);
    return 0;
  }
  if (IsScalar(n)) {
    float f = 0;
    // The first bytes of the buffer are taken as a float and stored with two decimals, so 0.333 is
    // kept as "0.33".
    std::memcpy(&f, value, sizeof f);
    Put(flow, n, Fixed(f), channel);
  } else {
    int32_t i = 0;
    std::memcpy(&i, value, sizeof i);
    Put(flow, n, std::to_string(i), channel);
  }
  return 0;
}

std::string AudioConfStore::DumpJson() const {
  std::string out = "{";
  const char* flowNames[2] = {"playback", "recording"};
  for (int flow = 0; flow < 2; ++flow) {
    out += std::string(flow ? ",\n" : "\n") + " \"" + flowNames[flow] + "\": {";
    bool first = true;
    for (const auto& [key, text] : m_values) {
      // Every stored value is visited once per flow and only those of the current flow are
      // printed. A channel is added as name@channel, for example "VolumeScalarControl@-1": "0.80".
      if (key.flow != flow) continue;
      std::string name = key.name;
      if (key.channel != kNoChannel) name += "@" + std::to_string(key.channel);
      out += std::string(first ? "\n" : ",\n") + "  \"" + Escaped(name) + "\": \"" + Escaped(text) + "\"";
      first = false;
    }
    out += "\n }";
  }
  return out + "\n}\n";
}

}  // namespace emu
