#pragma once
// Loopback capture of what the computer plays: a backend records the mixed
// output of the default playback device and hands its packets to a sink on
// the backend's own thread. The samples are signed 16-bit, interleaved, at
// the device's rate and channel count. Packets of pure silence are not
// delivered.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace platform {

struct AudioFormat {
  int rate = 0;
  int channels = 0;
};

class AudioCapture {
 public:
  struct Handlers {
    // A new stream began (also after following a new default device).
    std::function<void(const AudioFormat&)> format;
    // One packet; the samples are valid only during the call.
    std::function<void(const int16_t* samples, size_t count)> data;
  };

  virtual ~AudioCapture() = default;
  // Begins capturing in the background; false when it is already running or
  // cannot start at all. A missing sound server is not a failure: the
  // backend keeps trying.
  virtual bool Start(Handlers handlers) = 0;
  // Signals the backend, cancels what it waits on and joins its thread; no
  // handler runs after it returns.
  virtual void Stop() = 0;
  virtual bool IsRunning() const = 0;
  // The device now recorded, empty while none is.
  virtual std::string DeviceName() const = 0;
};

}  // namespace platform
