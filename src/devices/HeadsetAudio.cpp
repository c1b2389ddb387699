/*
 * Drives the headset's sound settings by sending named properties through the configuration
 * library's PropertyControl. A read fills a zeroed buffer, decodes it to UTF-16 text and parses an
 * integer or number from that text. A write puts the value at the start of a zeroed buffer. Begin
 * must run first: it resets everything, initialises the library, picks one playback and one
 * recording device, reads their features, writes 0 to start-up properties that do not read as
 * numbers, and ends with Refresh. Each setter writes first and changes m_state only after the
 * write succeeds.
 */
#include "devices/HeadsetAudio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "devices/AudioConfText.h"

namespace devices {

namespace {
using platform::kAudioConfBufferSize;
// Sentinel channel: when Call gets it, and the surround form is not asked for, no second buffer is
// passed.
constexpr int kNoChannel = -1000;
// Passed as the set argument of PropertyControl.
constexpr int kRead = 0, kWrite = 1;
// Playback devices in the order they are preferred; each must be active (state 1).
constexpr int kPlaybackTypes[] = {1, 12, 7, 4};
// The recording device is picked by this type alone, whatever its state; only playback devices
// must have state kActive.
constexpr int kRecordingType = 2;
constexpr int kActive = 1;

// For example, 0.456 rounds to 46, 1.2 gives 120 and is held at 100, and a negative fraction gives
// 0.
int Percent(double fraction) { return std::clamp(static_cast<int>(std::lround(fraction * 100.0)), 0, 100); }

// Band 0 becomes "EQ_Slider1" and band 9 becomes "EQ_Slider10".
std::string BandName(int band) { return "EQ_Slider" + std::to_string(band + 1); }
}  // namespace

// The table is built once on first call and returned by reference, so every caller shares the same
// rows.
const std::array<std::array<int, HeadsetAudio::kBands>, 12>& HeadsetAudio::Presets() {
  static const std::array<std::array<int, kBands>, 12> presets = {{
      {7, 11, 2, -3, -1, 4, 9, 12, 9, 5},
      {7, 11, 6, -3, -11, -1, 6, 13, 6, 13},
      {10, 4, 0, -3, -4, -3, -2, -1, 0, 0},
      {2, 1, -2, -3, -5, -7, 0, 4, 9, 8},
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {7, 14, -13, -6, -1, 8, 13, 7, 2, 6},
      {14, 10, 4, 0, -4, -3, -1, 1, 2, 3},
      {2, 1, -2, -3, -5, -1, 7, 11, 15, 13},
      {8, 2, -4, -8, 1, 3, 8, 11, 14, 16},
      {-3, 4, 10, 0, -11, 3, 9, 13, 6, 0},
      {18, 14, 8, 2, -3, -6, -1, 2, 5, 6},
      {2, 1, -2, -4, -8, 4, 12, 16, 18, 15},
  }};
  return presets;
}

std::string HeadsetAudio::DecibelText(double db) {
  char text[48];
  // For example, -3.456 becomes "-3.46 dB". The 48-byte buffer cuts off, rather than overflows,
  // any longer text.
  std::snprintf(text, sizeof text, "%.2f dB", db);
  return text;
}

bool HeadsetAudio::FeaturesComplete() const {
  // A flow with no device counts as complete. Only a chosen device must have had a full feature
  // answer.
  return (!m_playback.present || m_playback.featuresRead) && (!m_recording.present || m_recording.featuresRead);
}

bool HeadsetAudio::MagicVoiceSupported() const {
  // features[0] holds field 0 of the recording device's feature answer.
  return m_recording.present && (m_recording.features[0] & kMagicVoiceFeature) != 0;
}

// The second buffer is {4, -1} as two integers for the surround form, the channel at offset 0 for
// a real channel, and null otherwise. This uses m_calls without checking it: the read and write
// helpers check first, and ReadOrZero is reached only from Begin after its null check. Returns the
// library's status, where 0 means success.
int HeadsetAudio::Call(const Device& device, const char* name, int channel, uint8_t* value, int set,
                       bool surroundSecond) {
  std::vector<uint8_t> second;
  if (surroundSecond) {
    second.assign(kAudioConfBufferSize, 0);
    AudioConfText::PutInteger(second.data(), 4);
    AudioConfText::PutInteger(second.data() + 4, -1);
  } else if (channel != kNoChannel) {
    second.assign(kAudioConfBufferSize, 0);
    AudioConfText::PutInteger(second.data(), channel);
  }
  const std::u16string wide = AudioConfText::Utf16(name);
  return m_calls->PropertyControl(device.descriptor, wide.c_str(), value, second.empty() ? nullptr : second.data(),
                                  set);
}

// Fails with no library, no device, a non-zero status or text that cannot be decoded; *text is
// left unchanged on failure.
bool HeadsetAudio::ReadText(const Device& device, const char* name, int channel, std::u16string* text) {
  if (!m_calls || !device.present) return false;
  std::vector<uint8_t> value(kAudioConfBufferSize, 0);
  if (Call(device, name, channel, value.data(), kRead) != 0) return false;
  const auto t = AudioConfText::Text(value.data(), value.size());
  if (!t) return false;
  *text = *t;
  return true;
}

bool HeadsetAudio::ReadInteger(const Device& device, const char* name, int channel, int32_t* value) {
  std::u16string text;
  if (!ReadText(device, name, channel, &text)) return false;
  // On a parse failure *value keeps its old contents, which is why callers assign state only when
  // this returns true.
  const auto v = AudioConfText::Integer(text);
  if (!v) return false;
  *value = *v;
  return true;
}

bool HeadsetAudio::ReadNumber(const Device& device, const char* name, int channel, double* value) {
  std::u16string text;
  if (!ReadText(device, name, channel, &text)) return false;
  const auto v = AudioConfText::Number(text);
  if (!v) return false;
  *value = *v;
  return true;
}

bool HeadsetAudio::WriteInteger(const Device& device, const char* name, int channel, int32_t value) {
  if (!m_calls || !device.present) return false;
  std::vector<uint8_t> buffer(kAudioConfBufferSize, 0);
  AudioConfText::PutInteger(buffer.data(), value);
  return Call(device, name, channel, buffer.data(), kWrite) == 0;
}

bool HeadsetAudio::WriteFloat(const Device& device, const char* name, int channel, float value) {
  if (!m_calls || !device.present) return false;
  std::vector<uint8_t> buffer(kAudioConfBufferSize, 0);
  AudioConfText::PutFloat(buffer.data(), value);
  return Call(device, name, channel, buffer.data(), kWrite) == 0;
}

// The read counts as good only when its text parses as a number. Anything else, including a failed
// call, leads to a write of a zeroed buffer, whose result is not checked. This path is reached
// only from Begin, after m_calls has been checked.
void HeadsetAudio::ReadOrZero(const Device& device, const char* name, int channel, bool withSecond) {
  if (!device.present) return;
  std::vector<uint8_t> value(kAudioConfBufferSize, 0);
  if (Call(device, name, channel, value.data(), kRead, withSecond) == 0) {
    const auto text = AudioConfText::Text(value.data(), value.size());
    if (text && AudioConfText::Number(*text)) return;
  }
  std::vector<uint8_t> zero(kAudioConfBufferSize, 0);
  Call(device, name, channel, zero.data(), kWrite, withSecond);
}

bool HeadsetAudio::Chosen(int flow, Device* device) {
  uint32_t count = 0;
  // A failed count is treated as zero devices, so nothing gets chosen for this flow.
  if (m_calls->GetDeviceCount(flow, &count) != 0) count = 0;
  std::vector<platform::AudioConfDescriptor> all;
  // A wild count is not walked to its end.
  count = std::min<uint32_t>(count, 64);
  for (uint32_t i = 0; i < count; ++i) {
    platform::AudioConfDescriptor d;
    if (m_calls->GetDeviceById(flow, static_cast<int>(i), &d) == 0) all.push_back(d);
  }
  // Takes the first matching descriptor in list order. If nothing matches, *device is left as it
  // was, which after Begin's reset means not present.
  auto pick = [&](int type, bool needActive) {
    for (const auto& d : all) {
      if (d.type == type && (!needActive || d.state == kActive)) {
        device->present = true;
        device->descriptor = d;
        return true;
      }
    }
    return false;
  };
  if (flow == platform::kPlaybackFlow) {
    // Type order decides, not list order: an active type 12 at index 3 wins over an active type 7
    // at index 0.
    for (int type : kPlaybackTypes)
      if (pick(type, true)) return true;
    return false;
  }
  return pick(kRecordingType, false);
}

void HeadsetAudio::ReadFeatures(Device* device) {
  if (!device->present) return;
  std::u16string text;
  // Features are cleared first, so a failed or short answer leaves all three at 0.
  device->features = {};
  if (!ReadText(*device, "GetSupportFeature", kNoChannel, &text)) return;
  const auto fields = AudioConfText::Fields(text);
  if (static_cast<int>(fields.size()) < kMinFeatureFields) return;
  device->featuresRead = true;
  // Keeps fields 0, 4 and 6 of the answer; a field that did not parse becomes 0.
  for (size_t i = 0; i < 3; ++i) device->features[i] = fields[static_cast<size_t>(kFeatureFields[i])].value_or(0);
}

// Every return goes through m_start, so LastStart always matches what this call returned. The
// device list is created before Chosen because Chosen enumerates it.
HeadsetAudio::Start HeadsetAudio::Begin() {
  m_playback = {};
  m_recording = {};
  m_state = {};
  if (!m_calls) return m_start = Start::NoLibrary;
  if (m_calls->ConfLibInit() != 0) return m_start = Start::InitFailed;
  m_calls->CreateDeviceList();
  Chosen(platform::kPlaybackFlow, &m_playback);
  Chosen(platform::kRecordingFlow, &m_recording);
  // Ready needs only one flow; a missing flow's reads and writes then fail quietly through the
  // present checks.
  if (!m_playback.present && !m_recording.present) return m_start = Start::NoDevice;
  ReadFeatures(&m_playback);
  ReadFeatures(&m_recording);

  // These two properties are read and written with the {4, -1} second buffer.
  ReadOrZero(m_playback, "VirtualSurroundEffectControl", kNoChannel, true);
  ReadOrZero(m_recording, "Enable_ENC_LFX", kNoChannel, true);
  for (const char* name : {"Enable_RFX_GFX", "RFX_ENVIRONMENT", "RFX_ROOMSIZE", "Enable_EQ_GFX"})
    ReadOrZero(m_playback, name, kNoChannel);
  for (int b = 0; b < kBands; ++b) ReadOrZero(m_playback, BandName(b).c_str(), kNoChannel);
  ReadOrZero(m_recording, "MuteControl", kNoChannel);
  ReadOrZero(m_recording, "VolumeScalarControl", kAllChannels);
  ReadOrZero(m_recording, "AAVolumeControl", kMonitorChannel);
  ReadOrZero(m_recording, "AAMuteControl", kNoChannel);
  ReadOrZero(m_recording, "AAVolumeScalarControl", kMonitorChannel);
  // The magic voice properties are touched only when the recording feature bit is set.
  if (MagicVoiceSupported()) {
    ReadOrZero(m_recording, "Enable_MAGICVOICE", kNoChannel);
    ReadOrZero(m_recording, "MagicVoice_Selection", kNoChannel);
  }
  Refresh();
  return m_start = Start::Ready;
}

void HeadsetAudio::Refresh() {
  // Only recording values are read back; playback fields such as eqOn and bands keep whatever the
  // setters last stored.
  if (!m_calls || !m_recording.present) return;
  double number = 0;
  int32_t value = 0;
  for (const char* limit : {"GetMaxVol", "GetMinVol", "GetVolStep"}) ReadNumber(m_recording, limit, kNoChannel, &number);
  if (ReadNumber(m_recording, "VolumeControl", kAllChannels, &number)) m_state.micDb = number;
  // The property is a mute, so the mic counts as on when it reads 0.
  if (ReadInteger(m_recording, "MuteControl", kNoChannel, &value)) m_state.micOn = value == 0;
  if (ReadNumber(m_recording, "VolumeScalarControl", kAllChannels, &number)) m_state.micLevel = Percent(number);
  // Without its limits the monitoring values are not read.
  m_state.monitorKnown = ReadNumber(m_recording, "GetAAMaxVol", kNoChannel, &number);
  if (m_state.monitorKnown) {
    ReadNumber(m_recording, "GetAAMinVol", kNoChannel, &number);
    ReadNumber(m_recording, "GetAAVolStep", kNoChannel, &number);
    if (ReadNumber(m_recording, "AAVolumeControl", kMonitorChannel, &number)) m_state.monitorDb = number;
    if (ReadInteger(m_recording, "AAMuteControl", kNoChannel, &value)) m_state.monitorOn = value == 0;
    if (ReadNumber(m_recording, "AAVolumeScalarControl", kMonitorChannel, &number))
      m_state.monitorLevel = Percent(number);
  }
  if (MagicVoiceSupported()) {
    if (ReadInteger(m_recording, "Enable_MAGICVOICE", kNoChannel, &value)) m_state.magicOn = value != 0;
    // The chip counts voices from 0 and the state from 1: a chip value of 2 becomes voice 3. A
    // value outside 0-3 leaves the old voice.
    if (ReadInteger(m_recording, "MagicVoice_Selection", kNoChannel, &value) && value >= 0 && value < kMagicVoices)
      m_state.magicVoice = value + 1;
  }
}

bool HeadsetAudio::SetMicOn(bool on) {
  // The mute is inverted here: on writes 0 and off writes 1.
  if (!WriteInteger(m_recording, "MuteControl", kNoChannel, on ? 0 : 1)) return false;
  m_state.micOn = on;
  return true;
}

bool HeadsetAudio::SetMicLevel(int level) {
  // For example, 150 is held at 100 and written as 1.0f.
  level = std::clamp(level, 0, 100);
  if (!WriteFloat(m_recording, "VolumeScalarControl", kAllChannels, static_cast<float>(level) / 100.0f)) return false;
  m_state.micLevel = level;
  double db = 0;
  // If the decibel read-back fails, micDb keeps its old value but the call still returns true.
  if (ReadNumber(m_recording, "VolumeControl", kAllChannels, &db)) m_state.micDb = db;
  return true;
}

bool HeadsetAudio::SetMonitorOn(bool on) {
  if (!WriteInteger(m_recording, "AAMuteControl", kNoChannel, on ? 0 : 1)) return false;
  m_state.monitorOn = on;
  return true;
}

bool HeadsetAudio::SetMonitorLevel(int level) {
  level = std::clamp(level, 0, 100);
  if (!WriteFloat(m_recording, "AAVolumeScalarControl", kMonitorChannel, static_cast<float>(level) / 100.0f))
    return false;
  m_state.monitorLevel = level;
  double db = 0;
  // Same as the mic: if the monitor decibel read-back fails, monitorDb stays unchanged and true is
  // still returned.
  if (ReadNumber(m_recording, "AAVolumeControl", kMonitorChannel, &db)) m_state.monitorDb = db;
  return true;
}

bool HeadsetAudio::SetMagicOn(bool on) {
  if (!MagicVoiceSupported()) return false;
  if (!WriteInteger(m_recording, "Enable_MAGICVOICE", kNoChannel, on ? 1 : 0)) return false;
  m_state.magicOn = on;
  // Echo and magic voice do not mix.
  if (on) WriteInteger(m_recording, "Enable_MICECHO", kNoChannel, 0);
  return true;
}

bool HeadsetAudio::SetMagicVoice(int voice) {
  if (!MagicVoiceSupported() || voice < 1 || voice > kMagicVoices) return false;
  // Voice 1-4 is written as 0-3.
  if (!WriteInteger(m_recording, "MagicVoice_Selection", kNoChannel, voice - 1)) return false;
  m_state.magicVoice = voice;
  return true;
}

bool HeadsetAudio::SetEqualiser(const std::array<int, kBands>& bands) {
  if (!WriteInteger(m_playback, "Enable_EQ_GFX", kNoChannel, 1)) return false;
  // eqOn is set before the bands are written, so a failed band leaves eqOn true and only the
  // earlier bands updated in m_state.
  m_state.eqOn = true;
  for (int b = 0; b < kBands; ++b)
    if (!SetBand(b, bands[static_cast<size_t>(b)])) return false;
  return true;
}

bool HeadsetAudio::SetEqualiserOff() {
  if (!WriteInteger(m_playback, "Enable_EQ_GFX", kNoChannel, 0)) return false;
  m_state.eqOn = false;
  // As in SetEqualiser, eqOn is already false here, and a failed band leaves the later bands
  // holding their old values.
  for (int b = 0; b < kBands; ++b)
    if (!SetBand(b, 0)) return false;
  return true;
}

bool HeadsetAudio::SetBand(int band, int value) {
  // An out-of-range band fails without any call to the chip.
  if (band < 0 || band >= kBands) return false;
  if (!WriteInteger(m_playback, BandName(band).c_str(), kNoChannel, value)) return false;
  m_state.bands[static_cast<size_t>(band)] = value;
  return true;
}

}  // namespace devices
