// Start-up of the real program to its first shown window, and its resident
// memory at that moment; and the CPU the program takes while it sits on the
// emulated keyboard's page in a static lighting mode (target: under 2 % of a core). Each iteration starts a fresh process with a private
// runtime folder (so the single-instance lock never meets the previous run)
// and asks it with --query until the window shows; the figure includes the
// last query's own start (a few milliseconds).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Run {
  double ms = -1;
  long rssKb = -1;
};

// Resident memory of a process, from /proc; -1 when it cannot be read.
long ResidentKilobytes(pid_t pid) {
  FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/status").c_str(), "r");
  if (!f) return -1;
  char line[256];
  long kb = -1;
  while (std::fgets(line, sizeof line, f))
    if (std::sscanf(line, "VmRSS: %ld kB", &kb) == 1) break;
  std::fclose(f);
  return kb;
}

// Runs the program with the environment and arguments; its standard output is returned.
std::string Capture(const std::string& exe, const std::vector<std::string>& args, std::vector<std::string> env,
                    pid_t* background = nullptr) {
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<std::string> argStore = {exe};
  argStore.insert(argStore.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const int devNull = background ? open("/dev/null", O_WRONLY | O_CLOEXEC) : -1;
  posix_spawn_file_actions_adddup2(&actions, background ? devNull : out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  pid_t pid = 0;
  const bool spawned = posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv.data(), envp.data()) == 0;
  posix_spawn_file_actions_destroy(&actions);
  if (devNull >= 0) close(devNull);
  close(out[1]);
  std::string text;
  if (spawned && background) {
    *background = pid;
  } else if (spawned) {
    char buffer[4096];
    ssize_t n = 0;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    int status = 0;
    waitpid(pid, &status, 0);
  }
  close(out[0]);
  return text;
}

// Starts the program and asks it with --query until it reports its window shown.
Run StartOnce(const std::string& exe, int n) {
  const std::string base = "/tmp/corvane-bench-" + std::to_string(getpid()) + "-" + std::to_string(n);
  std::filesystem::create_directories(base + "/run");
  std::filesystem::permissions(base + "/run", std::filesystem::perms::owner_all);
  std::vector<std::string> env = {"HOME=" + base, "XDG_RUNTIME_DIR=" + base + "/run",
                                  "XDG_CONFIG_HOME=" + base + "/config", "XDG_DATA_HOME=" + base + "/data"};
  const char* display = std::getenv("DISPLAY");
  if (display)
    env.push_back(std::string("DISPLAY=") + display);
  else
    env.push_back("QT_QPA_PLATFORM=offscreen");
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  Capture(exe, {}, env, &pid);
  Run run;
  while (pid > 0 && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(20)) {
    if (Capture(exe, {"--query"}, env).find("window visible=1") != std::string::npos) {
      run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      run.rssKb = ResidentKilobytes(pid);
      break;
    }
    usleep(20000);  // each query is a process start of its own
  }
  if (pid > 0) {
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
  }
  std::filesystem::remove_all(base);
  return run;
}

void BM_StartupToFirstShow(benchmark::State& state) {
  const std::string exe = std::string(CORVANE_BIN_DIR) + "/corvane";
  int n = 0;
  double rss = 0;
  for (auto _ : state) {
    const Run r = StartOnce(exe, n++);
    if (r.ms < 0) {
      state.SkipWithError("the program did not report a shown window");
      break;
    }
    state.SetIterationTime(r.ms / 1000.0);
    rss = static_cast<double>(r.rssKb);
  }
  state.counters["rss_MB"] = rss / 1024.0;
}

// CPU seconds (user + system) a process has used, from /proc; -1 when it cannot be read.
double ProcessCpuSeconds(pid_t pid) {
  FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
  if (!f) return -1;
  char buffer[1024] = {};
  const size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
  std::fclose(f);
  const char* after = std::strrchr(buffer, ')');  // the command name may hold spaces
  if (!after || n == 0) return -1;
  unsigned long utime = 0, stime = 0;
  if (std::sscanf(after + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &utime, &stime) != 2) return -1;
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

void BM_IdleCpuOnTheKeyboardPage(benchmark::State& state) {
  const std::string exe = std::string(CORVANE_BIN_DIR) + "/corvane";
  const std::string base = "/tmp/corvane-bench-idle-" + std::to_string(getpid());
  std::filesystem::create_directories(base + "/run");
  std::filesystem::permissions(base + "/run", std::filesystem::perms::owner_all);
  std::vector<std::string> env = {"HOME=" + base, "XDG_RUNTIME_DIR=" + base + "/run",
                                  "XDG_CONFIG_HOME=" + base + "/config", "XDG_DATA_HOME=" + base + "/data"};
  const char* display = std::getenv("DISPLAY");
  env.push_back(display ? std::string("DISPLAY=") + display : std::string("QT_QPA_PLATFORM=offscreen"));
  pid_t pid = 0;
  // The emulated keyboard starts in its static mode (the factory record).
  Capture(exe, {"--simulate-devices=keyboard"}, env, &pid);
  const auto t0 = std::chrono::steady_clock::now();
  bool shown = false;
  while (pid > 0 && !shown && std::chrono::steady_clock::now() - t0 < std::chrono::seconds(20)) {
    shown = Capture(exe, {"--query"}, env).find("item keyboard visible=1") != std::string::npos;
    usleep(100000);
  }
  double share = -1;
  for (auto _ : state) {
    if (!shown) {
      state.SkipWithError("the keyboard page did not show");
      break;
    }
    sleep(2);  // the page settles
    const double before = ProcessCpuSeconds(pid);
    const auto w0 = std::chrono::steady_clock::now();
    sleep(10);
    const double used = ProcessCpuSeconds(pid) - before;
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - w0).count();
    share = used / wall * 100.0;
    state.SetIterationTime(wall);
  }
  state.counters["cpu_percent_of_a_core"] = share;
  if (pid > 0) {
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
  }
  std::filesystem::remove_all(base);
}

BENCHMARK(BM_IdleCpuOnTheKeyboardPage)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK(BM_StartupToFirstShow)->UseManualTime()->Iterations(1)->Repetitions(10)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
