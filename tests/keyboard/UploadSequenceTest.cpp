// Golden table: each upload sequence against the emulated keyboard, with its
// result code and the exact reports (code, length, offset) the keyboard receives.
#include <functional>

#include "RecordsTestSupport.h"
#include "keyboard/ClockRecord.h"
#include "keyboard/ConfigRecord.h"
#include "keyboard/CustomColourFrame.h"
#include "keyboard/DeviceSetup.h"
#include "keyboard/KeyTableUpload.h"
#include "editors/MacroBlob.h"
#include "keyboard/MacroUpload.h"
#include "keyboard/StatusRecord.h"

namespace {

using namespace keyboard;
using editors::MacroBlob;
using editors::MacroEvent;
using recordtest::Chunks;
using recordtest::Join;

// The emulator and the link are references to the fixture's objects. The setup and the record
// start empty for each scenario.
struct Context {
  emu::Emulator& emulator;
  CommandLink& link;
  DeviceSetup setup;
  ConfigRecord record;
};

// The 31 effect codes 0 to 0x1E, in order.
ConfigRecord::EffectCodes EmulatorCodes() {
  ConfigRecord::EffectCodes codes;
  for (int c = 0; c <= 0x1E; ++c) codes.push_back(c);
  return codes;
}

// Each factory key is bound to itself.
std::vector<KeyBinding> FactoryBindings() {
  std::vector<KeyBinding> keys;
  for (const auto& code : DefaultKeyTable::Codes()) keys.push_back({code, code});
  return keys;
}

// Each count gives a macro holding that many identical events.
std::vector<MacroBlob::Macro> Macros(std::vector<int> counts) {
  std::vector<MacroBlob::Macro> out;
  for (int n : counts) out.emplace_back(static_cast<size_t>(n), MacroEvent{10, 0x8A, 0x04});
  return out;
}

struct Scenario {
  const char* name;
  // Runs before the reports are recorded.
  std::function<void(Context&)> prepare;
  std::function<int(Context&)> run;
  int result;
  std::vector<std::string> reports;
};

// Makes gtest print a scenario by its name instead of dumping its bytes.
void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

// Sequences that change the keyboard sit between a begin report 01 and an end report 02. Report 03
// reads 37 bytes of device info.
const std::vector<std::string> kBegin = {"01 0@0"};
const std::vector<std::string> kEnd = {"02 0@0"};
const std::vector<std::string> kInfo = {"03 37@0"};

void ReadSetup(Context& c) { ASSERT_EQ(c.setup.Read(c.link), 1); }
void ReadSetupAndRecord(Context& c) {
  ReadSetup(c);
  ASSERT_EQ(c.record.Read(c.link, EmulatorCodes(), {}, nullptr), 1);
}
// Writes n as byte 5 of the keyboard's "info" memory. The table announced there takes 3n bytes, so
// 171 gives 513, above 512.
void AnnounceTables(Context& c, int n) {
  c.emulator.SetMemory(emu::Device::Keyboard, "info", 5, {static_cast<uint8_t>(n)});
}

// With the default info, the setup reads a 396-byte table with code 07 and a 132-byte table with
// code 1B, each in 56-byte chunks. An announced 3n of over 512 bytes reads no table but still
// sends the end report.
const Scenario kScenarios[] = {
    {"device_setup", nullptr, [](Context& c) { return c.setup.Read(c.link); }, 1,
     Join({kBegin, kInfo, Chunks("07", 396), Chunks("1B", 132), kEnd})},
    {"device_setup_with_3n_over_512_reads_no_table_and_closes_the_bracket", [](Context& c) { AnnounceTables(c, 171); },
     [](Context& c) { return c.setup.Read(c.link); }, DeviceSetup::kTableTooLarge, Join({kBegin, kInfo, kEnd})},
    {"device_setup_with_3n_of_510_bytes_reads_both_tables", [](Context& c) { AnnounceTables(c, 170); },
     [](Context& c) { return c.setup.Read(c.link); }, -103,  // the emulated tables are smaller
     Join({kBegin,
           kInfo,
           {"07 56@0", "07 56@56", "07 56@112", "07 56@168", "07 56@224", "07 56@280", "07 56@336", "07 56@392"},
           {"1B 56@0", "1B 56@56", "1B 56@112"},
           kEnd})},
    {"device_setup_on_a_closed_link_sends_nothing",
     [](Context& c) { c.link.SetOpened(false); },
     [](Context& c) { return c.setup.Read(c.link); },
     0,
     {}},
    {"configuration_read_of_the_active_profile",
     [](Context& c) { c.emulator.SwitchProfile(emu::Device::Keyboard, 2); },
     [](Context& c) { return c.record.Read(c.link, EmulatorCodes(), {}, nullptr); },
     1,
     {"05 1@0", "05 49@128"}},
    {"configuration_write", ReadSetupAndRecord,
     [](Context& c) { return c.record.Upload(c.link, 0, 0, {}, EmulatorCodes(), ClockRecord::Bytes{}); }, 1,
     Join({kBegin, {"06 49@0"}, kEnd})},
    {"configuration_write_before_any_read_sends_nothing",
     nullptr,
     [](Context& c) { return c.record.Upload(c.link, 0, 0, {}, EmulatorCodes(), ClockRecord::Bytes{}); },
     0,
     {}},
    {"clock_write", nullptr,
     [](Context& c) {
       return ClockRecord::Write(c.link, 0, {0x00, 0x30, 0x12, 0x03, 0x15, 0x05, 0x24});
     },
     1, Join({kBegin, {"29 7@0"}, kEnd})},
    {"key_table", ReadSetup,
     [](Context& c) { return KeyTableUpload::Upload(c.link, 0, c.setup, FactoryBindings(), 0); }, 1,
     Join({kInfo, kBegin, Chunks("09", 396), kEnd})},
    {"key_table_for_bank_1_is_refused_by_the_link", ReadSetup,
     [](Context& c) { return KeyTableUpload::Upload(c.link, 1, c.setup, FactoryBindings(), 0); }, -201,
     Join({kInfo, kBegin, kEnd})},
    {"key_table_after_the_block_grew_past_512_sends_nothing",
     [](Context& c) {
       // The setup is read at its normal size, and then the announced table grows to 600 bytes.
       // The upload reads the info again first, so it notices the growth and sends nothing after
       // that read.
       ReadSetup(c);
       AnnounceTables(c, 200);
     },
     [](Context& c) { return KeyTableUpload::Upload(c.link, 0, c.setup, FactoryBindings(), 0); },
     DeviceSetup::kTableTooLarge, kInfo},
    {"macros", nullptr,
     [](Context& c) {
       return keyboard::MacroUpload::Upload(c.link, c.setup, Macros({2, 1}));
     },
     0, Join({kInfo, kBegin, {"15 40@0"}, kEnd})},
    {"macros_16_bytes_over_a_512_byte_memory_return_5_and_send_nothing",
     [](Context& c) { c.emulator.SetMemory(emu::Device::Keyboard, "info", 6, {4}); },
     [](Context& c) {
       // Byte 6 of the info gives a 512-byte macro memory here. 125 events are 16 bytes over,
       // where 121 fill it exactly, so each event takes 4 bytes.
       return keyboard::MacroUpload::Upload(c.link, c.setup, Macros({100, 25}));
     },
     5, kInfo},
    {"macros_filling_the_memory_exactly",
     [](Context& c) { c.emulator.SetMemory(emu::Device::Keyboard, "info", 6, {4}); },
     [](Context& c) {
       return keyboard::MacroUpload::Upload(c.link, c.setup, Macros({100, 21}));
     },
     0, Join({kInfo, kBegin, Chunks("15", 512), kEnd})},
    {"custom_colour_read_of_group_2", ReadSetup,
     [](Context& c) {
       CustomColourFrame::Colours colours{};
       // Group 2 is read from offset 1024, which is 2 times 512, as 512 bytes in 56-byte chunks,
       // with no begin or end report.
       return CustomColourFrame::ReadGroup(c.link, 2, c.setup, colours);
     },
     1, Chunks("0A", 512, 1024)},
    {"custom_colour_write", ReadSetup,
     [](Context& c) {
       // A frame built for 132 keys gives 396 bytes, 3 for each key.
       return CustomColourFrame::WriteFrame(c.link, CustomColourFrame::Build({}, c.setup.Maps(), 132));
     },
     1, Join({kBegin, Chunks("0B", 396), kEnd})},
    {"status",
     nullptr,
     [](Context& c) {
       StatusRecord status;
       return status.Poll(c.link, false);
     },
     1,
     {"1A 6@0"}},
    {"status_while_hidden_to_the_tray",
     nullptr,
     [](Context& c) {
       StatusRecord status;
       // While hidden to the tray, Poll sends no report and returns 0.
       return status.Poll(c.link, true);
     },
     0,
     {}},
};

class UploadSequence : public recordtest::KeyboardOnEmulator, public ::testing::WithParamInterface<Scenario> {};

TEST_P(UploadSequence, SendsExactlyTheseReports) {
  const Scenario& s = GetParam();
  Context context{*emulator, link, {}, {}};
  if (s.prepare) s.prepare(context);
  // Clearing after prepare keeps reads done while preparing, such as ReadSetup, out of the reports
  // compared.
  emulator->ClearReceived();
  EXPECT_EQ(s.run(context), s.result);
  EXPECT_EQ(Sent(), s.reports);
}

// gtest accepts only letters, digits and underscores in these names, so every scenario name keeps
// to them.
INSTANTIATE_TEST_SUITE_P(Golden, UploadSequence, ::testing::ValuesIn(kScenarios),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
