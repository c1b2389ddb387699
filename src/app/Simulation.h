#pragma once
// --simulate: the program runs on the device emulator, which plugs in below
// the HID record, so everything above it is the real code.
#include <memory>
#include <string>

#include "app/Options.h"

namespace emu {
class Emulator;
}

namespace app {

class Simulation {
 public:
  // The ports plugged when no list and no state file says otherwise.
  static constexpr const char* kDefaultPorts = "keyboard,mouse-receiver,mousepad,headset";
  static constexpr const char* kCommandMessage = "corvane.emulator";
  static constexpr const char* kReplyMessage = "corvane.emulator.reply";

  // The simulated headset chip's library, built beside the executable and never installed.
  static constexpr const char* kSoundLibrary = "libcorvane_fakeconf.so";

  ~Simulation();
  // Where the headset's chip library is loaded from: the simulated one beside the
  // executable under --simulate, else the architecture's folder of the program.
  static std::string SoundLibraryPath(const Options& options);
  // Creates the emulator, loads the state file or plugs the ports, and makes
  // it the HID backend. False with a reason when the state file or the port
  // list cannot be used (nothing is overwritten then).
  bool Start(const Options& options, std::string* error);
  // Saves the state file, if any, and restores the real backend.
  void Stop();
  bool IsActive() const { return m_emulator != nullptr; }
  // One emulator command; the reply text says what happened.
  bool RunCommand(const std::string& command, std::string* reply);

 private:
  std::shared_ptr<emu::Emulator> m_emulator;
  std::string m_stateFile;
};

}  // namespace app
