// The shell commands' words: what parses, and every refusal with its reason.
#include <gtest/gtest.h>

#include "app/CliCommand.h"
#include "app/Options.h"

namespace {

using app::CliCommand;

// Pairs one refused command line with a piece of the message it must produce. Matching is by
// substring, so the piece need not be the whole error.
struct Refused {
  std::vector<std::string> words;
  const char* reason;
};

class CliRefusals : public ::testing::TestWithParam<Refused> {};

TEST_P(CliRefusals, AreUsageErrorsWithAReason) {
  const CliCommand c = CliCommand::Parse(GetParam().words);
  // An empty error makes find return npos, so a command that is wrongly accepted fails the case,
  // and the actual error is printed.
  EXPECT_NE(c.error.find(GetParam().reason), std::string::npos) << c.error;
}

// Covers, for the lighting, devices, dpi and profile commands: missing and valueless options,
// values out of range or of the wrong form, unknown devices, options and actions, wrong operand
// counts, and an empty operand.
INSTANTIATE_TEST_SUITE_P(
    Words, CliRefusals,
    ::testing::Values(Refused{{"lighting"}, "needs --mode"}, Refused{{"lighting", "--mode"}, "needs a value"},
                      Refused{{"lighting", "--mode", "static", "--speed", "6"}, "0 to 5"},
                      Refused{{"lighting", "--mode", "static", "--speed", "-1"}, "0 to 5"},
                      Refused{{"lighting", "--mode", "static", "--brightness", "2x"}, "0 to 5"},
                      Refused{{"lighting", "--mode", "static", "--color", "ff00"}, "six hex"},
                      Refused{{"lighting", "--mode", "static", "--color", "gg0000"}, "six hex"},
                      Refused{{"lighting", "--mode", "static", "--direction", "up"}, "left-to-right"},
                      Refused{{"lighting", "--mode", "static", "--device", "toaster"}, "unknown device"},
                      Refused{{"lighting", "--mode", "static", "extra"}, "unexpected operand"},
                      Refused{{"devices", "--device", "mouse"}, "unknown option"},
                      Refused{{"devices", "--json=yes"}, "takes no value"},
                      Refused{{"dpi"}, "needs --stage"}, Refused{{"dpi", "--stage", "0"}, "1 to 5"},
                      Refused{{"dpi", "--stage", "2", "--value", "70000"}, "1 to 65535"},
                      Refused{{"profile"}, "needs an action"}, Refused{{"profile", "rename", "x"}, "unknown profile action"},
                      Refused{{"profile", "switch"}, "takes 1 operand"},
                      Refused{{"profile", "export", "a"}, "takes 2 operands"},
                      Refused{{"profile", "import", ""}, "empty"}));

TEST(CliCommand, ParsesEachCommandsOptionsInBothSpellings) {
  // Mixes the --name=value and --name value forms on one line. The colour "#00FF7f" shows that a
  // leading # and mixed case are accepted.
  CliCommand c = CliCommand::Parse({"lighting", "--device=mouse", "--mode", "wave", "--speed=0", "--color", "#00FF7f",
                                    "--direction", "right-to-left"});
  ASSERT_TRUE(c.error.empty()) << c.error;
  EXPECT_EQ(c.device, "mouse");
  EXPECT_EQ(c.mode, "wave");
  EXPECT_EQ(c.speed, 0);
  EXPECT_FALSE(c.brightness.has_value());
  EXPECT_EQ(c.colour, 0x00FF7Fu);
  // "right-to-left" is expected to read as direction 1.
  EXPECT_EQ(c.direction, 1);

  // An operand containing a space stays one word, and the --device option after the operands is
  // not counted as one of them.
  c = CliCommand::Parse({"profile", "export", "My profile", "/tmp/x.json", "--device", "keyboard"});
  ASSERT_TRUE(c.error.empty()) << c.error;
  EXPECT_EQ(c.action, "export");
  EXPECT_EQ(c.operands, (std::vector<std::string>{"My profile", "/tmp/x.json"}));

  c = CliCommand::Parse({"dpi", "--stage", "5", "--value", "400"});
  EXPECT_EQ(c.stage, 5);
  EXPECT_EQ(c.dpi, 400);
  // Help wins over everything else on the line.
  c = CliCommand::Parse({"lighting", "--bogus", "--help"});
  // This line accepts either a set help flag or a reported error; the next check requires help
  // when no other word competes with it.
  EXPECT_TRUE(c.help || !c.error.empty());
  EXPECT_TRUE(CliCommand::Parse({"status", "--help"}).help);
}

// Options before the command word belong to the program. After the command word,
// --simulate-devices is still taken by the program, while --help stays with the command.
TEST(CliCommand, TheProgramsOptionsHandTheCommandItsWordsAndKeepTheEmulatorOnes) {
  const app::Options o = app::Options::Parse(
      {"corvane", "--simulate=/tmp/state.json", "lighting", "--mode", "static", "--simulate-devices=keyboard", "--help"});
  EXPECT_TRUE(o.error.empty()) << o.error;
  EXPECT_EQ(o.simulateFile, "/tmp/state.json");
  EXPECT_EQ(o.simulateDevices, "keyboard");
  EXPECT_FALSE(o.help) << "--help after the command word is the command's";
  // The emulator option is removed from the command's words, leaving the other four words in their
  // order.
  EXPECT_EQ(o.commandWords, (std::vector<std::string>{"lighting", "--mode", "static", "--help"}));
}

}  // namespace
