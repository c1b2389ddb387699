// Arrival-to-visible latency of a plugged device (through the real main
// window and discovery thread on the emulator), and the CPU share of the idle
// discovery loop on the hidapi backend.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <thread>

#include "app/Application.h"
#include "app/CMainWnd.h"
#include "device/CDeviceOptionUI.h"
#include "device/Discovery.h"
#include "emu/Emulator.h"
#include "platform/Folders.h"
#include "platform/Product.h"
#include "platform/hid/HidBackend.h"
#include "ui/ResourceManager.h"

namespace {

using Clock = std::chrono::steady_clock;

// Adds the user and system times reported by getrusage for the whole process. The seconds and
// microseconds are summed separately, so a combined microsecond part above 1e6 still comes out
// right after the division.
double CpuSeconds() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// The keyboard's entry is taken to be the second list item. The function returns false while the
// list holds one item or none.
bool KeyboardItemVisible(const app::CMainWnd& w) {
  const auto& items = w.ListItems();
  return items.size() > 1 && items[1]->IsItemVisible();
}

// Runs the Qt event loop in slices of up to 1 ms and checks pred after each slice. It returns true
// as soon as pred holds and false once limitMs has passed. Because pred is checked only after
// pumping, a condition that is already true still costs one slice.
template <typename Pred>
bool PumpUntil(Pred pred, int limitMs) {
  const auto end = Clock::now() + std::chrono::milliseconds(limitMs);
  while (Clock::now() < end) {
    QApplication::processEvents(QEventLoop::AllEvents, 1);
    if (pred()) return true;
  }
  return false;
}

void BM_ArrivalToVisible(benchmark::State& state) {
  auto emu = emu::Emulator::Create();
  emu->SetTraceEnabled(false);
  platform::hid::SetBackend(emu->MakeBackend());
  auto& rm = ui::ResourceManager::Instance();
  rm.SetResourcePath(QString::fromStdString(platform::Folders::SkinFolder()));
  rm.LoadResource("res.xml");
  app::RegisterControls();
  auto wnd = std::make_unique<app::CMainWnd>();
  wnd->Create(nullptr, platform::kProductName);
  std::vector<double> ms;
  for (auto _ : state) {
    // Each iteration first unplugs the keyboard and waits for its item to hide, so the timed part
    // always starts with the device absent.
    emu->Unplug(emu::Port::KeyboardCable);
    if (!PumpUntil([&] { return !KeyboardItemVisible(*wnd); }, 3000)) {
      state.SkipWithError("the keyboard item did not hide");
      break;
    }
    // t0 is taken just before Plug, so the time covers the discovery thread noticing the arrival
    // and the window showing the item. Pumping in 1 ms slices limits the resolution to about that.
    const auto t0 = Clock::now();
    emu->Plug(emu::Port::KeyboardCable);
    if (!PumpUntil([&] { return KeyboardItemVisible(*wnd); }, 3000)) {
      // When the item never shows, the window's state report is written out before the benchmark
      // is skipped.
      fprintf(stderr, "%s\n", wnd->StateReport().toUtf8().constData());
      state.SkipWithError("the keyboard item did not show");
      break;
    }
    const double elapsed = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
    // UseManualTime takes seconds, hence the division by 1000.
    state.SetIterationTime(elapsed / 1000.0);
    ms.push_back(elapsed);
  }
  if (!ms.empty()) {
    std::sort(ms.begin(), ms.end());
    // With an even count this picks the upper median: for 20 samples, index 10, the 11th smallest.
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["max_ms"] = ms.back();
  }
  // The window is destroyed while the emulator backend is still installed.
  wnd.reset();
  platform::hid::SetBackend(nullptr);
}
BENCHMARK(BM_ArrivalToVisible)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

void BM_IdleDiscoveryCpu(benchmark::State& state) {
  platform::hid::SetBackend(nullptr);  // hidapi
  for (auto _ : state) {
    device::Discovery::Table table;
    const auto& fixed = device::InterfaceTable();
    // Discovery is given a mutable copy of the fixed interface table.
    std::copy(fixed.begin(), fixed.end(), table.begin());
    device::Discovery discovery(table, {});
    platform::WorkerThread worker;
    const double cpu0 = CpuSeconds();
    const auto t0 = Clock::now();
    // The worker runs discovery for 3 s and is then stopped with a 1000 ms limit. The wall time
    // includes that stop.
    worker.Start(nullptr, [&](const platform::ThreadParam& p) { discovery.Run(p); });
    std::this_thread::sleep_for(std::chrono::seconds(3));
    worker.Stop(1000);
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    // For example, 0.03 s of CPU over 3.0 s of wall time gives 1 percent of one core.
    state.counters["cpu_percent_of_one_core"] = 100.0 * (CpuSeconds() - cpu0) / wall;
    state.counters["passes"] = discovery.PassCount();
  }
}
BENCHMARK(BM_IdleDiscoveryCpu)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // offscreen is set only when no platform is already chosen, so an explicit choice wins. The XDG
  // variables point into a temporary folder that is removed when main returns. All of this is set
  // before QApplication is constructed.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
  qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
