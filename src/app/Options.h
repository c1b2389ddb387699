#pragma once
// The command line. Parsed before any window system is touched, so that
// --help and --version work without a display.
#include <string>
#include <vector>

namespace app {

struct Options {
  bool help = false;
  bool version = false;
  bool simulate = false;
  std::string simulateFile;  // emulator state loaded at start and saved at exit
  std::string simulateDevices;  // comma-separated emulator ports plugged at start; empty: the default set
  std::string simulateTrace;    // every emulated report is appended to this file
  bool simulateNoSoundLibrary = false;  // the emulated headset has no chip library
  std::string emulatorCommand;
  bool query = false;                      // --query: print what the running instance shows
  std::vector<std::string> queryControls;  // --query NAME...: and these controls
  std::vector<std::string> commandWords;  // a shell command and its words (devices, profile, ...)
  std::string error;         // set when the command line is not understood

  static Options Parse(const std::vector<std::string>& args);
  static std::string Usage(const std::string& program);
};

}  // namespace app
