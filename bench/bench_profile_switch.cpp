// A profile switch on the keyboard page, from the switch timer firing to the
// last report the zero-latency emulator receives, through the real main window.
#include <benchmark/benchmark.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>

#include "app/Application.h"
#include "app/CMainWnd.h"
#include "device/CDeviceOptionUI.h"
#include "device/CQuorantUSBDevice.h"
#include "emu/Emulator.h"
#include "platform/Folders.h"
#include "platform/Product.h"
#include "platform/hid/HidBackend.h"
#include "ui/PaintManager.h"
#include "ui/ResourceManager.h"
#include "ui/WindowMessages.h"
#include "windows/CMsgWnd.h"

namespace {

using Clock = std::chrono::steady_clock;

// Pumps the event loop in slices of up to 1 ms, checking pred after each. It returns true once
// pred holds and false after limitMs.
template <typename Pred>
bool PumpUntil(Pred pred, int limitMs) {
  const auto end = Clock::now() + std::chrono::milliseconds(limitMs);
  while (Clock::now() < end) {
    QApplication::processEvents(QEventLoop::AllEvents, 1);
    if (pred()) return true;
  }
  return false;
}

// Returns the device of the first visible list item whose kind text is keyboard, or nullptr when
// there is none.
device::CQuorantUSBDevice* Keyboard(const app::CMainWnd& w) {
  for (device::CDeviceOptionUI* item : w.ListItems())
    if (item->GetDevice() && item->GetDevice()->GetKindText() == QLatin1String("keyboard") && item->IsItemVisible())
      return item->GetDevice();
  return nullptr;
}

// Pumps until no report arrived for `quietMs`; the time of the last one.
Clock::time_point LastReport(emu::Emulator& emu, int quietMs) {
  // The clock restarts each time the report count changes, so the function returns once quietMs
  // pass with no new report. The result is the moment the last change was seen, up to one slice
  // late. For example, with reports ending 40 ms in and quietMs 150, it returns about 190 ms in
  // with the 40 ms time. If nothing arrives, it returns the start time.
  size_t seen = emu.ReceivedReports(emu::Port::KeyboardCable).size();
  auto last = Clock::now();
  while (Clock::now() - last < std::chrono::milliseconds(quietMs)) {
    QApplication::processEvents(QEventLoop::AllEvents, 1);
    const size_t now = emu.ReceivedReports(emu::Port::KeyboardCable).size();
    if (now != seen) {
      seen = now;
      last = Clock::now();
    }
  }
  return last;
}

void BM_ProfileSwitch(benchmark::State& state) {
  // Questions (a new profile?) are answered yes.
  CMsgWnd::SetAnswerHook([](const QString&) { return 1; });
  auto emu = emu::Emulator::Create();
  emu->SetTraceEnabled(false);
  emu->Plug(emu::Port::KeyboardCable);
  platform::hid::SetBackend(emu->MakeBackend());
  auto& rm = ui::ResourceManager::Instance();
  rm.SetResourcePath(QString::fromStdString(platform::Folders::SkinFolder()));
  rm.LoadResource("res.xml");
  app::RegisterControls();
  auto wnd = std::make_unique<app::CMainWnd>();
  wnd->Create(nullptr, platform::kProductName);
  // Waits until a visible keyboard exists and is also the selected device.
  if (!PumpUntil([&] { return Keyboard(*wnd) && wnd->SelectedDevice() == Keyboard(*wnd); }, 5000)) {
    state.SkipWithError("no keyboard page");
    return;
  }
  device::CQuorantUSBDevice* kb = Keyboard(*wnd);
  // Both controls are looked up by name within the keyboard page.
  auto* combo = qobject_cast<QComboBox*>(ui::PaintManager::FindSubControlByName(kb, "device_profile_combo"));
  auto* add = qobject_cast<QAbstractButton*>(ui::PaintManager::FindSubControlByName(kb, "device_add_btn"));
  if (!combo || !add) {
    state.SkipWithError("no profile controls");
    return;
  }
  // The add button's question is answered yes by the hook, and the new profile should then appear
  // as a second combo entry.
  add->click();
  if (!PumpUntil([&] { return combo->count() >= 2; }, 3000)) {
    state.SkipWithError("the second profile did not appear");
    return;
  }
  // Waits out the reports caused by adding the profile, so they do not fall into the first timed
  // switch.
  LastReport(*emu, 300);
  std::vector<double> ms;
  int next = 0;
  for (auto _ : state) {
    // Alternates between indexes 0 and 1, so each iteration is a real change of profile.
    next = 1 - next;
    combo->setCurrentIndex(next);
    // activated is emitted by hand because setCurrentIndex alone does not emit it.
    emit combo->activated(next);
    // Reports sent while selecting are discarded, so only those that follow the timer are
    // measured.
    emu->ClearReceived();
    // The 400 ms wait is the user's grace period, not work: fire the timer now.
    const auto t0 = Clock::now();
    // The profile timer message is delivered directly, and t0 is taken just before it.
    wnd->HandleMessage(ui::msg::kTimer, app::CMainWnd::kTimerProfile, 0);
    // The measured time ends at the last report, not at the end of the 150 ms quiet window.
    const auto t1 = LastReport(*emu, 150);
    const double elapsed = std::chrono::duration<double, std::milli>(t1 - t0).count();
    state.SetIterationTime(elapsed / 1000.0);
    ms.push_back(elapsed);
  }
  if (!ms.empty()) {
    std::sort(ms.begin(), ms.end());
    // Upper median: for 20 samples, index 10.
    state.counters["median_ms"] = ms[ms.size() / 2];
    state.counters["max_ms"] = ms.back();
  }
  // The window is destroyed while the emulator backend is still installed.
  wnd.reset();
  platform::hid::SetBackend(nullptr);
}
BENCHMARK(BM_ProfileSwitch)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // offscreen is set only when no platform is already chosen. The settings and data folders point
  // into a temporary folder, all set before QApplication is constructed.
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
