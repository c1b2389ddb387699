/*
 * Installs plain signal handlers that, on a crash, write the tag, the signal number and a
 * backtrace into crash.txt in the user data folder, then let the signal end the process as usual.
 */
#include "platform/CrashHandler.h"

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

#include "platform/Folders.h"

namespace platform {

namespace {

constexpr int kSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGILL, SIGBUS};

// Prepared before a crash: the handler may only use async-signal-safe calls.
char g_dumpPath[1024];
// Both buffers start zeroed and are filled by strncpy with their size minus one, so the last byte
// always stays the terminator.
char g_tag[64];

void WriteAll(int fd, const char* s) {
  size_t n = std::strlen(s);
  while (n > 0) {
    ssize_t w = ::write(fd, s, n);
    // Stops on an error or a zero-byte write; partial writes are continued from where they
    // stopped.
    if (w <= 0) return;
    s += w;
    n -= static_cast<size_t>(w);
  }
}

void OnCrash(int sig) {
  int fd = ::open(g_dumpPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd >= 0) {
    WriteAll(fd, "crash ");
    WriteAll(fd, g_tag);
    WriteAll(fd, " signal ");
    char num[8];
    int v = sig, i = 6;
    num[7] = '\0';
    do {
      // Digits are written backwards from num[6]: signal 11 fills num[6] and num[5], leaving i at
      // 4, so num + 5 is "11".
      num[i--] = static_cast<char>('0' + v % 10);
      v /= 10;
    } while (v > 0 && i >= 0);
    WriteAll(fd, num + i + 1);
    WriteAll(fd, "\n");
    void* frames[64];
    int count = backtrace(frames, 64);
    backtrace_symbols_fd(frames, count, fd);
    ::close(fd);
  }
  // Restoring the default action and raising again ends the process with the original signal.
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

class SignalCrashHandler final : public CrashHandler {
 public:
  SignalCrashHandler() {
    std::string path = Folders::UserDataFolder() + "crash.txt";
    std::strncpy(g_dumpPath, path.c_str(), sizeof g_dumpPath - 1);
  }
  ~SignalCrashHandler() override { Arm(0); }

  void Arm(int enable) override {
    if (enable && !m_armed) {
      // Load the unwinder now; backtrace() may allocate on first use.
      void* warm[1];
      backtrace(warm, 1);
      for (int s : kSignals) std::signal(s, OnCrash);
    } else if (!enable && m_armed) {
      for (int s : kSignals) std::signal(s, SIG_DFL);
    }
    m_armed = enable != 0;
  }
  std::string LastDumpPath() const override { return g_dumpPath; }
  void SetTag(const std::string& tag) override { std::strncpy(g_tag, tag.c_str(), sizeof g_tag - 1); }

 private:
  bool m_armed = false;
};

}  // namespace

CrashHandler* CreateCrashHandler() { return new SignalCrashHandler(); }
void FreeCrashHandler(CrashHandler* handler) { delete handler; }

}  // namespace platform
