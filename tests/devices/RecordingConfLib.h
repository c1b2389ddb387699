/*
 * Stands in for the configuration library by forwarding each call to an in-process AudioConfStore,
 * after first appending one text line for the call to calls. A call is recorded even when the
 * store then fails it, so tests can compare the exact sequence and values the program sent.
 * CreateDeviceList is the one call that is recorded but not forwarded; it answers 0. Properties
 * picks the playback and recording property lines out of that log.
 */
#pragma once
// The configuration library's calls answered in-process by the simulated chip,
// each call recorded as a line: "Name", or "R|P property [@channel] get|set value".
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "emu/AudioConfStore.h"
#include "platform/AudioConfCalls.h"

namespace devtest {

class RecordingConfLib : public platform::AudioConfCalls {
 public:
  int ConfLibInit() override {
    calls.push_back("ConfLibInit");
    return store.ConfLibInit();
  }
  int CreateDeviceList() override {
    calls.push_back("CreateDeviceList");
    return 0;
  }
  int GetDeviceCount(int flow, uint32_t* count) override {
    calls.push_back("GetDeviceCount " + std::to_string(flow));
    return store.GetDeviceCount(flow, count);
  }
  int GetDeviceById(int flow, int index, platform::AudioConfDescriptor* d) override {
    calls.push_back("GetDeviceById " + std::to_string(flow) + " " + std::to_string(index));
    return store.GetDeviceById(flow, index, d);
  }
  int PropertyControl(const platform::AudioConfDescriptor& d, const char16_t* name, uint8_t* value, uint8_t* second,
                      int set) override {
    std::string n;
    // Narrows the name by keeping each UTF-16 unit's low byte, up to the terminator; flow 0 is
    // written "P", flow 1 "R" and any other "?".
    for (size_t i = 0; name[i]; ++i) n.push_back(static_cast<char>(name[i]));
    const int flow = store.FlowOf(d);
    std::string line = std::string(flow == 0 ? "P " : flow == 1 ? "R " : "? ") + n;
    // second is read as three int32 values, so it must point to at least 12 bytes. The two listed
    // names print all three in braces; any other name prints the first value as "@channel".
    if (second) {
      int32_t s[3];
      std::memcpy(s, second, sizeof s);
      line += n == "VirtualSurroundEffectControl" || n == "Enable_ENC_LFX"
                  ? " {" + std::to_string(s[0]) + "," + std::to_string(s[1]) + "," + std::to_string(s[2]) + "}"
                  : " @" + std::to_string(s[0]);
    }
    // A set value is printed as a float with two decimals for scalar properties (0.5 gives "0.50")
    // and as an int32 otherwise; a get just adds "get".
    if (set) {
      char text[32];
      if (emu::AudioConfStore::IsScalar(n)) {
        float f;
        std::memcpy(&f, value, sizeof f);
        std::snprintf(text, sizeof text, "%.2f", f);
      } else {
        int32_t i;
        std::memcpy(&i, value, sizeof i);
        std::snprintf(text, sizeof text, "%d", i);
      }
      line += std::string(" set ") + text;
    } else {
      line += " get";
    }
    calls.push_back(line);
    return store.PropertyControl(d, name, value, second, set);
  }

  // Only the property calls, from position `from` on.
  std::vector<std::string> Properties(size_t from = 0) const {
    std::vector<std::string> out;
    // Lines of an unknown flow start with "? " and are left out.
    for (size_t i = from; i < calls.size(); ++i)
      if (calls[i].rfind("P ", 0) == 0 || calls[i].rfind("R ", 0) == 0) out.push_back(calls[i]);
    return out;
  }

  emu::AudioConfStore store;
  std::vector<std::string> calls;
};

}  // namespace devtest
