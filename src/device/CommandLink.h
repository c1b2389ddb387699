#pragma once
// The command link: carries 64-byte command reports to a device over its
// cable channel or its receiver channel, one request/answer pair at a time.
#include <QLoggingCategory>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "device/CommandCatalogue.h"
#include "device/HidDevice.h"

Q_DECLARE_LOGGING_CATEGORY(lcHidProtocol)

class CommandLink {
 public:
  // Result codes of every exchange and command routine.
  static constexpr int kSuccess = 1;
  static constexpr int kNoAnswer = 0;  // link not opened, no matching answer, cancelled
  static constexpr int kWriteFailed = -1;
  static constexpr int kBadRequest = -2;  // arguments the report cannot carry; nothing sent
  static constexpr int kReceiverUnreachable = -101;
  static constexpr int kStatusFF = -102;
  static constexpr int kStatusFE = -103;
  static constexpr int kBadBank = -201;

  static constexpr size_t kReportLength = 64;
  static constexpr size_t kMaxPayload = 56;
  static constexpr uint8_t kReportId = 0x04;
  static constexpr uint8_t kReceiverNoDevice = 0xAA;
  static constexpr int kMaxTableLength = 512;
  static constexpr int kDeviceInfoLength = 37;
  static constexpr int kCableChunk = 56;
  static constexpr int kReceiverChunk = 24;

  static constexpr int kCableWriteTimeoutMs = 1000;
  static constexpr int kReceiverTimeoutMs = 5000;
  static constexpr int kCableReadTimeoutMs = 5000;
  static constexpr int kLongWaitReadTimeoutMs = 50000;
  static constexpr int kFastReceiverTimeoutMs = 500;
  static constexpr int kFastCableTimeoutMs = 1000;
  static constexpr int kScreenFirstReportPauseMs = 500;
  static constexpr int kEndConfigurationDelayMs = 10;

  // Progress of a screen upload: wParam 0 with lParam the percentage, then wParam 1 when done.
  static constexpr int kProgressMessage = 18689;
  using ProgressCallback = std::function<void(int wParam, int lParam)>;
  using Sleeper = std::function<void(int ms)>;

  CommandLink();
  ~CommandLink();
  CommandLink(const CommandLink&) = delete;
  CommandLink& operator=(const CommandLink&) = delete;

  HidDevice& CableChannel() { return m_cable; }
  HidDevice& ReceiverChannel() { return m_receiver; }
  const HidDevice& CableChannel() const { return m_cable; }
  const HidDevice& ReceiverChannel() const { return m_receiver; }

  bool SetTableLength(int length);
  int GetTableLength() const { return m_tableLength; }
  int GetSecondLength() const { return m_secondLength; }
  // 2 selects the receiver channel and 24-byte chunks, anything else the cable and 56.
  void SetMode(int mode);
  bool IsReceiverMode() const { return m_receiverMode; }
  int GetChunkSize() const { return m_chunkSize; }
  void SetOpened(bool opened) { m_opened = opened; }
  bool IsOpened() const { return m_opened; }
  void SetSynchronised(bool synchronised) { m_synchronised = synchronised; }
  bool IsSynchronised() const { return m_synchronised; }
  // Longer answer wait on the cable, for repeated screen uploads.
  void SetLongWait(bool longWait) { m_longWait = longWait; }
  bool IsLongWait() const { return m_longWait; }
  bool IsBusy() const { return m_busy.load() > 0; }
  // Lighting-frame reports skipped because the link was busy.
  uint64_t DroppedFrameReports() const { return m_dropped; }
  // Whole lighting frames skipped because the link was busy at their first report.
  uint64_t DroppedFrames() const { return m_droppedFrames; }
  // The device's pauses (after the first screen report, before end configuration); tests and benchmarks replace it.
  void SetSleeper(Sleeper sleeper);

  // The thread that must never wait on a device (the UI thread). Every command
  // started on it is counted and logged; with CORVANE_CHECK_COMMAND_THREAD=1 in
  // the environment the first one aborts, so test runs cannot miss it.
  static void SetGuardedThread(std::thread::id id);
  static uint64_t GuardedThreadCommands();

  // Bytes 1 and 2: the sum of bytes 3 to 63, little-endian.
  static uint16_t Checksum(const uint8_t* report);
  static void PutChecksum(uint8_t* report);

  // One request/answer pair; answer byte 7 goes to *status on success.
  int Exchange(const uint8_t* request, size_t requestLength, uint8_t* answer, size_t answerLength, uint8_t* status);
  // The same with the lighting-frame time-outs and no logging.
  int FastExchange(const uint8_t* request, size_t requestLength, uint8_t* answer, size_t answerLength,
                   uint8_t* status);

  // The catalogue, one routine per code.
  int BeginConfiguration();                                                  // 0x01
  int EndConfiguration();                                                    // 0x02
  int ReadDeviceInformation(uint8_t* buffer);                                // 0x03, 37 bytes
  int ReadConfigurationBlock(int base, uint8_t* buffer, int length);         // 0x05
  int WriteConfigurationBlock(int base, const uint8_t* data, int length);    // 0x06
  int ReadKeyTable(uint8_t* buffer);                                         // 0x07, table length
  int WriteKeyTable(int bank, const uint8_t* data);                          // 0x09, table length
  int ReadIndexedBlock(int index, uint8_t* buffer, int length);              // 0x0A, at index x length
  int WriteIndexedBlock(int index, const uint8_t* data, int length);         // 0x0B, at index x length
  int SendLightingFrame(const uint8_t* data, int length);                    // 0x12
  int WriteMacroData(const uint8_t* data, int length);                       // 0x15
  int WriteData56(const uint8_t* data, int length);                          // 0x17
  int ReadStatusBytes(int address, uint8_t* buffer, int length);             // 0x1A, up to 56
  int ReadKeyTableSecondPart(uint8_t* buffer);                               // 0x1B, table length / 3
  int ResumeLightingControl();                                               // 0x1C
  int WriteScreenData(const uint8_t* data, int length, const ProgressCallback& progress = {});  // 0x21
  // The same from a screen-memory offset, so a long upload can go slot by slot.
  int WriteScreenData(const uint8_t* data, int length, int64_t base, const ProgressCallback& progress);
  int BeginScreenUpload();                                                   // 0x23
  int WriteClockBlock(int base, const uint8_t* data, int length);            // 0x29
  int CheckLink();                                                           // 0xAA

 private:
  int ExchangeOn(bool fast, const uint8_t* request, size_t requestLength, uint8_t* answer, size_t answerLength,
                 uint8_t* status, uint32_t* answered);
  int Simple(uint8_t code, uint8_t* answer);
  int Chunked(uint8_t code, uint8_t* readInto, const uint8_t* writeFrom, int total, int64_t base,
              const ProgressCallback* progress);
  std::mutex* LockFor(CommandLock lock);
  void Pause(int ms);

  std::atomic<int> m_tableLength{kMaxTableLength};
  const int m_secondLength = kMaxTableLength;
  std::atomic<int> m_busy{0};  // exchanges in progress
  std::atomic<bool> m_opened{false};
  std::atomic<bool> m_synchronised{false};
  HidDevice m_cable;
  HidDevice m_receiver;
  std::mutex m_ioLock;
  std::mutex m_commandLock;
  std::mutex m_streamLock;
  std::atomic<bool> m_receiverMode{false};
  std::atomic<int> m_chunkSize{kReceiverChunk};
  std::atomic<bool> m_longWait{false};
  std::atomic<uint64_t> m_dropped{0};
  std::atomic<uint64_t> m_droppedFrames{0};
  std::mutex m_sleeperMutex;
  Sleeper m_sleeper;
};
