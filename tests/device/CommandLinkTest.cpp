/*
 * Golden-trace tests for CommandLink. Each Scenario names a mode, a scripted device, an action on
 * the link, the expected result code, and the exact sequence of trace lines the fake backend
 * records. MakeResponder turns a Device into a responder that echoes, stays silent, sends
 * mismatched or short reports, or changes status bytes. CommandLinkGolden installs a fresh fake
 * backend for each case; the test then opens both channels, sets the mode and sends the link's
 * pauses into the trace, so waits show up in order among the reports. Traces are compared with
 * spaces removed, so the expected strings can be grouped freely for reading.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "FakeHid.h"
#include "device/CommandLink.h"

using fake::Report;

namespace {

// The scripted devices, one per behaviour the link must handle. A device without a comment has its
// effect shown in MakeResponder's switch.
enum class Device {
  Echo,          // answers every request
  Silent,        // never answers
  StaleThenEcho, // an unsolicited report first, then the answer
  StaleTwice,    // two unsolicited reports
  Receiver0xAA,  // receiver: the wireless device did not answer
  StatusFF,
  StatusFE,
  ShortAnswer,   // a 6-byte echo, then nothing
  FailWrite,
  WirelessOn,    // link check answered with byte 8 = 0xFF
  WirelessOff,   // link check answered without it
};

// Builds the answers for one request. The stale report carries byte 3 = request code + 1, so it
// never matches the request it follows and has to be skipped.
fake::Responder MakeResponder(Device d) {
  return [d](const std::string&, const Report& req) -> std::vector<Report> {
    Report echo = fake::EchoAnswer(req);
    Report stale(64, 0);
    stale[0] = 0x04;
    stale[3] = static_cast<uint8_t>(req[3] + 1);
    switch (d) {
      case Device::Echo: return {echo};
      case Device::Silent: return {};
      case Device::StaleThenEcho: return {stale, echo};
      case Device::StaleTwice: return {stale, stale, echo};
      // The first answer carries 0xAA where the request code belongs, and a correct echo follows
      // it. The receiver gives up on the first one, while the cable treats it as a mismatch and
      // reads the echo.
      case Device::Receiver0xAA: echo[3] = 0xAA; return {echo, fake::EchoAnswer(req)};
      case Device::StatusFF: echo[7] = 0xFF; return {echo};
      case Device::StatusFE: echo[7] = 0xFE; return {echo};
      case Device::ShortAnswer: echo.resize(6); return {echo};
      // FailWrite relies on the backend's failWrites flag, set in the test body, so the responder
      // is never asked.
      case Device::FailWrite: return {};
      case Device::WirelessOn: echo[8] = 0xFF; return {echo};
      case Device::WirelessOff: echo[8] = 0x00; return {echo};
    }
    return {};
  };
}

// One golden case. The result is the return code of the action, and the reports are matched
// against the backend trace after spaces are stripped.
struct Scenario {
  const char* name;
  int mode;
  Device device;
  std::function<int(CommandLink&, fake::Backend&)> action;
  int result;
  std::vector<std::string> reports;  // W<channel> t<write time-out> <report to its last non-zero byte>, R<channel> t<read time-out>
};

void PrintTo(const Scenario& s, std::ostream* os) { *os << s.name; }

std::vector<uint8_t> Zeros(size_t n) { return std::vector<uint8_t>(n, 0); }

// In each write line, bytes 1 and 2 are the little-endian checksum of bytes 3 to 63. For example,
// "0428000325000000" sums 0x03 + 0x25 = 3 + 37 = 40 = 0x28. Cable writes use a 1000 ms time-out,
// receiver writes use 5000 ms, and reads use 5000 ms.
const Scenario kScenarios[] = {
    {"info_cable_one_report", 1, Device::Echo,
     [](CommandLink& l, auto&) {
       uint8_t info[37];
       return l.ReadDeviceInformation(info);
     },
     1, {"Wc t1000 0428000325000000", "Rc t5000"}},
    {"info_receiver_two_reports", 2, Device::Echo,
     [](CommandLink& l, auto&) {
       uint8_t info[37];
       return l.ReadDeviceInformation(info);
     },
     1, {"Wr t5000 041b000318000000", "Rr t5000", "Wr t5000 04280003 0d180000", "Rr t5000"}},
    {"table_length_513_refused_keeps_512", 1, Device::Echo,
     [](CommandLink& l, auto&) {
       if (l.SetTableLength(513)) return -999;
       uint8_t table[512 / 3];
       // The refused length leaves 512, so 512 / 3 = 170 bytes are read in cable chunks of 56 at
       // offsets 0, 56, 112 (0x70) and 168 (0xa8). The last chunk holds the remaining 2 bytes.
       return l.ReadKeyTableSecondPart(table);  // 170 bytes: 56 56 56 2
     },
     1,
     {"Wc t1000 0453001b38000000", "Rc t5000", "Wc t1000 048b001b38380000", "Rc t5000", "Wc t1000 04c3001b38700000",
      "Rc t5000", "Wc t1000 04c5001b02a80000", "Rc t5000"}},
    {"screen_upload_100_bytes_cable", 1, Device::Echo,
     [](CommandLink& l, fake::Backend& b) {
       const auto data = Zeros(100);
       return l.WriteScreenData(data.data(), 100, [&](int w, int p) {
         b.Trace("progress " + std::to_string(w) + " " + std::to_string(p));
       });
     },
     1,
     {"Wc t1000 0459002138000000", "Rc t5000", "pause 500", "progress 0 56", "Wc t1000 0485002 12c380000", "Rc t5000",
      "progress 0 100", "progress 1 0"}},
    {"receiver_0xAA_ends_at_once", 2, Device::Receiver0xAA,
     [](CommandLink& l, auto&) { return l.BeginConfiguration(); }, -101, {"Wr t5000 0401000100000000", "Rr t5000"}},
    {"cable_ignores_0xAA_answer", 1, Device::Receiver0xAA,
     [](CommandLink& l, auto&) { return l.BeginConfiguration(); }, 1,
     {"Wc t1000 0401000100000000", "Rc t5000", "Rc t5000"}},
    {"cable_link_check_sends_nothing", 1, Device::Echo, [](CommandLink& l, auto&) { return l.CheckLink(); }, 1, {}},
    {"receiver_link_check_device_on", 2, Device::WirelessOn, [](CommandLink& l, auto&) { return l.CheckLink(); }, 1,
     {"Wr t5000 04aa00aa00000000", "Rr t5000"}},
    {"receiver_link_check_device_off", 2, Device::WirelessOff, [](CommandLink& l, auto&) { return l.CheckLink(); },
     -101, {"Wr t5000 04aa00aa00000000", "Rr t5000"}},
    {"request_of_70_bytes_cut_to_64", 1, Device::Echo,
     [](CommandLink& l, auto&) {
       std::vector<uint8_t> req(70, 0);
       req[0] = 0x04;
       req[3] = 0x01;
       req[63] = 0x63;
       req[64] = req[69] = 0x77;
       uint8_t answer[64];
       uint8_t status = 0;
       return l.Exchange(req.data(), req.size(), answer, sizeof answer, &status);
     },
     1, {"Wc t1000 04000001" + std::string(118, '0') + "63", "Rc t5000"}},
    {"two_unanswered_reads_give_0", 1, Device::Silent,
     [](CommandLink& l, auto&) { return l.BeginConfiguration(); }, 0,
     {"Wc t1000 0401000100000000", "Rc t5000", "Rc t5000"}},
    {"stale_report_skipped", 1, Device::StaleThenEcho,
     [](CommandLink& l, auto&) { return l.ResumeLightingControl(); }, 1,
     {"Wc t1000 041c001c00000000", "Rc t5000", "Rc t5000"}},
    {"two_stale_reports_are_no_answer", 1, Device::StaleTwice,
     [](CommandLink& l, auto&) { return l.ResumeLightingControl(); }, 0,
     {"Wc t1000 041c001c00000000", "Rc t5000", "Rc t5000"}},
    {"short_answer_is_no_answer", 1, Device::ShortAnswer,
     [](CommandLink& l, auto&) { return l.BeginScreenUpload(); }, 0,
     {"Wc t1000 0423002300000000", "Rc t5000", "Rc t5000"}},
    {"status_FF", 1, Device::StatusFF, [](CommandLink& l, auto&) { return l.BeginConfiguration(); }, -102,
     {"Wc t1000 0401000100000000", "Rc t5000"}},
    {"status_FE_stops_chunked_read", 2, Device::StatusFE,
     [](CommandLink& l, auto&) {
       uint8_t info[37];
       return l.ReadDeviceInformation(info);
     },
     -103, {"Wr t5000 041b000318000000", "Rr t5000"}},
    {"write_failed", 1, Device::FailWrite,
     [](CommandLink& l, auto&) { return l.BeginConfiguration(); }, -1, {"Wc t1000 0401000100000000"}},
    {"not_opened_sends_nothing", 1, Device::Echo,
     [](CommandLink& l, auto&) {
       l.SetOpened(false);
       return l.BeginConfiguration();
     },
     0, {}},
    {"long_wait_on_cable", 1, Device::Silent,
     [](CommandLink& l, auto&) {
       l.SetLongWait(true);
       return l.BeginScreenUpload();
     },
     0, {"Wc t1000 0423002300000000", "Rc t50000", "Rc t50000"}},
    {"long_wait_not_on_receiver", 2, Device::Echo,
     [](CommandLink& l, auto&) {
       l.SetLongWait(true);
       return l.BeginScreenUpload();
     },
     1, {"Wr t5000 0423002300000000", "Rr t5000"}},
    {"end_configuration_waits_10ms_first", 1, Device::Echo,
     [](CommandLink& l, auto&) { return l.EndConfiguration(); }, 1,
     {"pause 10", "Wc t1000 0402000200000000", "Rc t5000"}},
    {"lighting_frame_fast_exchange_receiver", 2, Device::Silent,
     [](CommandLink& l, auto&) {
       const auto frame = Zeros(30);
       return l.SendLightingFrame(frame.data(), 30);
     },
     0, {"Wr t500 042a001218000000", "Rr t500", "Rr t500"}},
    {"data_0x17_always_56_per_report", 2, Device::Echo,
     [](CommandLink& l, auto&) {
       const auto data = Zeros(60);
       return l.WriteData56(data.data(), 60);
     },
     1, {"Wr t5000 044f001738000000", "Rr t5000", "Wr t5000 0453001704380000", "Rr t5000"}},
    {"key_table_write_bank_1_refused", 1, Device::Echo,
     [](CommandLink& l, auto&) {
       const auto table = Zeros(512);
       return l.WriteKeyTable(1, table.data());
     },
     -201, {}},
    {"configuration_write_carries_payload_at_base", 1, Device::Echo,
     [](CommandLink& l, auto&) {
       const uint8_t data[] = {1, 2, 3};
       return l.WriteConfigurationBlock(64, data, 3);
     },
     1, {"Wc t1000 044f000603400000010203", "Rc t5000"}},
    {"indexed_block_at_index_times_length", 1, Device::Echo,
     [](CommandLink& l, auto&) {
       const uint8_t data[] = {9, 9};
       return l.WriteIndexedBlock(3, data, 2);
     },
     1, {"Wc t1000 0425000b02060000 0909", "Rc t5000"}},
    {"addressed_status_read", 1, Device::Echo,
     [](CommandLink& l, auto&) {
       // The address 0x1234 is sent little-endian in bytes 5 and 6 as 34 12, and the read length 6
       // goes in byte 4.
       uint8_t status[6];
       return l.ReadStatusBytes(0x1234, status, 6);
     },
     1, {"Wc t1000 0466001a06341200", "Rc t5000"}},
    {"configuration_past_16_bit_offsets_refused", 1, Device::Echo,
     [](CommandLink& l, auto&) {
       // 0xFFF0 + 64 would pass 0xFFFF, so the write is refused with -2 and nothing is sent.
       const auto data = Zeros(64);
       return l.WriteConfigurationBlock(0xFFF0, data.data(), 64);
     },
     -2, {}},
};

// Expected strings are spaced for reading, and the backend's own lines may differ in spacing, so
// both sides lose their spaces before the comparison.
std::string Strip(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}

class CommandLinkGolden : public ::testing::TestWithParam<Scenario> {
 protected:
  void SetUp() override {
    backend = std::make_shared<fake::Backend>();
    platform::hid::SetBackend(backend);
  }
  void TearDown() override { platform::hid::SetBackend(nullptr); }
  std::shared_ptr<fake::Backend> backend;
};

}  // namespace

TEST_P(CommandLinkGolden, SendsExactlyTheseReports) {
  const Scenario& s = GetParam();
  backend->responder = MakeResponder(s.device);
  // FailWrite makes the backend fail the write itself. The trace then holds the write and no read.
  backend->failWrites = s.device == Device::FailWrite;
  CommandLink link;
  ASSERT_TRUE(link.CableChannel().Open("cable", true, true, true, false));
  ASSERT_TRUE(link.ReceiverChannel().Open("receiver", true, true, true, false));
  link.SetMode(s.mode);
  link.SetOpened(true);
  // Pauses become trace lines, so their order relative to the reports is checked as well.
  link.SetSleeper([&](int ms) { backend->Trace("pause " + std::to_string(ms)); });
  EXPECT_EQ(s.action(link, *backend), s.result);
  std::vector<std::string> got, expected;
  for (const auto& g : backend->TakeTrace()) got.push_back(Strip(g));
  for (const auto& e : s.reports) expected.push_back(Strip(e));
  EXPECT_EQ(got, expected);
}

INSTANTIATE_TEST_SUITE_P(Protocol, CommandLinkGolden, ::testing::ValuesIn(kScenarios),
                         [](const auto& info) { return std::string(info.param.name); });
