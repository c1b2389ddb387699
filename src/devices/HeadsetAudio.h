#pragma once
// The headset's sound settings through the chip's configuration library:
// device choice, features, the start-up sequence and one typed operation per
// page event. Without a library every operation fails and nothing is called.
#include <array>
#include <cstdint>
#include <string>

#include "platform/AudioConfCalls.h"

namespace devices {

class HeadsetAudio {
 public:
  static constexpr int kBands = 10;
  static constexpr int kMagicVoices = 4;
  // Recording feature bit: magic voice is supported.
  static constexpr int32_t kMagicVoiceFeature = 0x20000;
  // Fields of the feature answer the program keeps, and how many it needs.
  static constexpr int kFeatureFields[3] = {0, 4, 6};
  static constexpr int kMinFeatureFields = 7;
  // The channel of every monitoring level.
  static constexpr int32_t kMonitorChannel = 0;
  static constexpr int32_t kAllChannels = -1;

  enum class Start {
    NoLibrary,     // nothing was called
    InitFailed,    // ConfLibInit failed; nothing further was called
    NoDevice,      // no playback device at all
    Ready,         // at least one flow has its device
  };

  struct Device {
    bool present = false;
    platform::AudioConfDescriptor descriptor;
    std::array<int32_t, 3> features{};  // absent fields are 0
    bool featuresRead = false;          // the answer had all seven fields
  };

  // What the chip was last seen or made to hold.
  struct State {
    bool micOn = false;
    int micLevel = 0;  // 0..100
    double micDb = 0;
    bool monitorKnown = false;  // the monitoring limits could be read
    bool monitorOn = false;
    int monitorLevel = 0;
    double monitorDb = 0;
    bool magicOn = false;
    int magicVoice = 0;  // 1..4, 0 none
    bool eqOn = false;
    std::array<int, kBands> bands{};
  };

  // `calls` null: no library. Not owned.
  explicit HeadsetAudio(platform::AudioConfCalls* calls) : m_calls(calls) {}

  // The whole start-up: init, device list and counts, device choice, features,
  // the properties set at start, then Refresh.
  Start Begin();
  Start LastStart() const { return m_start; }
  // A flow's controls act only with its device.
  bool HasPlayback() const { return m_playback.present; }
  bool HasRecording() const { return m_recording.present; }
  // False when a chosen device's feature answer lacked fields.
  bool FeaturesComplete() const;
  bool MagicVoiceSupported() const;
  const Device& Playback() const { return m_playback; }
  const Device& Recording() const { return m_recording; }
  const State& Current() const { return m_state; }

  // Reads the levels, mutes and magic voice back into Current().
  void Refresh();

  // Each writes the chip and, only on success, changes Current(); false when
  // the write failed or the flow or feature is missing.
  bool SetMicOn(bool on);
  bool SetMicLevel(int level);  // then reads the level in decibels
  bool SetMonitorOn(bool on);
  bool SetMonitorLevel(int level);
  bool SetMagicOn(bool on);  // switching on also switches the echo off
  bool SetMagicVoice(int voice);
  // Equaliser on with these ten bands; stops at the first failed write.
  bool SetEqualiser(const std::array<int, kBands>& bands);
  // Equaliser off, all bands 0.
  bool SetEqualiserOff();
  bool SetBand(int band, int value);

  // "%.2f dB" of a level in decibels.
  static std::string DecibelText(double db);
  // The twelve presets, preset 1 first.
  static const std::array<std::array<int, kBands>, 12>& Presets();

 private:
  bool Chosen(int flow, Device* device);
  void ReadFeatures(Device* device);
  // Reads; on failure writes 0 (the properties the program relies on start from a known value).
  void ReadOrZero(const Device& device, const char* name, int channel, bool withSecond = false);
  bool ReadText(const Device& device, const char* name, int channel, std::u16string* text);
  bool ReadInteger(const Device& device, const char* name, int channel, int32_t* value);
  bool ReadNumber(const Device& device, const char* name, int channel, double* value);
  bool WriteInteger(const Device& device, const char* name, int channel, int32_t value);
  bool WriteFloat(const Device& device, const char* name, int channel, float value);
  int Call(const Device& device, const char* name, int channel, uint8_t* value, int set, bool surroundSecond = false);

  platform::AudioConfCalls* m_calls;
  Start m_start = Start::NoLibrary;
  Device m_playback;
  Device m_recording;
  State m_state;
};

}  // namespace devices
