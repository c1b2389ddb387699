// Text commands reach the same controls as the C++ interface.
#include "EmuTestSupport.h"
#include "emu/EmulatorCommands.h"

namespace emu::test {
namespace {

// A text line and whether Run should accept it.
struct CommandCase {
  const char* line;
  bool ok;
};

class TextCommand : public EmuFixture, public ::testing::WithParamInterface<CommandCase> {};

// The keyboard cable is plugged first so device lines have a target. A reply is required whether
// the line is accepted or refused, and it is printed when the result differs.
TEST_P(TextCommand, IsAcceptedOrRefused) {
  emulator->Plug(Port::KeyboardCable);
  EmulatorCommands commands(*emulator);
  std::string reply;
  EXPECT_EQ(commands.Run(GetParam().line, &reply), GetParam().ok) << reply;
  EXPECT_FALSE(reply.empty());
}

// These cases show how arguments are checked. A value of 256 is refused where a byte is expected,
// negative numbers and extra arguments are refused, "0x" hex is accepted but "12abc" is not, and
// frames accepts 512 but not 513. Poke needs a known device, a known memory and a value.
INSTANTIATE_TEST_SUITE_P(
    Lines, TextCommand,
    ::testing::Values(CommandCase{"plug mouse-receiver", true}, CommandCase{"unplug keyboard", true},
                      CommandCase{"plug-all", true}, CommandCase{"wireless mouse off", true},
                      CommandCase{"latency headset 20", true}, CommandCase{"deny-open mousepad on", true},
                      CommandCase{"fault keyboard status-fe 3", true}, CommandCase{"clear-faults", true},
                      CommandCase{"fault keyboard no-answer 1 0x01", true},
                      CommandCase{"fault keyboard no-answer 1 256", false},
                      CommandCase{"fault keyboard no-answer 1 1 1", false},
                      CommandCase{"press 0x17", true}, CommandCase{"notify keyboard 0x0401", true},
                      CommandCase{"profile keyboard 2 1", true}, CommandCase{"", false},
                      CommandCase{"plug toaster", false}, CommandCase{"wireless mousepad on", false},
                      CommandCase{"wireless mouse maybe", false}, CommandCase{"latency keyboard -5", false},
                      CommandCase{"fault keyboard melt", false}, CommandCase{"press 256", false},
                      CommandCase{"notify headset 0x0401", false}, CommandCase{"profile keyboard 9", false},
                      CommandCase{"notify keyboard 12abc", false}, CommandCase{"load /nonexistent/state.json", false},
                      CommandCase{"poke keyboard config 47 1", true}, CommandCase{"poke keyboard config 47", false},
                      CommandCase{"poke keyboard config 47 256", false}, CommandCase{"poke keyboard nowhere 0 1", false},
                      CommandCase{"poke toaster config 0 1", false}, CommandCase{"frames", true},
                      CommandCase{"frames 512 396", true}, CommandCase{"frames 513", false},
                      CommandCase{"frames -1", false}, CommandCase{"frames-clear", true},
                      CommandCase{"frames-clear now", false}));

// Passing nullptr as the reply is accepted. Each command is checked through the emulator's own
// state or through a command report.
TEST_F(EmuFixture, TextCommandsDriveTheEmulator) {
  EmulatorCommands commands(*emulator);
  ASSERT_TRUE(commands.Run("plug keyboard-receiver", nullptr));
  EXPECT_TRUE(emulator->IsPlugged(Port::KeyboardReceiver));
  ASSERT_TRUE(commands.Run("wireless keyboard off", nullptr));
  EXPECT_FALSE(emulator->IsWirelessOn(Device::Keyboard));
  auto link = OpenRole(Port::KeyboardReceiver, CollectionRole::Command);
  // With wireless off, the 0xAA exchange through the receiver answers with first payload byte
  // 0x00.
  EXPECT_EQ(Exchange(*link, MakeRequest(0xAA))[8], 0x00);
  ASSERT_TRUE(commands.Run("wireless keyboard on", nullptr));
  ASSERT_TRUE(commands.Run("fault keyboard-receiver status-ff", nullptr));
  // After the status-ff fault is set on the receiver, even command 0x01 answers 0xFF.
  EXPECT_EQ(Exchange(*link, MakeRequest(0x01))[7], 0xFF);
  ASSERT_TRUE(commands.Run("profile keyboard 3", nullptr));
  EXPECT_EQ(emulator->Memory(Device::Keyboard, "config")[0], 3);
  // Poke writes its values to consecutive bytes from the given offset, so 0x12 lands at 46 and
  // 0x34 at 47.
  ASSERT_TRUE(commands.Run("poke keyboard config 46 0x12 0x34", nullptr));
  EXPECT_EQ(emulator->Memory(Device::Keyboard, "config")[46], 0x12);
  EXPECT_EQ(emulator->Memory(Device::Keyboard, "config")[47], 0x34);
}

}  // namespace
}  // namespace emu::test
