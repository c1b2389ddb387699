// The simulated chip's configuration library, a real shared object with the
// entry points the program looks up. Built for --simulate and the tests only;
// never installed. With CORVANE_FAKECONF_DUMP naming a file, the property store
// is written there as JSON after every change.
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>

#include "emu/AudioConfStore.h"

namespace {
std::mutex g_mutex;

emu::AudioConfStore& Store() {
  static emu::AudioConfStore store;
  return store;
}

void Dump() {
  const char* path = std::getenv("CORVANE_FAKECONF_DUMP");
  if (!path || !*path) return;
  const std::string tmp = std::string(path) + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "w");
  if (!f) return;
  const std::string json = Store().DumpJson();
  std::fwrite(json.data(), 1, json.size(), f);
  std::fclose(f);
  std::rename(tmp.c_str(), path);
}
}  // namespace

extern "C" {

__attribute__((visibility("default"))) int ConfLibInit() {
  std::lock_guard lock(g_mutex);
  Dump();
  return Store().ConfLibInit();
}

__attribute__((visibility("default"))) int CreateDeviceList() { return 0; }

__attribute__((visibility("default"))) int GetDeviceCount(int flow, uint32_t* count) {
  std::lock_guard lock(g_mutex);
  return Store().GetDeviceCount(flow, count);
}

__attribute__((visibility("default"))) int GetDeviceById(int flow, int index,
                                                         platform::AudioConfDescriptor* descriptor) {
  std::lock_guard lock(g_mutex);
  return Store().GetDeviceById(flow, index, descriptor);
}

__attribute__((visibility("default"))) int PropertyControl(platform::AudioConfDescriptor descriptor,
                                                           const char16_t* name, void** value, void** second,
                                                           int set) {
  std::lock_guard lock(g_mutex);
  if (!value || !*value) return emu::AudioConfStore::kFailed;
  const int result = Store().PropertyControl(descriptor, name, static_cast<uint8_t*>(*value),
                                             second ? static_cast<const uint8_t*>(*second) : nullptr, set);
  if (set && result == 0) Dump();
  return result;
}

// Looked up by the program but never called.
__attribute__((visibility("default"))) int RegisterCallbackFunction(void*) { return 0; }
__attribute__((visibility("default"))) int ConfLibUnInit() { return 0; }
__attribute__((visibility("default"))) int ShowAsioPanel() { return 0; }
__attribute__((visibility("default"))) int PlayTestSound() { return 0; }
__attribute__((visibility("default"))) int StopTestSound() { return 0; }
__attribute__((visibility("default"))) int CloseTestSound() { return 0; }
}
