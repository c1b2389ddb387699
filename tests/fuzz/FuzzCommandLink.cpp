// The command link fed arbitrary answer streams: every command routine runs
// against a channel whose input reports come from the fuzzer. Results must
// be result codes, reads must stay inside their buffers, nothing may hang.
#include <cstdlib>
#include <deque>

#include "device/CommandLink.h"
#include "platform/hid/HidBackend.h"

namespace {

// Bytes not yet used by reads; global because every connection the backend opens draws from it.
struct Stream {
  const uint8_t* data = nullptr;
  size_t left = 0;
};
Stream g_stream;

class AnswerConnection : public platform::hid::Connection {
 public:
  platform::hid::Attributes GetAttributes() const override { return {}; }
  // The same page, usage and 64-byte report lengths as the emulated command collections.
  platform::hid::Capabilities GetCapabilities() const override { return {0xFF1C, 0x92, 64, 64, 0}; }
  std::vector<uint8_t> GetReportDescriptor() const override { return {}; }
  int Read(uint8_t* buffer, size_t length, int) override {
    if (g_stream.left == 0) return 0;
    // Each answer: one length byte, then that many bytes (cut to what is left).
    size_t n = std::min<size_t>(g_stream.data[0] % 70, g_stream.left - 1);
    const uint8_t* p = g_stream.data + 1;
    g_stream.data += 1 + n;
    g_stream.left -= 1 + n;
    // A zero-length answer uses up only its length byte and looks like a time-out.
    if (n == 0) return 0;
    // An answer longer than the buffer is cut to fit, yet all its bytes have already been used up
    // from the stream.
    n = std::min(n, length);
    std::copy(p, p + n, buffer);
    return static_cast<int>(n);
  }
  int Write(const uint8_t*, size_t length, int) override {
    // Looks at the next stream byte without using it up: 0xEE makes this write fail.
    if (g_stream.left > 0 && g_stream.data[0] == 0xEE) return -1;  // the odd failed write
    return static_cast<int>(length);
  }
  bool SetOutputReport(const uint8_t*, size_t) override { return true; }
  void Cancel() override {}
};

// Every open succeeds and yields a new connection, with each one reading the same stream.
class AnswerBackend : public platform::hid::Backend {
 public:
  std::vector<std::string> Enumerate() override { return {"cable", "receiver"}; }
  std::unique_ptr<platform::hid::Connection> Open(const std::string&, bool, bool, bool,
                                                  platform::hid::OpenStatus* status) override {
    *status = platform::hid::OpenStatus::Ok;
    return std::make_unique<AnswerConnection>();
  }
};

// The only values a command routine may return; anything else aborts the run.
bool IsResultCode(int r) { return r == 1 || r == 0 || r == -1 || r == -2 || r == -101 || r == -102 || r == -103 || r == -201; }

void Check(int r) {
  if (!IsResultCode(r)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The backend is installed once per process, on the first input.
  static bool installed = [] {
    platform::hid::SetBackend(std::make_shared<AnswerBackend>());
    return true;
  }();
  (void)installed;
  // The first two bytes are settings, and the rest is the answer stream.
  if (size < 2) return 0;
  g_stream = {data + 2, size - 2};
  CommandLink link;
  // A no-op sleeper, so the routines' waits and retries do not slow the fuzzer.
  link.SetSleeper([](int) {});
  link.CableChannel().Open("cable", true, true, true, false);
  link.ReceiverChannel().Open("receiver", true, true, true, false);
  // Bit 0 of the first byte chooses mode 2 or mode 1.
  link.SetMode(data[0] & 1 ? 2 : 1);
  link.SetOpened(true);
  // The second byte sets a table length from 0 to 510 in steps of 2.
  link.SetTableLength(data[1] * 2);
  // 600 bytes covers the largest size asked for below (510); input is filled with 0x5A.
  std::vector<uint8_t> in(600, 0x5A), out(600);
  Check(link.BeginConfiguration());
  Check(link.ReadDeviceInformation(out.data()));
  Check(link.ReadConfigurationBlock(64, out.data(), 49));
  Check(link.WriteConfigurationBlock(64, in.data(), 49));
  Check(link.ReadKeyTable(out.data()));
  Check(link.ReadKeyTableSecondPart(out.data()));
  Check(link.WriteKeyTable(0, in.data()));
  Check(link.ReadIndexedBlock(2, out.data(), 30));
  Check(link.WriteIndexedBlock(2, in.data(), 30));
  Check(link.SendLightingFrame(in.data(), 510));
  Check(link.WriteMacroData(in.data(), 100));
  Check(link.WriteData56(in.data(), 100));
  Check(link.ReadStatusBytes(0x10, out.data(), 6));
  Check(link.ResumeLightingControl());
  Check(link.BeginScreenUpload());
  // The progress callback aborts if it gets a value of p outside 0 to 100 when w is 0.
  Check(link.WriteScreenData(in.data(), 120, [](int w, int p) {
    if (w == 0 && (p < 0 || p > 100)) std::abort();
  }));
  Check(link.WriteClockBlock(0, in.data(), 8));
  Check(link.CheckLink());
  Check(link.EndConfiguration());
  return 0;
}
