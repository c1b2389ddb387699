/*
 * Loads the chip's configuration library with dlopen, checks every expected entry point before
 * accepting it, and keeps function pointers for the five calls the program makes; each call
 * returns -1 while nothing is loaded.
 */
#include "platform/AudioConfLibrary.h"

#include <dlfcn.h>

namespace platform {

const char* AudioConfLibrary::Architecture() {
#if defined(__x86_64__)
  return "x86_64";
#elif defined(__aarch64__)
  return "aarch64";
#elif defined(__i386__)
  return "x86";
#else
  return "unknown";
#endif
}

std::string AudioConfLibrary::PathIn(const std::string& programFolder) {
  std::string folder = programFolder;
  // One trailing slash is dropped: "/opt/app/" gives "/opt/app/SDK/x86_64/libosConfLib.so" on an
  // x86_64 build.
  if (!folder.empty() && folder.back() == '/') folder.pop_back();
  return folder + "/SDK/" + Architecture() + "/" + kFileName;
}

AudioConfLibrary::~AudioConfLibrary() {
  if (m_handle) dlclose(m_handle);
}

bool AudioConfLibrary::Open(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (m_handle) return fail("the library is already loaded");
  if (path.empty() || path.front() != '/') return fail("not an absolute path: " + path);
  // RTLD_NOW resolves the library's symbols at load, so missing dependencies fail here rather than
  // at a later call; RTLD_LOCAL keeps its symbols from resolving other libraries.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    return fail(why ? why : "cannot load " + path);
  }
  for (const char* name : kAudioConfEntryPoints) {
    // Every listed name must exist, including ones never called; otherwise the handle is closed
    // and m_handle stays null.
    if (!dlsym(handle, name)) {
      dlclose(handle);
      return fail(std::string("the library has no entry point ") + name);
    }
  }
  m_handle = handle;
  m_init = reinterpret_cast<ConfLibInitFn>(dlsym(handle, "ConfLibInit"));
  m_createList = reinterpret_cast<CreateDeviceListFn>(dlsym(handle, "CreateDeviceList"));
  m_count = reinterpret_cast<GetDeviceCountFn>(dlsym(handle, "GetDeviceCount"));
  m_byId = reinterpret_cast<GetDeviceByIdFn>(dlsym(handle, "GetDeviceById"));
  m_property = reinterpret_cast<PropertyControlFn>(dlsym(handle, "PropertyControl"));
  return true;
}

int AudioConfLibrary::ConfLibInit() { return m_init ? m_init() : kNotLoaded; }

int AudioConfLibrary::CreateDeviceList() { return m_createList ? m_createList() : kNotLoaded; }

int AudioConfLibrary::GetDeviceCount(int flow, uint32_t* count) { return m_count ? m_count(flow, count) : kNotLoaded; }

int AudioConfLibrary::GetDeviceById(int flow, int index, AudioConfDescriptor* descriptor) {
  return m_byId ? m_byId(flow, index, descriptor) : kNotLoaded;
}

int AudioConfLibrary::PropertyControl(const AudioConfDescriptor& descriptor, const char16_t* name, uint8_t* value,
                                      uint8_t* second, int set) {
  if (!m_property) return kNotLoaded;
  void* v = value;
  void* s = second;
  // The library takes the address of each buffer pointer, so the pointers are copied into locals
  // and their addresses passed; a null second buffer is passed as null.
  return m_property(descriptor, name, &v, second ? &s : nullptr, set);
}

}  // namespace platform
