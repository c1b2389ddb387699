/*
 * Turns the program's argument list into an Options value in one pass, skipping args[0]. Once a
 * command word has been seen, every later argument becomes one of its words, except those starting
 * with --simulate, which are still read as options. An error does not stop the pass: later
 * arguments are still read, and a later error replaces an earlier one in error. Usage builds the
 * help text and ends it with the command summary from CliCommand.
 */
#include "app/Options.h"

#include "app/CliCommand.h"

namespace app {

Options Options::Parse(const std::vector<std::string>& args) {
  Options o;
  // Starting at 1 skips the program name in args[0].
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // After a command word everything is the command's, except the emulator's options.
    if (!o.commandWords.empty() && a.rfind("--simulate", 0) != 0) {
      o.commandWords.push_back(a);
      continue;
    }
    // Only the first word that is not an option is tested as a command word; any word after it is
    // taken unchecked.
    if (o.commandWords.empty() && CliCommand::IsCommandWord(a)) {
      o.commandWords.push_back(a);
    } else if (a == "--help" || a == "-h") {
      o.help = true;
    } else if (a == "--version" || a == "-v") {
      o.version = true;
    } else if (a == "--simulate") {
      o.simulate = true;
    } else if (a.rfind("--simulate=", 0) == 0) {
      o.simulate = true;
      // 11 is the length of "--simulate=", so "--simulate=state.json" gives "state.json".
      o.simulateFile = a.substr(11);
      if (o.simulateFile.empty()) o.error = "--simulate= needs a file name";
    } else if (a.rfind("--simulate-devices=", 0) == 0) {
      o.simulate = true;
      // 19 is the length of "--simulate-devices="; an empty list is accepted without an error.
      o.simulateDevices = a.substr(19);
    } else if (a.rfind("--simulate-trace=", 0) == 0) {
      o.simulate = true;
      // 17 is the length of "--simulate-trace=".
      o.simulateTrace = a.substr(17);
      if (o.simulateTrace.empty()) o.error = "--simulate-trace= needs a file name";
    } else if (a == "--simulate-no-sound-library") {
      o.simulate = true;
      o.simulateNoSoundLibrary = true;
    } else if (a == "--query") {
      o.query = true;
      // --query takes every argument after it as a control name, so it must come last; with none
      // after it, queryControls stays empty.
      for (++i; i < args.size(); ++i) o.queryControls.push_back(args[i]);
    } else if (a == "--emu") {
      // The rest of the line is joined with single spaces: "--emu press 5" gives "press 5".
      for (++i; i < args.size(); ++i) o.emulatorCommand += (o.emulatorCommand.empty() ? "" : " ") + args[i];
      if (o.emulatorCommand.empty()) o.error = "--emu needs a command";
    } else if (a.rfind("-platform", 0) == 0 || a.rfind("-style", 0) == 0) {
      // The argument that follows is skipped as the option's value, so it never reaches the
      // unknown-option case.
      ++i;  // Qt's own options and their values
    } else {
      // Each unknown argument overwrites error, so only the last one is reported.
      o.error = "unknown option: " + a;
    }
  }
  return o;
}

std::string Options::Usage(const std::string& program) {
  return "Usage: " + program +
         " [options]\n"
         "Configures Corvane keyboards, mice, mousepads and headsets.\n\n"
         "Options:\n"
         "  --simulate          run on the built-in device emulator instead of real devices\n"
         "  --simulate=FILE     as --simulate, loading the emulated devices' state from FILE\n"
         "                      at start and saving it there at exit\n"
         "  --simulate-devices=LIST\n"
         "                      as --simulate, with these emulated ports plugged at start (comma-separated:\n"
         "                      keyboard, keyboard-receiver, mouse, mouse-receiver, mousepad, headset)\n"
         "  --simulate-trace=FILE\n"
         "                      as --simulate, appending every emulated report to FILE, one line each\n"
         "  --simulate-no-sound-library\n"
         "                      as --simulate, with the headset's sound settings library absent\n"
         "  --emu COMMAND...    send a command to the emulator of the running instance and print its\n"
         "                      answer (plug PORT, unplug PORT, wireless keyboard|mouse on|off, press N,\n"
         "                      release N, notify DEVICE CODE, fault PORT KIND [COUNT], ...)\n"
         "  --query [CONTROL...]\n"
         "                      print what the running instance shows (devices, list items, pages) and,\n"
         "                      for each control named, where it is, its text and its state\n"
         "  --version           print the version and exit\n"
         "  --help              print this help and exit\n\n"
         "Only one instance runs per user: starting it again brings the running window forward.\n\n" +
         CliCommand::Summary();
}

}  // namespace app
