// Start-up of the real program to its first shown window, and its resident
// memory at that moment. Each iteration starts a fresh process with a private
// runtime folder (so the single-instance lock never meets the previous run).
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Run {
  double ms = -1;
  long rssKb = -1;
};

Run StartOnce(const std::string& exe, int n) {
  const std::string base = "/tmp/corvane-bench-" + std::to_string(getpid()) + "-" + std::to_string(n);
  std::filesystem::create_directories(base + "/run");
  std::filesystem::permissions(base + "/run", std::filesystem::perms::owner_all);
  std::vector<std::string> env = {"HOME=" + base, "XDG_RUNTIME_DIR=" + base + "/run",
                                  "XDG_CONFIG_HOME=" + base + "/config", "XDG_DATA_HOME=" + base + "/data",
                                  "CORVANE_STARTUP_PROBE=1"};
  const char* display = std::getenv("DISPLAY");
  if (display) env.push_back(std::string("DISPLAY=") + display);
  else env.push_back("QT_QPA_PLATFORM=offscreen");
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  int out[2];
  if (pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string path = exe;
  char* argv[] = {path.data(), nullptr};
  const auto t0 = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, exe.c_str(), &actions, nullptr, argv, envp.data()) != 0) return {};
  close(out[1]);
  Run run;
  FILE* f = fdopen(out[0], "r");
  char line[256];
  while (std::fgets(line, sizeof line, f)) {
    long kb = 0;
    if (std::sscanf(line, "startup-probe shown rss_kb=%ld", &kb) == 1) {
      run.ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      run.rssKb = kb;
    }
  }
  std::fclose(f);
  int status = 0;
  waitpid(pid, &status, 0);
  posix_spawn_file_actions_destroy(&actions);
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

BENCHMARK(BM_StartupToFirstShow)->UseManualTime()->Iterations(1)->Repetitions(10)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
