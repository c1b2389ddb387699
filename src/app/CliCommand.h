#pragma once
// The shell commands (`corvane devices|profile|lighting|dpi|status`), parsed
// strictly: an unknown option, a value out of range or a missing operand is a
// usage error, never clamped or guessed. Parsing knows no device; what only a
// device can tell (its mode names, its DPI range) is checked when it runs.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct CliCommand {
  enum class Verb { None, Devices, Profile, Lighting, Dpi, Status };
  // Exit codes of the shell commands.
  static constexpr int kDone = 0;
  static constexpr int kUsage = 2;
  static constexpr int kNoDevice = 3;
  static constexpr int kDeviceError = 4;

  Verb verb = Verb::None;
  bool help = false;
  bool json = false;
  std::string device;  // keyboard, mouse, mousepad, headset; empty: the selected one
  std::string action;  // profile: list, switch, export, import
  std::vector<std::string> operands;
  std::string mode;    // lighting: the mode's language-independent name
  std::optional<int> brightness, speed;
  std::optional<uint32_t> colour;  // 0xRRGGBB
  std::optional<int> direction;    // 1 left, 0 right (the editor's two direction options)
  int stage = 0;                   // dpi: 1..5
  std::optional<int> dpi;
  std::string error;               // set when the words are not a valid command

  static bool IsCommandWord(const std::string& word);
  // words[0] is the command word.
  static CliCommand Parse(const std::vector<std::string>& words);
  static std::string Usage(Verb verb);
  static std::string Help(Verb verb);
  // All commands' usage lines, for the program's own --help.
  static std::string Summary();
  static const char* DeviceNames();
};

}  // namespace app
