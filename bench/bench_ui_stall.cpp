// The longest UI-thread stall (event-loop latency) while the keyboard
// connects, takes a polling-rate change and reloads, on the emulator with no
// answer latency and with 20 ms per answer. "inline" runs the same command
// sequence on the UI thread, as a handler that waits on the device would;
// "worker" is the program's way: the device's command worker does the I/O.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "device/CDeviceOptionUI.h"
#include "emu/Emulator.h"
#include "keyboard/CDeviceKeyButtonUI.h"
#include "keyboard/CQuorantKeyboardDevice.h"
#include "keyboard/ClockRecord.h"
#include "keyboard/ConfigRecord.h"
#include "keyboard/DeviceSetup.h"
#include "platform/Folders.h"
#include "platform/hid/HidBackend.h"
#include "profiles/DocumentSaver.h"
#include "ui/DialogBuilder.h"
#include "ui/ResourceManager.h"

namespace {

enum Operation { kConnect, kPolling, kReload };
enum Mode { kInline, kWorker };

class PageTags : public ui::BuilderCallback {
 public:
  QWidget* CreateControl(const QString& tag, QWidget* parent) override {
    if (tag.compare(QLatin1String("QuorantKeyboardDevice"), Qt::CaseInsensitive) == 0)
      return new keyboard::CQuorantKeyboardDevice(parent);
    if (tag.compare(QLatin1String("DeviceKeyButton"), Qt::CaseInsensitive) == 0)
      return new keyboard::CDeviceKeyButtonUI(parent);
    return nullptr;
  }
};

// Largest gap between two turns of the event loop while `running` holds.
class StallMeter {
 public:
  StallMeter() {
    m_timer.setInterval(1);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
      const qint64 now = m_clock.nsecsElapsed();
      m_worst = std::max(m_worst, now - m_last);
      m_last = now;
    });
  }
  void Start() {
    m_worst = 0;
    m_clock.start();
    m_last = 0;
    m_timer.start();
  }
  // Stops and gives the worst gap in milliseconds, the last stretch included.
  double Stop() {
    m_worst = std::max(m_worst, m_clock.nsecsElapsed() - m_last);
    m_timer.stop();
    return m_worst / 1e6;
  }

 private:
  QTimer m_timer;
  QElapsedTimer m_clock;
  qint64 m_last = 0;
  qint64 m_worst = 0;
};

void PumpFor(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 1);
}

void BM_UiStall(benchmark::State& state) {
  const auto op = static_cast<Operation>(state.range(0));
  const auto mode = static_cast<Mode>(state.range(1));
  const int latency = static_cast<int>(state.range(2));
  QTemporaryDir data;
  qputenv("XDG_DATA_HOME", data.path().toUtf8());
  auto emulator = emu::Emulator::Create();
  emulator->SetTraceEnabled(false);
  emulator->Plug(emu::Port::KeyboardCable);
  platform::hid::SetBackend(emulator->MakeBackend());
  auto& rm = ui::ResourceManager::Instance();
  rm.SetResourcePath(QString::fromStdString(platform::Folders::SkinFolder()));
  rm.LoadResource("res.xml");
  PageTags tags;
  ui::DialogBuilder builder(&tags);
  std::unique_ptr<keyboard::CQuorantKeyboardDevice> page(
      qobject_cast<keyboard::CQuorantKeyboardDevice*>(builder.Create("XML\\DeviceXml\\keyboarddevice.xml", nullptr)));
  if (!page) {
    state.SkipWithError("no keyboard page");
    return;
  }
  page->SetKindText("keyboard");
  page->SetKeyCount(170);
  page->SetLedCount(170);
  page->SetKindNumber(0);
  page->BuildPage();
  CommandLink& link = page->GetCommandLink();
  link.CableChannel().Open(emulator->PathOf(emu::Port::KeyboardCable, emu::CollectionRole::Command), true, true, true,
                           false);
  link.SetMode(1);
  link.SetSleeper([](int) {});
  link.SetOpened(true);
  device::CDeviceOptionUI item;
  item.SetDevice(page.get());
  page->Connect();
  while (!page->Commands().IsIdle()) QApplication::processEvents(QEventLoop::AllEvents, 1);
  emulator->SetLatency(emu::Port::KeyboardCable, latency);

  keyboard::DeviceSetup setup;
  keyboard::ConfigRecord record;
  keyboard::ConfigRecord::ReadOutcome out;
  record.Read(link, {}, {}, &out);
  // The program writes its profile files behind the UI thread.
  profiles::DocumentSaver::Instance().SetBackground(mode == kWorker);
  StallMeter meter;
  std::vector<double> stalls;
  int flip = 0;
  for (auto _ : state) {
    meter.Start();
    QApplication::processEvents();
    if (mode == kInline) {
      // What the handler did when it waited on the keyboard itself.
      if (op == kConnect) {
        setup.Read(link);
        record.Read(link, {}, out.settings, &out);
      }
      if (op == kReload) record.Read(link, {}, out.settings, &out);
      if (op != kReload) record.Upload(link, 0, 0, out.settings, {}, keyboard::ClockRecord::Now());
      if (op == kConnect) keyboard::ClockRecord::Write(link, 0, keyboard::ClockRecord::Now());
    } else {
      if (op == kConnect) page->Connect();
      if (op == kPolling) page->ChangeSystemSetting(keyboard::SystemValue::PollingRate, 1 + (flip++ % 2));
      if (op == kReload) page->Reload();
      while (!page->Commands().IsIdle()) QApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    PumpFor(2);
    stalls.push_back(meter.Stop());
  }
  // The UI thread's own share: the profile file written, the page refreshed.
  QElapsedTimer parts;
  parts.start();
  page->SaveProfile();
  state.counters["save_profile_ms"] = parts.nsecsElapsed() / 1e6;
  parts.restart();
  page->RefreshPage(1);
  state.counters["refresh_page_ms"] = parts.nsecsElapsed() / 1e6;
  parts.restart();
  page->LoadProfileIntoPage(1);
  state.counters["load_profile_ms"] = parts.nsecsElapsed() / 1e6;
  std::sort(stalls.begin(), stalls.end());
  state.counters["worst_stall_ms"] = stalls.empty() ? 0 : stalls.back();
  state.counters["median_stall_ms"] = stalls.empty() ? 0 : stalls[stalls.size() / 2];
  page.reset();
  profiles::DocumentSaver::Instance().SetBackground(false);
  platform::hid::SetBackend(nullptr);
}

BENCHMARK(BM_UiStall)
    ->ArgNames({"op", "worker", "latency_ms"})
    ->ArgsProduct({{kConnect, kPolling, kReload}, {kInline, kWorker}, {0, 20}})
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir home;
  qputenv("HOME", home.path().toUtf8());
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
