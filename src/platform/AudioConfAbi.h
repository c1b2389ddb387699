#pragma once
// The C entry points of the headset chip's audio configuration library, as the
// program calls them. Property names and text answers are UTF-16 strings; value
// buffers are 1024 bytes.
#include <cstddef>
#include <cstdint>

namespace platform {

// What GetDeviceById fills: identifier, device type, a field passed back unchanged, state.
struct AudioConfDescriptor {
  int32_t id = 0;
  int32_t type = 0;
  int32_t third = 0;
  int32_t state = 0;

  friend bool operator==(const AudioConfDescriptor&, const AudioConfDescriptor&) = default;
};
static_assert(sizeof(AudioConfDescriptor) == 16);

inline constexpr size_t kAudioConfBufferSize = 1024;
// Data flows of GetDeviceCount and GetDeviceById.
inline constexpr int kPlaybackFlow = 0;
inline constexpr int kRecordingFlow = 1;

extern "C" {
using ConfLibInitFn = int (*)();
using CreateDeviceListFn = int (*)();
using GetDeviceCountFn = int (*)(int flow, uint32_t* count);
using GetDeviceByIdFn = int (*)(int flow, int index, AudioConfDescriptor* descriptor);
// 0 is success; set 0 reads into *value, 1 writes from it. `second` may be null.
using PropertyControlFn = int (*)(AudioConfDescriptor descriptor, const char16_t* name, void** value, void** second,
                                  int set);
}

// Every name the program looks up; a library missing one is not used.
inline constexpr const char* kAudioConfEntryPoints[] = {
    "ConfLibInit",   "GetDeviceById", "PropertyControl", "RegisterCallbackFunction", "GetDeviceCount", "CreateDeviceList",
    "ConfLibUnInit", "ShowAsioPanel", "PlayTestSound",   "StopTestSound",            "CloseTestSound",
};

}  // namespace platform
