/*
 * Turns the words after the program name into a CliCommand and builds the usage and help texts.
 * The kVerbs table ties each Verb to its command word, usage line and help paragraph, and Parse,
 * Usage, Help, Summary and IsCommandWord all read it. Parse takes the verb from words[0], then
 * reads options and bare operands in one pass that stops at the first error, and last checks the
 * operand count for that verb. Only the first error text is kept, and a request for help skips the
 * operand checks.
 */
#include "app/CliCommand.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace app {

namespace {

using Verb = CliCommand::Verb;

// One row per command; Summary prints the usage lines in table order, and Help prints the help
// paragraph under the usage line.
struct VerbName {
  Verb verb;
  const char* word;
  const char* usage;
  const char* help;
};

constexpr VerbName kVerbs[] = {
    {Verb::Devices, "devices", "corvane devices [--json]",
     "Lists the connected devices, one line each: kind, vendor:product, cable or receiver,\n"
     "firmware version and battery.\n"
     "  --json    one JSON array instead, for scripts\n"},
    {Verb::Profile, "profile",
     "corvane profile list|switch NAME|export NAME FILE|import FILE [--device DEVICE]",
     "Lists, switches, exports or imports the profiles of a device (the selected one when\n"
     "--device is not given). The active profile is marked with '*'.\n"},
    {Verb::Lighting, "lighting",
     "corvane lighting [--device DEVICE] --mode NAME [--brightness 0..5] [--speed 0..5]\n"
     "                 [--color RRGGBB] [--direction left-to-right|right-to-left]",
     "Sets a device's lighting as the lighting editor does: saved in the profile and sent to the\n"
     "device. NAME is the mode's name without spaces, as in \"static\", \"breathing\", \"wave\"\n"
     "or \"off\"; an unknown name lists the device's modes.\n"},
    {Verb::Dpi, "dpi", "corvane dpi --stage 1..5 [--value DPI]",
     "Makes a DPI stage of the mouse the current one, or with --value sets that stage's DPI\n"
     "(within the mouse's range; the mouse rounds to its step).\n"},
    {Verb::Status, "status", "corvane status [--device DEVICE]",
     "Prints battery and charging of the connected devices (and the phone on the mousepad).\n"},
};

// Accepted --device values, matched exactly and case-sensitively.
constexpr const char* kDevices[] = {"keyboard", "mouse", "mousepad", "headset"};

// Linear search; Verb::None has no row, so it yields nullptr and callers fall back to Summary.
const VerbName* Find(Verb verb) {
  for (const VerbName& v : kVerbs)
    if (v.verb == verb) return &v;
  return nullptr;
}

// Accepts only a whole decimal number that fills the text and lies in [low, high]. For example "3"
// gives 3, while "3x", "+3", "" or "6" with high 5 fail and leave *out untouched.
bool ParseInt(const std::string& text, int low, int high, int* out) {
  int v = 0;
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, v);
  if (text.empty() || r.ec != std::errc() || r.ptr != end || v < low || v > high) return false;
  *out = v;
  return true;
}

// Takes exactly six hex digits after an optional leading '#': "#ff8800" becomes 0xFF8800, while
// "fff" or "gg0000" fail and leave *out untouched.
bool ParseColour(std::string text, uint32_t* out) {
  if (!text.empty() && text[0] == '#') text.erase(0, 1);
  if (text.size() != 6 || !std::all_of(text.begin(), text.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
    return false;
  *out = static_cast<uint32_t>(std::stoul(text, nullptr, 16));
  return true;
}

}  // namespace

bool CliCommand::IsCommandWord(const std::string& word) {
  return std::any_of(std::begin(kVerbs), std::end(kVerbs), [&word](const VerbName& v) { return word == v.word; });
}

const char* CliCommand::DeviceNames() { return "keyboard, mouse, mousepad, headset"; }

CliCommand CliCommand::Parse(const std::vector<std::string>& words) {
  CliCommand c;
  if (words.empty()) {
    c.error = "no command";
    return c;
  }
  // Exact match against every row; Verb::None left here means the word names no command.
  for (const VerbName& v : kVerbs)
    if (words[0] == v.word) c.verb = v.verb;
  if (c.verb == Verb::None) {
    c.error = "unknown command: " + words[0];
    return c;
  }
  // Keeps only the first error, so a later check cannot replace the cause the user should see
  // first.
  auto fail = [&c](std::string why) {
    if (c.error.empty()) c.error = std::move(why);
  };
  bool seenMode = false;
  // The loop ends once an error is set. Words without a leading "--" become operands, except "-h",
  // which asks for help.
  for (size_t i = 1; i < words.size() && c.error.empty(); ++i) {
    std::string word = words[i];
    if (word.rfind("--", 0) != 0) {
      if (word == "-h")
        c.help = true;
      else
        c.operands.push_back(word);
      continue;
    }
    // "--name=value" or "--name value".
    std::string value;
    bool hasValue = false;
    // Splits "--brightness=3" into the word "--brightness" and the value "3"; an empty text after
    // '=' still counts as a given value.
    if (const size_t eq = word.find('='); eq != std::string::npos) {
      value = word.substr(eq + 1);
      word.resize(eq);
      hasValue = true;
    }
    const bool takesValue = word == "--device" || word == "--mode" || word == "--brightness" || word == "--speed" ||
                            word == "--color" || word == "--colour" || word == "--direction" || word == "--stage" ||
                            word == "--value";
    // A value-taking option without '=' consumes the next word, so "--mode wave" works; if it is
    // the last word, parsing fails. A flag with '=', such as "--json=1", is rejected.
    if (takesValue && !hasValue) {
      if (i + 1 >= words.size()) {
        fail(word + " needs a value");
        break;
      }
      value = words[++i];
    } else if (!takesValue && hasValue) {
      fail(word + " takes no value");
      break;
    }
    // An option that is valid only for another verb reaches the final else and is reported as
    // unknown for this one.
    const bool lighting = c.verb == Verb::Lighting;
    if (word == "--help") {
      c.help = true;
    } else if (word == "--json" && c.verb == Verb::Devices) {
      c.json = true;
    } else if (word == "--device" && (c.verb == Verb::Profile || lighting || c.verb == Verb::Status)) {
      if (std::find(std::begin(kDevices), std::end(kDevices), value) == std::end(kDevices))
        fail("unknown device: " + value + " (one of " + DeviceNames() + ")");
      c.device = value;
    } else if (word == "--mode" && lighting) {
      if (value.empty()) fail("--mode needs a name");
      c.mode = value;
      seenMode = true;
    } else if ((word == "--brightness" || word == "--speed") && lighting) {
      int v = 0;
      if (!ParseInt(value, 0, 5, &v)) fail(word + " must be a whole number from 0 to 5, not \"" + value + "\"");
      (word == "--brightness" ? c.brightness : c.speed) = v;
    } else if ((word == "--color" || word == "--colour") && lighting) {
      uint32_t rgb = 0;
      if (!ParseColour(value, &rgb)) fail(word + " must be six hex digits RRGGBB, not \"" + value + "\"");
      c.colour = rgb;
    } else if (word == "--direction" && lighting) {
      if (value == "right-to-left")
        c.direction = 1;
      else if (value == "left-to-right")
        c.direction = 0;
      else
        fail("--direction must be left-to-right or right-to-left, not \"" + value + "\"");
    } else if (word == "--stage" && c.verb == Verb::Dpi) {
      if (!ParseInt(value, 1, 5, &c.stage)) fail("--stage must be a stage number from 1 to 5, not \"" + value + "\"");
    } else if (word == "--value" && c.verb == Verb::Dpi) {
      int v = 0;
      if (!ParseInt(value, 1, 65535, &v)) fail("--value must be a DPI from 1 to 65535, not \"" + value + "\"");
      c.dpi = v;
    } else {
      fail("unknown option for " + words[0] + ": " + word);
    }
  }
  // With help requested or an error already set, the operand rules are skipped, so "profile -h"
  // needs no action.
  if (c.help || !c.error.empty()) return c;

  const size_t n = c.operands.size();
  switch (c.verb) {
    case Verb::Profile: {
      if (n == 0) {
        fail("profile needs an action: list, switch, export or import");
        break;
      }
      c.action = c.operands[0];
      c.operands.erase(c.operands.begin());
      // Operand count per action, with 99 marking an unknown action. For example "profile export
      // Game out.json" gives action export with operands Game and out.json, matching want 2.
      const size_t want = c.action == "list" ? 0 : c.action == "switch" ? 1 : c.action == "export" ? 2
                          : c.action == "import" ? 1 : 99;
      if (want == 99)
        fail("unknown profile action: " + c.action);
      else if (c.operands.size() != want)
        fail("profile " + c.action + " takes " + std::to_string(want) + " operand" + (want == 1 ? "" : "s"));
      else if (std::any_of(c.operands.begin(), c.operands.end(), [](const std::string& s) { return s.empty(); }))
        fail("profile " + c.action + ": an operand is empty");
      break;
    }
    // Lighting first requires --mode, then falls through to the default check, which rejects any
    // operand.
    case Verb::Lighting:
      if (!seenMode) fail("lighting needs --mode NAME");
      [[fallthrough]];
    default:
      if (c.verb != Verb::Profile && n > 0) fail("unexpected operand: " + c.operands[0]);
      break;
  }
  // Stage 0 means --stage was never given, since ParseInt stores only 1 to 5.
  if (c.verb == Verb::Dpi && c.error.empty() && c.stage == 0) fail("dpi needs --stage N");
  return c;
}

std::string CliCommand::Usage(Verb verb) {
  const VerbName* v = Find(verb);
  return v ? std::string("Usage: ") + v->usage + "\n" : Summary();
}

std::string CliCommand::Help(Verb verb) {
  const VerbName* v = Find(verb);
  if (!v) return Summary();
  // The --device line is added only for the three verbs whose parsing accepts --device.
  const bool takesDevice = verb == Verb::Profile || verb == Verb::Lighting || verb == Verb::Status;
  return Usage(verb) + "\n" + v->help + (takesDevice ? std::string("  --device  one of ") + DeviceNames() + "\n" : "") +
         "\nExit codes: 0 done, 2 usage error, 3 no such device, 4 device error.\n"
         "A running program carries the command out; without one the devices are opened\n"
         "without a window.\n";
}

std::string CliCommand::Summary() {
  std::string text = "Commands (each with --help):\n";
  for (const VerbName& v : kVerbs) text += std::string("  ") + v.usage + "\n";
  return text;
}

}  // namespace app
