#pragma once
// Loads the headset chip's configuration library from one absolute path and
// looks its entry points up by name. Never a bare name or a search path: a
// library found some other way could be anything.
#include <string>

#include "platform/AudioConfCalls.h"

namespace platform {

class AudioConfLibrary : public AudioConfCalls {
 public:
  // The library's file name and the folder name of this build's architecture.
  static constexpr const char* kFileName = "libosConfLib.so";
  static const char* Architecture();
  // programFolder + "/SDK/" + architecture + "/" + file name.
  static std::string PathIn(const std::string& programFolder);

  AudioConfLibrary() = default;
  ~AudioConfLibrary() override;
  AudioConfLibrary(const AudioConfLibrary&) = delete;
  AudioConfLibrary& operator=(const AudioConfLibrary&) = delete;

  // False with a reason when the path is not absolute, the file does not load,
  // or an entry point is missing (the library is then released again).
  bool Open(const std::string& path, std::string* error);
  bool IsOpen() const { return m_handle != nullptr; }

  int ConfLibInit() override;
  int CreateDeviceList() override;
  int GetDeviceCount(int flow, uint32_t* count) override;
  int GetDeviceById(int flow, int index, AudioConfDescriptor* descriptor) override;
  int PropertyControl(const AudioConfDescriptor& descriptor, const char16_t* name, uint8_t* value, uint8_t* second,
                      int set) override;

 private:
  static constexpr int kNotLoaded = -1;
  void* m_handle = nullptr;
  ConfLibInitFn m_init = nullptr;
  CreateDeviceListFn m_createList = nullptr;
  GetDeviceCountFn m_count = nullptr;
  GetDeviceByIdFn m_byId = nullptr;
  PropertyControlFn m_property = nullptr;
};

}  // namespace platform
