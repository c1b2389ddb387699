/*
 * Splits one command line into whitespace-separated words and picks a branch by verb and word
 * count. Each branch checks its arguments, then calls the matching Emulator method. Ports, devices
 * and faults are looked up by name. Numbers go through strtol with base 0, so decimal, 0x
 * hexadecimal and leading-zero octal are all accepted. Parse problems are reported through fail
 * and the emulator's result through done, except frames, which writes its own multi-line reply.
 * Any other verb or word count falls through to the unknown-command reply.
 */
#include "emu/EmulatorCommands.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "emu/Hex.h"

namespace emu {

namespace {

// Caps the frames reply text; frame lines past the cap are left off, but the summary line is
// always kept.
constexpr size_t kMaxReply = 60000;

// Accepts only a whole-string number: strtol must consume every character, set no errno and give a
// value within [lowest, highest]. For example, "0x10" gives 16 and "12a" is rejected. The
// 20-character cap bounds the input, and *value is untouched on failure.
bool ParseNumber(const std::string& text, long lowest, long highest, long* value) {
  if (text.empty() || text.size() > 20) return false;
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 0);
  if (errno != 0 || end != text.c_str() + text.size() || v < lowest || v > highest) return false;
  *value = v;
  return true;
}

// Only the exact lowercase words on and off are accepted; *on is left unchanged otherwise.
bool ParseSwitch(const std::string& text, bool* on) {
  if (text == "on") {
    *on = true;
  } else if (text == "off") {
    *on = false;
  } else {
    return false;
  }
  return true;
}

}  // namespace

bool EmulatorCommands::Run(const std::string& line, std::string* reply) {
  std::istringstream in(line);
  std::vector<std::string> w;
  for (std::string word; in >> word;) w.push_back(word);
  // Both helpers tolerate a null reply. fail returns false with the reason, and done turns the
  // emulator's bool into ok or refused.
  auto fail = [reply](const std::string& why) {
    if (reply != nullptr) *reply = why;
    return false;
  };
  auto done = [reply](bool ok) {
    if (reply != nullptr) *reply = ok ? "ok" : "refused";
    return ok;
  };
  if (w.empty()) return fail("empty command");
  const std::string& verb = w[0];
  const size_t n = w.size();
  long number = 0;
  // -1 is what SwitchProfile receives when the profile command has no fourth word.
  long second = -1;
  bool on = false;

  if (verb == "plug-all" && n == 1) {
    m_emulator.PlugAll();
    return done(true);
  }
  if (verb == "clear-faults" && n == 1) {
    m_emulator.ClearFaults();
    return done(true);
  }
  if ((verb == "plug" || verb == "unplug") && n == 2) {
    const auto port = PortFromName(w[1]);
    if (!port) return fail("unknown port " + w[1]);
    m_emulator.Plug(*port, verb == "plug");
    return done(true);
  }
  if (verb == "wireless" && n == 3) {
    const auto device = DeviceFromName(w[1]);
    // A device counts as wireless here only when ReceiverPort finds a port for it.
    if (!device || !ReceiverPort(*device)) return fail("not a wireless device: " + w[1]);
    if (!ParseSwitch(w[2], &on)) return fail("expected on or off");
    m_emulator.SetWireless(*device, on);
    return done(true);
  }
  if ((verb == "latency" || verb == "deny-open") && n == 3) {
    const auto port = PortFromName(w[1]);
    if (!port) return fail("unknown port " + w[1]);
    if (verb == "latency") {
      if (!ParseNumber(w[2], 0, 60000, &number)) return fail("bad latency " + w[2]);
      m_emulator.SetLatency(*port, static_cast<int>(number));
    } else {
      if (!ParseSwitch(w[2], &on)) return fail("expected on or off");
      m_emulator.SetOpenDenied(*port, on);
    }
    return done(true);
  }
  if (verb == "fault" && n >= 3 && n <= 5) {
    const auto port = PortFromName(w[1]);
    if (!port) return fail("unknown port " + w[1]);
    const auto fault = FaultFromName(w[2]);
    if (!fault) return fail("unknown fault " + w[2]);
    // Without a count word the fault is injected with count 1; the accepted range also allows -1,
    // which is passed on as is.
    number = 1;
    if (n >= 4 && !ParseNumber(w[3], -1, 1000000, &number)) return fail("bad count " + w[3]);
    std::optional<uint8_t> code;
    if (n == 5) {
      long c = 0;
      if (!ParseNumber(w[4], 0, 255, &c)) return fail("bad command code " + w[4]);
      code = static_cast<uint8_t>(c);
    }
    m_emulator.InjectFault(*port, *fault, static_cast<int>(number), code);
    return done(true);
  }
  if ((verb == "press" || verb == "release") && n == 2) {
    if (!ParseNumber(w[1], 0, 255, &number)) return fail("bad matrix position " + w[1]);
    const uint8_t position = static_cast<uint8_t>(number);
    return done(verb == "press" ? m_emulator.PressKey(position) : m_emulator.ReleaseKey(position));
  }
  if (verb == "notify" && n == 3) {
    const auto device = DeviceFromName(w[1]);
    if (!device) return fail("unknown device " + w[1]);
    if (!ParseNumber(w[2], 0, 0xFFFF, &number)) return fail("bad code " + w[2]);
    return done(m_emulator.Notify(*device, static_cast<uint16_t>(number)));
  }
  if (verb == "profile" && (n == 3 || n == 4)) {
    const auto device = DeviceFromName(w[1]);
    if (!device) return fail("unknown device " + w[1]);
    if (!ParseNumber(w[2], 0, 15, &number)) return fail("bad profile " + w[2]);
    if (n == 4 && !ParseNumber(w[3], 0, 15, &second)) return fail("bad second value " + w[3]);
    return done(m_emulator.SwitchProfile(*device, static_cast<uint8_t>(number), static_cast<int>(second)));
  }
  if (verb == "poke" && n >= 5) {
    // poke <device> <region> <offset> <byte>...: the device changing its own memory, as a key on it would.
    const auto device = DeviceFromName(w[1]);
    if (!device) return fail("unknown device " + w[1]);
    long offset = 0;
    // The region name in w[2] is not checked here; it goes to the emulator with the offset and
    // bytes, and the emulator's result decides between ok and refused.
    if (!ParseNumber(w[3], 0, 1 << 24, &offset)) return fail("bad offset " + w[3]);
    std::vector<uint8_t> bytes;
    for (size_t i = 4; i < w.size(); ++i) {
      long b = 0;
      if (!ParseNumber(w[i], 0, 255, &b)) return fail("bad byte " + w[i]);
      bytes.push_back(static_cast<uint8_t>(b));
    }
    return done(m_emulator.SetMemory(*device, w[2], static_cast<size_t>(offset), bytes));
  }
  if (verb == "frames" && n <= 3) {
    // frames [count] [bytes]: the newest complete lighting frames, oldest first:
    // a line "frames complete=C torn=T kept=K", then per frame its steady time in
    // microseconds, its length and its first `bytes` bytes in hex.
    long count = 10, bytes = 3;
    // count is capped at the history's capacity. bytes limits how much of each frame is
    // hex-encoded; for example, 3 bytes of a 400-byte frame give six hex digits.
    if (n >= 2 && !ParseNumber(w[1], 0, static_cast<long>(FrameHistory::kCapacity), &count))
      return fail("bad count " + w[1]);
    if (n == 3 && !ParseNumber(w[2], 0, 4096, &bytes)) return fail("bad byte count " + w[2]);
    const Emulator::FrameReport r = m_emulator.Frames(Device::Keyboard, static_cast<size_t>(count));
    std::string text = "frames complete=" + std::to_string(r.complete) + " torn=" + std::to_string(r.torn) +
                       " kept=" + std::to_string(r.frames.size());
    for (const auto& f : r.frames) {
      std::string line = "\n" + std::to_string(f.steadyUs) + " " + std::to_string(f.bytes.size()) + " " +
                         Hex::Encode(f.bytes.data(), std::min(f.bytes.size(), static_cast<size_t>(bytes)), false);
      if (text.size() + line.size() > kMaxReply) break;  // the reply must fit one peer message
      text += line;
    }
    // Once its arguments parse, frames always succeeds, and its reply is the report itself rather
    // than ok.
    if (reply != nullptr) *reply = text;
    return true;
  }
  if (verb == "frames-clear" && n == 1) {
    m_emulator.ClearFrames(Device::Keyboard);
    return done(true);
  }
  // A file name cannot contain spaces, since the line is split on whitespace and exactly two words
  // are required.
  if ((verb == "save" || verb == "load") && n == 2) {
    return done(verb == "save" ? m_emulator.SaveState(w[1]) : m_emulator.LoadState(w[1]));
  }
  // The whole input line is echoed, so a known verb with the wrong number of words also ends up
  // here.
  return fail("unknown command: " + line);
}

}  // namespace emu
