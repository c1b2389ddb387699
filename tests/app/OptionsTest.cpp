/*
 * Checks app::Options::Parse against a table of command lines, each given with a program name in
 * front. It covers the help, version and simulate flags, a simulate file given after "=", and
 * errors for an empty file or an unknown option. A Qt "-platform" pair is accepted alongside the
 * program's own flags, and any names after --query become the list of controls to report.
 */
#include <gtest/gtest.h>

#include "app/Options.h"

namespace {

struct OptionCase {
  std::vector<std::string> args;
  bool help, version, simulate;
  std::string file;
  bool error;
};

class OptionsParse : public ::testing::TestWithParam<OptionCase> {};

TEST_P(OptionsParse, Table) {
  const auto& c = GetParam();
  // Index 0 is the program name, so the table rows list only the arguments after it.
  std::vector<std::string> args{"corvane"};
  args.insert(args.end(), c.args.begin(), c.args.end());
  const app::Options o = app::Options::Parse(args);
  EXPECT_EQ(o.help, c.help);
  EXPECT_EQ(o.version, c.version);
  EXPECT_EQ(o.simulate, c.simulate);
  EXPECT_EQ(o.simulateFile, c.file);
  // error is a message string; only whether it is empty is checked.
  EXPECT_EQ(!o.error.empty(), c.error);
}

// "--simulate=" with nothing after it still sets simulate but is an error, while "-platform
// offscreen" passes without one.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsParse,
    ::testing::Values(OptionCase{{}, false, false, false, "", false},
                      OptionCase{{"--help"}, true, false, false, "", false},
                      OptionCase{{"--version"}, false, true, false, "", false},
                      OptionCase{{"--simulate"}, false, false, true, "", false},
                      OptionCase{{"--simulate=state.json"}, false, false, true, "state.json", false},
                      OptionCase{{"--simulate="}, false, false, true, "", true},
                      OptionCase{{"--frobnicate"}, false, false, false, "", true},
                      OptionCase{{"-platform", "offscreen", "--simulate"}, false, false, true, "", false}));

}  // namespace

namespace {

TEST(OptionsQuery, NamesAfterQueryAreTheControlsToReport) {
  const app::Options plain = app::Options::Parse({"corvane", "--query"});
  EXPECT_TRUE(plain.query);
  EXPECT_TRUE(plain.queryControls.empty());
  const app::Options named = app::Options::Parse({"corvane", "--query", "key_shake_text", "key_0"});
  EXPECT_TRUE(named.query);
  EXPECT_EQ(named.queryControls, (std::vector<std::string>{"key_shake_text", "key_0"}));
  EXPECT_TRUE(named.error.empty());
}

}  // namespace
