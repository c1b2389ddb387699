// The peer socket under a client that writes one frame in small pieces. The
// client is a thread of its own on a plain Unix socket, pausing between
// pieces so that the bus takes them one by one; the time reported as CPU is
// that of the benchmark's thread, the one that runs the bus (the UI thread
// of the program). Before the bus appended in place, a 1 MiB frame in
// 128-byte writes cost seconds here; it should stay well under 50 ms.
#include <benchmark/benchmark.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/PeerBus.h"

namespace {

int ConnectTo(const QString& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const QByteArray p = path.toLocal8Bit();
  std::strncpy(address.sun_path, p.constData(), sizeof address.sun_path - 1);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Writes `frame` in pieces of `piece` bytes, pausing `pauseUs` after each;
// stops early when the bus closes the connection.
void WriteInPieces(int fd, const QByteArray& frame, int piece, int pauseUs) {
  for (qsizetype off = 0; off < frame.size(); off += piece) {
    const size_t n = static_cast<size_t>(std::min<qsizetype>(piece, frame.size() - off));
    if (::send(fd, frame.constData() + off, n, MSG_NOSIGNAL) != static_cast<ssize_t>(n)) return;
    if (pauseUs > 0) std::this_thread::sleep_for(std::chrono::microseconds(pauseUs));
  }
}

// One frame of range(0) body bytes in range(1)-byte writes with a pause of
// range(2) microseconds after each (0: back to back, so pieces may arrive
// together; 20: nearly every piece is a read of its own, the worst case),
// delivered whole (the bus's frame limit raised to let it through).
void BM_PeerFrameInSmallWrites(benchmark::State& state) {
  const qsizetype body = state.range(0);
  const int piece = static_cast<int>(state.range(1));
  const int pauseUs = static_cast<int>(state.range(2));
  QTemporaryDir dir;
  const QString path = dir.path() + "/bench.sock";
  platform::PeerBus bus;
  platform::PeerBus::Limits limits;
  limits.maxFrame = std::max<qsizetype>(limits.maxFrame, body + 1024);
  bus.SetLimits(limits);
  if (!bus.Listen(path)) {
    state.SkipWithError("cannot listen");
    return;
  }
  int received = 0;
  QObject::connect(&bus, &platform::PeerBus::MessageReceived, &bus, [&](auto&, auto*) { ++received; });
  platform::PeerMessage message{"WM_COPYDATA", 0, 0, 1, QByteArray(body, 'x')};
  const QByteArray frame = message.Encode();

  for (auto _ : state) {
    const int before = received;
    const int fd = ConnectTo(path);
    if (fd < 0) {
      state.SkipWithError("cannot connect");
      return;
    }
    std::thread writer(WriteInPieces, fd, std::cref(frame), piece, pauseUs);
    while (received == before) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    writer.join();
    ::close(fd);
    while (bus.ConnectionCount() > 0) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * frame.size());
  state.counters["pieces"] = static_cast<double>((frame.size() + piece - 1) / piece);
}
BENCHMARK(BM_PeerFrameInSmallWrites)
    ->Args({1 << 20, 128, 0})
    ->Args({1 << 20, 128, 20})
    ->Args({platform::PeerMessage::kMaxFrame - 64, 128, 20})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// A 10 MiB frame against the default limits: refused as soon as its length
// has arrived, whatever follows.
void BM_PeerOversizedFrameRefused(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = dir.path() + "/bench.sock";
  platform::PeerBus bus;
  if (!bus.Listen(path)) {
    state.SkipWithError("cannot listen");
    return;
  }
  platform::PeerMessage message{"WM_COPYDATA", 0, 0, 1, QByteArray(10 << 20, 'x')};
  const QByteArray frame = message.Encode();
  for (auto _ : state) {
    const int refused = bus.Refused();
    const int fd = ConnectTo(path);
    if (fd < 0) {
      state.SkipWithError("cannot connect");
      return;
    }
    std::thread writer(
        [fd, &frame] { ::send(fd, frame.constData(), static_cast<size_t>(frame.size()), MSG_NOSIGNAL); });
    while (bus.Refused() == refused) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    ::shutdown(fd, SHUT_RDWR);
    writer.join();
    ::close(fd);
  }
  state.counters["received_kb"] =
      static_cast<double>(bus.BytesReceived()) / 1024.0 / static_cast<double>(state.iterations());
}
BENCHMARK(BM_PeerOversizedFrameRefused)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
