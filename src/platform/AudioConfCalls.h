#pragma once
// The calls the headset's audio layer makes into the chip's configuration
// library: the loaded library answers them, and tests answer them with a fake.
#include <cstdint>

#include "platform/AudioConfAbi.h"

namespace platform {

class AudioConfCalls {
 public:
  virtual ~AudioConfCalls() = default;
  virtual int ConfLibInit() = 0;
  virtual int CreateDeviceList() = 0;
  virtual int GetDeviceCount(int flow, uint32_t* count) = 0;
  virtual int GetDeviceById(int flow, int index, AudioConfDescriptor* descriptor) = 0;
  // `value` and `second` (may be null) are kAudioConfBufferSize bytes.
  virtual int PropertyControl(const AudioConfDescriptor& descriptor, const char16_t* name, uint8_t* value,
                              uint8_t* second, int set) = 0;
};

}  // namespace platform
