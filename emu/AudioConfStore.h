#pragma once
// A simulated headset audio chip behind the configuration library's calls: two
// playback devices and one recording device, and an in-memory property store
// seeded with a feature list that has the magic-voice bit. The fake library
// (emu/fakeconf) and the unit tests' recording fake both answer from it.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/AudioConfAbi.h"

namespace emu {

class AudioConfStore {
 public:
  static constexpr int kNoChannel = -1000;
  static constexpr int kFailed = 1;

  AudioConfStore();

  int ConfLibInit() const { return m_initResult; }
  int GetDeviceCount(int flow, uint32_t* count) const;
  int GetDeviceById(int flow, int index, platform::AudioConfDescriptor* descriptor) const;
  // Reads answer decimal UTF-16 text; writes take a 32-bit integer, or a float
  // for the scalar levels. A level in decibels follows its scalar.
  int PropertyControl(const platform::AudioConfDescriptor& descriptor, const char16_t* name, uint8_t* value,
                      const uint8_t* second, int set);

  // The flow a descriptor belongs to, -1 for none.
  int FlowOf(const platform::AudioConfDescriptor& descriptor) const;
  // The text a property holds ("" when unset); channel kNoChannel for properties without one.
  std::string Get(int flow, const std::string& name, int channel = kNoChannel) const;
  void Put(int flow, const std::string& name, const std::string& text, int channel = kNoChannel);
  void Erase(int flow, const std::string& name, int channel = kNoChannel);
  void SetDevices(int flow, const std::vector<platform::AudioConfDescriptor>& devices);
  void SetInitResult(int result) { m_initResult = result; }
  // Every call naming this property fails.
  void FailProperty(const std::string& name) { m_failing.insert(name); }
  // Reads of this property answer text without a terminator.
  void GarbleProperty(const std::string& name) { m_garbled.insert(name); }
  // {"playback": {"name" or "name@channel": "text", ...}, "recording": {...}}
  std::string DumpJson() const;

  static bool IsScalar(const std::string& name);
  // The channel a second buffer selects (kNoChannel without one).
  static int ChannelOf(const std::string& name, const uint8_t* second);

 private:
  struct Key {
    int flow;
    std::string name;
    int channel;
    friend bool operator<(const Key& a, const Key& b) {
      return std::tie(a.flow, a.name, a.channel) < std::tie(b.flow, b.name, b.channel);
    }
  };
  std::string Decibels(int flow, const std::string& scalarName, int channel) const;

  int m_initResult = 0;
  std::vector<platform::AudioConfDescriptor> m_devices[2];
  std::map<Key, std::string> m_values;
  std::set<std::string> m_failing;
  std::set<std::string> m_garbled;
};

}  // namespace emu
