/*
 * Builds, checksums and sends the protocol's reports on the cable or the receiver channel, and
 * matches each answer to its request by the echoed code in byte 3. Every command routine calls
 * Simple or Chunked with its catalogue code, and both end in ExchangeOn, which holds the I/O lock
 * for one write and its reads. The catalogue row of each code picks the command lock, the stream
 * lock or none. Lighting frames use short time-outs and are skipped while m_busy shows another
 * exchange running. Commands issued from the guarded thread are counted and logged.
 */
#include "device/CommandLink.h"

#include <QString>
#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

Q_LOGGING_CATEGORY(lcHidProtocol, "corvane.hid.protocol", QtInfoMsg)

namespace {

constexpr uint8_t kStatusByteFF = 0xFF;
constexpr uint8_t kStatusByteFE = 0xFE;
constexpr size_t kHeaderLength = 8;

// Two lines of 32 bytes, two hex digits each, in groups of four.
QString HexLines(const uint8_t* bytes, size_t length) {
  QString out;
  for (size_t i = 0; i < 64; ++i) {
    if (i == 32) out += QLatin1Char('\n');
    else if (i > 0 && i % 4 == 0) out += QLatin1Char(' ');
    const uint8_t b = i < length ? bytes[i] : 0;
    out += QString::asprintf("%02X", b);
  }
  return out;
}

// Maps the status byte (byte 7 of an accepted answer): only 0xFF and 0xFE are failures, and any
// other value counts as success.
int StatusResult(uint8_t status) {
  if (status == kStatusByteFF) return CommandLink::kStatusFF;
  if (status == kStatusByteFE) return CommandLink::kStatusFE;
  return CommandLink::kSuccess;
}

// Keeps m_busy counting the exchanges in progress and undoes the count on every return path of
// ExchangeOn, including the early ones.
class BusyScope {
 public:
  explicit BusyScope(std::atomic<int>& busy) : m_busy(busy) { ++m_busy; }
  ~BusyScope() { --m_busy; }

 private:
  std::atomic<int>& m_busy;
};

}  // namespace

namespace {
// A default-constructed id means no thread is guarded, and then CheckCommandThread does nothing.
std::atomic<std::thread::id> g_guardedThread{};
std::atomic<uint64_t> g_guardedCommands{0};

// Counts every command issued on the guarded thread but logs only the first. The environment
// variable is read once, through the static, and when it is 1 such a command aborts the process.
void CheckCommandThread() {
  const std::thread::id guarded = g_guardedThread.load();
  if (guarded == std::thread::id() || guarded != std::this_thread::get_id()) return;
  if (g_guardedCommands.fetch_add(1) == 0) qCCritical(lcHidProtocol) << "device command on the UI thread";
  static const bool strict = qEnvironmentVariableIntValue("CORVANE_CHECK_COMMAND_THREAD") == 1;
  if (strict) qFatal("device command on the UI thread");
}
}  // namespace

void CommandLink::SetGuardedThread(std::thread::id id) { g_guardedThread = id; }

uint64_t CommandLink::GuardedThreadCommands() { return g_guardedCommands.load(); }

CommandLink::CommandLink() = default;

// Closes both channels, whichever mode was last set.
CommandLink::~CommandLink() {
  m_cable.Close();
  m_receiver.Close();
}

// An out-of-range length is refused and leaves the previous table length in place.
bool CommandLink::SetTableLength(int length) {
  if (length < 0 || length > kMaxTableLength) return false;
  m_tableLength = length;
  return true;
}

// Only mode 2 selects the receiver, and any other value means the cable. Chunked reads the chunk
// size again for each report.
void CommandLink::SetMode(int mode) {
  const bool receiver = mode == 2;
  m_receiverMode = receiver;
  m_chunkSize = receiver ? kReceiverChunk : kCableChunk;
}

void CommandLink::SetSleeper(Sleeper sleeper) {
  std::lock_guard lock(m_sleeperMutex);
  m_sleeper = std::move(sleeper);
}

// The sleeper is copied under the mutex so that a long pause does not block SetSleeper. Without a
// sleeper the thread really sleeps.
void CommandLink::Pause(int ms) {
  Sleeper sleeper;
  {
    std::lock_guard lock(m_sleeperMutex);
    sleeper = m_sleeper;
  }
  if (sleeper) sleeper(ms);
  else std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// A 16-bit sum of every byte from index 3 on, so the report id and the checksum bytes themselves
// are left out. For a report holding only code 0x01, the sum is 1, so byte 1 becomes 0x01 and byte
// 2 becomes 0x00, stored low byte first.
uint16_t CommandLink::Checksum(const uint8_t* report) {
  uint32_t sum = 0;
  for (size_t i = 3; i < kReportLength; ++i) sum += report[i];
  return static_cast<uint16_t>(sum);
}

void CommandLink::PutChecksum(uint8_t* report) {
  const uint16_t sum = Checksum(report);
  report[1] = static_cast<uint8_t>(sum & 0xFF);
  report[2] = static_cast<uint8_t>(sum >> 8);
}

int CommandLink::Exchange(const uint8_t* request, size_t requestLength, uint8_t* answer, size_t answerLength,
                          uint8_t* status) {
  return ExchangeOn(false, request, requestLength, answer, answerLength, status, nullptr);
}

int CommandLink::FastExchange(const uint8_t* request, size_t requestLength, uint8_t* answer, size_t answerLength,
                              uint8_t* status) {
  return ExchangeOn(true, request, requestLength, answer, answerLength, status, nullptr);
}

// Writes the request once, then reads up to twice. The first answer that has a full header and
// echoes the request code is accepted. In receiver mode an answer carrying kReceiverNoDevice ends
// the exchange as unreachable. Status and answered are set only on success.
int CommandLink::ExchangeOn(bool fast, const uint8_t* request, size_t requestLength, uint8_t* answer,
                            size_t answerLength, uint8_t* status, uint32_t* answered) {
  CheckCommandThread();
  BusyScope busy(m_busy);
  if (status) *status = 0;
  if (answered) *answered = 0;
  // A closed link or a null request returns before any I/O, after the busy count was already
  // raised.
  if (!m_opened || !request) return kNoAnswer;

  uint8_t report[kReportLength] = {};
  // A short request is padded with zeros, and a long one is cut to one report.
  std::memcpy(report, request, std::min(requestLength, kReportLength));
  if (!fast) qCDebug(lcHidProtocol).noquote() << "命令\n" + HexLines(report, kReportLength);

  // The answer needs at least its header; a caller without room gets ours.
  uint8_t scratch[kReportLength];
  if (!answer || answerLength < kHeaderLength) {
    answer = scratch;
    answerLength = sizeof scratch;
  }

  const bool receiver = m_receiverMode;
  HidDevice& channel = receiver ? m_receiver : m_cable;
  // A fast exchange uses the fast time-out both ways. Otherwise the receiver uses one time-out for
  // writing and reading, and a cable read uses the long wait only while m_longWait is set.
  const int writeTimeout = fast ? (receiver ? kFastReceiverTimeoutMs : kFastCableTimeoutMs)
                                : (receiver ? kReceiverTimeoutMs : kCableWriteTimeoutMs);
  const int readTimeout = fast ? (receiver ? kFastReceiverTimeoutMs : kFastCableTimeoutMs)
                          : receiver ? kReceiverTimeoutMs
                          : m_longWait ? kLongWaitReadTimeoutMs
                                       : kCableReadTimeoutMs;

  int result = kNoAnswer;
  uint32_t got = 0;
  {
    // One request and its answer hold the channel together, so that a
    // stream report and a command report cannot take each other's answers.
    std::lock_guard io(m_ioLock);
    // A failed write returns at once, and the lock guard releases the I/O lock.
    if (channel.Write(report, kReportLength, nullptr, writeTimeout) <= 0) return kWriteFailed;
    // The second read lets a stale answer left from an earlier exchange be consumed and skipped.
    for (int attempt = 0; attempt < 2; ++attempt) {
      std::memset(answer, 0, answerLength);
      got = 0;
      const int r = channel.Read(answer, answerLength, &got, readTimeout);
      // Anything shorter than the header cannot be an answer: skipped like a stale report.
      if (r > 0 && got >= kHeaderLength) {
        if (answer[3] == report[3]) {
          result = kSuccess;
          break;
        }
        if (receiver && answer[3] == kReceiverNoDevice) {
          result = kReceiverUnreachable;
          break;
        }
      }
      // Resets the count so that a rejected read reports nothing as answered or logged.
      got = 0;
    }
  }
  if (!fast) qCDebug(lcHidProtocol).noquote() << "返回\n" + HexLines(answer, got);
  if (result == kSuccess) {
    if (status) *status = answer[7];
    if (answered) *answered = got;
  }
  return result;
}

std::mutex* CommandLink::LockFor(CommandLock lock) {
  switch (lock) {
    case CommandLock::Command: return &m_commandLock;
    case CommandLock::Stream: return &m_streamLock;
    case CommandLock::None: return nullptr;
  }
  return nullptr;
}

// Sends a request that holds only the code, under the command lock. The answer is copied out
// whenever the exchange succeeded, even when its status byte then maps to a failure.
int CommandLink::Simple(uint8_t code, uint8_t* answerOut) {
  uint8_t request[kReportLength] = {};
  request[0] = kReportId;
  request[3] = code;
  PutChecksum(request);
  uint8_t answer[kReportLength];
  uint8_t status = 0;
  int result;
  {
    std::lock_guard lock(m_commandLock);
    result = Exchange(request, kReportLength, answer, kReportLength, &status);
  }
  if (result != kSuccess) return result;
  if (answerOut) std::memcpy(answerOut, answer, kReportLength);
  return StatusResult(status);
}

// Splits `total` bytes into reports that each carry length, address and up to one chunk of
// payload. For code 0x17 with its fixed 56-byte chunk, 100 bytes at base 0 go out as 56 bytes at
// address 0, then 44 bytes at address 56. A total of 0 sends nothing and returns kSuccess.
int CommandLink::Chunked(uint8_t code, uint8_t* readInto, const uint8_t* writeFrom, int total, int64_t base,
                         const ProgressCallback* progress) {
  const CommandInfo* info = FindCommand(code);
  if (!info || total < 0 || base < 0) return kBadRequest;
  if (total > 0 && !readInto && !writeFrom) return kBadRequest;
  const bool screen = info->shape == CommandShape::ScreenUpload;
  // The offset field has 16 bits (24 for screen data): a transfer past it would wrap onto other memory.
  const int64_t limit = screen ? (int64_t{1} << 24) : (int64_t{1} << 16);
  // With base 0xFFF0 and 32 bytes the end is 65552, which is past 65536, so the request is
  // refused.
  if (base + total > limit) return kBadRequest;

  std::mutex* lockFor = LockFor(info->lock);
  std::unique_lock<std::mutex> frameLock;
  if (info->fastExchange) {
    // A live frame is worth nothing late and must never arrive torn: when the
    // link is busy at its first report the whole frame is skipped, otherwise
    // all of it goes out under the stream lock.
    if (IsBusy()) {
      const int chunk = m_chunkSize.load();
      // Counts the reports the frame would have needed, rounded up: 100 bytes with a 56-byte chunk
      // counts 2.
      m_dropped += static_cast<uint64_t>((total + chunk - 1) / chunk);
      ++m_droppedFrames;
      qCDebug(lcHidProtocol) << "放弃灯光数据";
      return kSuccess;
    }
    // Held across the whole loop, so each fast report below takes no lock of its own.
    frameLock = std::unique_lock(m_streamLock);
  }
  for (int offset = 0; offset < total;) {
    // Non-fixed commands read the chunk size again for every report, so a mode change during a
    // transfer alters the size of the reports that follow.
    const int chunk = info->fixedChunk ? static_cast<int>(kMaxPayload) : m_chunkSize.load();
    const int length = std::min(chunk, total - offset);
    const int64_t address = base + offset;
    uint8_t request[kReportLength] = {};
    request[0] = kReportId;
    request[3] = code;
    request[4] = static_cast<uint8_t>(length);
    request[5] = static_cast<uint8_t>(address & 0xFF);
    request[6] = static_cast<uint8_t>((address >> 8) & 0xFF);
    if (screen) request[7] = static_cast<uint8_t>((address >> 16) & 0xFF);
    if (writeFrom) std::memcpy(request + kHeaderLength, writeFrom + offset, static_cast<size_t>(length));
    PutChecksum(request);

    uint8_t answer[kReportLength];
    uint8_t status = 0;
    uint32_t answered = 0;
    int result;
    if (info->fastExchange) {
      result = ExchangeOn(true, request, kReportLength, answer, kReportLength, &status, &answered);
    } else if (lockFor) {
      std::lock_guard lock(*lockFor);
      result = ExchangeOn(false, request, kReportLength, answer, kReportLength, &status, &answered);
    } else {
      result = ExchangeOn(false, request, kReportLength, answer, kReportLength, &status, &answered);
    }
    // The first failing report ends the transfer, and the reports sent before it are not undone.
    if (result != kSuccess) return result;
    const int statusResult = StatusResult(status);
    if (statusResult != kSuccess) return statusResult;
    if (readInto) {
      if (answered < kHeaderLength + static_cast<uint32_t>(length)) return kNoAnswer;  // cut-off answer
      std::memcpy(readInto + offset, answer + kHeaderLength, static_cast<size_t>(length));
    }
    if (screen) {
      // The pause follows only the report at address 0, so an upload that starts at a later base
      // never pauses.
      if (address == 0) Pause(kScreenFirstReportPauseMs);
      // Percent of the bytes done: 556 of 1000 bytes gives 55, by integer division.
      if (progress && *progress)
        (*progress)(0, static_cast<int>((static_cast<int64_t>(offset) + length) * 100 / total));
    }
    offset += length;
  }
  // Phase 1 tells the progress callback that the upload finished.
  if (screen && progress && *progress) (*progress)(1, 0);
  return kSuccess;
}

int CommandLink::BeginConfiguration() { return Simple(0x01, nullptr); }

// Waits before the end command, not after it.
int CommandLink::EndConfiguration() {
  Pause(kEndConfigurationDelayMs);
  return Simple(0x02, nullptr);
}

int CommandLink::ReadDeviceInformation(uint8_t* buffer) {
  return Chunked(0x03, buffer, nullptr, kDeviceInfoLength, 0, nullptr);
}

int CommandLink::ReadConfigurationBlock(int base, uint8_t* buffer, int length) {
  return Chunked(0x05, buffer, nullptr, length, base, nullptr);
}

int CommandLink::WriteConfigurationBlock(int base, const uint8_t* data, int length) {
  return Chunked(0x06, nullptr, data, length, base, nullptr);
}

// The buffer must hold the current table length, as set by SetTableLength.
int CommandLink::ReadKeyTable(uint8_t* buffer) { return Chunked(0x07, buffer, nullptr, m_tableLength, 0, nullptr); }

// Any bank but 0 is refused before anything is sent.
int CommandLink::WriteKeyTable(int bank, const uint8_t* data) {
  if (bank != 0) return kBadBank;
  return Chunked(0x09, nullptr, data, m_tableLength, 0, nullptr);
}

int CommandLink::ReadIndexedBlock(int index, uint8_t* buffer, int length) {
  if (index < 0) return kBadRequest;
  // The block's address is its index times its length: index 3 with length 40 starts at 120.
  return Chunked(0x0A, buffer, nullptr, length, static_cast<int64_t>(index) * length, nullptr);
}

int CommandLink::WriteIndexedBlock(int index, const uint8_t* data, int length) {
  if (index < 0) return kBadRequest;
  return Chunked(0x0B, nullptr, data, length, static_cast<int64_t>(index) * length, nullptr);
}

int CommandLink::SendLightingFrame(const uint8_t* data, int length) {
  return Chunked(0x12, nullptr, data, length, 0, nullptr);
}

int CommandLink::WriteMacroData(const uint8_t* data, int length) {
  return Chunked(0x15, nullptr, data, length, 0, nullptr);
}

int CommandLink::WriteData56(const uint8_t* data, int length) {
  return Chunked(0x17, nullptr, data, length, 0, nullptr);
}

// One addressed report, so at most one payload's worth of bytes from a 16-bit address, under the
// command lock. A short answer is rejected.
int CommandLink::ReadStatusBytes(int address, uint8_t* buffer, int length) {
  if (!buffer || length <= 0 || length > static_cast<int>(kMaxPayload) || address < 0 || address > 0xFFFF)
    return kBadRequest;
  uint8_t request[kReportLength] = {};
  request[0] = kReportId;
  request[3] = 0x1A;
  request[4] = static_cast<uint8_t>(length);
  request[5] = static_cast<uint8_t>(address & 0xFF);
  request[6] = static_cast<uint8_t>(address >> 8);
  PutChecksum(request);
  uint8_t answer[kReportLength];
  uint8_t status = 0;
  uint32_t answered = 0;
  int result;
  {
    std::lock_guard lock(m_commandLock);
    result = ExchangeOn(false, request, kReportLength, answer, kReportLength, &status, &answered);
  }
  if (result != kSuccess) return result;
  const int statusResult = StatusResult(status);
  if (statusResult != kSuccess) return statusResult;
  if (answered < kHeaderLength + static_cast<uint32_t>(length)) return kNoAnswer;
  std::memcpy(buffer, answer + kHeaderLength, static_cast<size_t>(length));
  return kSuccess;
}

int CommandLink::ReadKeyTableSecondPart(uint8_t* buffer) {
  // Reads a third of the table length, rounded down: a length of 300 reads 100 bytes.
  return Chunked(0x1B, buffer, nullptr, m_tableLength / 3, 0, nullptr);
}

int CommandLink::ResumeLightingControl() { return Simple(0x1C, nullptr); }

int CommandLink::WriteScreenData(const uint8_t* data, int length, const ProgressCallback& progress) {
  return Chunked(0x21, nullptr, data, length, 0, &progress);
}

int CommandLink::WriteScreenData(const uint8_t* data, int length, int64_t base, const ProgressCallback& progress) {
  return Chunked(0x21, nullptr, data, length, base, &progress);
}

int CommandLink::BeginScreenUpload() { return Simple(0x23, nullptr); }

int CommandLink::WriteClockBlock(int base, const uint8_t* data, int length) {
  return Chunked(0x29, nullptr, data, length, base, nullptr);
}

// Sends the kReceiverNoDevice code itself, so the device's echo is accepted as a normal answer.
// Byte 8 of that answer then decides whether the receiver reaches the device: 0xFF means it does.
int CommandLink::CheckLink() {
  if (!m_receiverMode) return kSuccess;  // a cable needs no check
  uint8_t answer[kReportLength];
  const int result = Simple(kReceiverNoDevice, answer);
  if (result != kSuccess) return result;
  return answer[8] == 0xFF ? kSuccess : kReceiverUnreachable;
}
