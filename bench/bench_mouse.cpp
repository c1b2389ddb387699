// A committed DPI change on the mouse page: a slider dragged through 30 values,
// then let go. Reported: settings uploads and command reports per committed
// change (target: one upload), and what the drag itself sent (target: none).
// The recoil upload of the four shipped guns: reports per upload (53 of 56 bytes).
#include <benchmark/benchmark.h>

#include <QAbstractSlider>
#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTemporaryDir>
#include <memory>

#include "devices/CQuorantMouseDevice.h"
#include "devices/RecoilFiles.h"
#include "emu/Emulator.h"
#include "platform/Folders.h"
#include "platform/hid/HidBackend.h"
#include "ui/DialogBuilder.h"
#include "ui/ResourceManager.h"

namespace {

// Maps skin tags to widgets while the page is built. The mouse page tag creates the page itself,
// DeviceKeyButton creates a push button with that class property, and any other tag returns
// nullptr. Tags are matched without regard to case.
class PageTags : public ui::BuilderCallback {
 public:
  QWidget* CreateControl(const QString& tag, QWidget* parent) override {
    if (tag.compare(QLatin1String("QuorantMouseDevice"), Qt::CaseInsensitive) == 0)
      return new devices::CQuorantMouseDevice(parent);
    if (tag.compare(QLatin1String("DeviceKeyButton"), Qt::CaseInsensitive) == 0) {
      auto* b = new QPushButton(parent);
      b->setProperty("class", QStringLiteral("DeviceKeyButton"));
      return b;
    }
    return nullptr;
  }
};

// Pumps events until the page's command queue is idle, giving up after 10 s.
void Settle(devices::CQuorantMouseDevice& page) {
  QElapsedTimer t;
  t.start();
  while (!page.Commands().IsIdle() && t.elapsed() < 10000) QApplication::processEvents(QEventLoop::AllEvents, 1);
}

// A mouse page on the emulated cable, opened as discovery opens it; empty with a reason when the skin is missing.
struct CabledMouse {
  // Temporary data folder. XDG_DATA_HOME points here before anything else in the fixture runs, and
  // the folder lives as long as the fixture.
  QTemporaryDir data;
  std::shared_ptr<emu::Emulator> emulator;
  std::unique_ptr<devices::CQuorantMouseDevice> page;
  // Null once the page is ready. Otherwise it names the step that stopped setup.
  const char* error = nullptr;

  CabledMouse() {
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    auto& rm = ui::ResourceManager::Instance();
    rm.SetResourcePath(QString::fromStdString(platform::Folders::SkinFolder()));
    if (!rm.LoadResource("res.xml")) {
      error = "no skin";
      return;
    }
    emulator = emu::Emulator::Create();
    emulator->Plug(emu::Port::MouseCable);
    platform::hid::SetBackend(emulator->MakeBackend());
    PageTags tags;
    ui::DialogBuilder builder(&tags);
    // qobject_cast yields null when the built root is not a mouse page. The fixture then owns
    // whatever was built.
    page.reset(qobject_cast<devices::CQuorantMouseDevice*>(builder.Create("XML\\DeviceXml\\mousedevice.xml", nullptr)));
    if (!page) {
      error = "no page";
      return;
    }
    // Kind text, kind number and BuildPage are all set before the command link opens on the mouse
    // cable in mode 1.
    page->SetKindText("mouse");
    page->SetKindNumber(1);
    page->BuildPage();
    CommandLink& link = page->GetCommandLink();
    link.CableChannel().Open(emulator->PathOf(emu::Port::MouseCable, emu::CollectionRole::Command), true, true, true,
                             false);
    link.SetMode(1);
    link.SetOpened(true);
  }
  ~CabledMouse() {
    // The page is released while the emulator backend is still installed.
    page.reset();
    platform::hid::SetBackend(nullptr);
  }
};

void BM_CommittedDpiChange(benchmark::State& state) {
  CabledMouse mouse;
  if (mouse.error) {
    state.SkipWithError(mouse.error);
    return;
  }
  auto& emulator = mouse.emulator;
  auto& page = mouse.page;
  page->Connect();
  Settle(*page);
  // The DPI slider is found by its object name inside the page.
  auto* slider = page->findChild<QAbstractSlider*>("DPI_slider_2");
  int64_t commits = 0, writes = 0, reports = 0, dragReports = 0;
  // The baseline is taken after Connect has settled, so only uploads caused inside the loop are
  // counted.
  const int uploadsBefore = page->SettingsUploads();
  int base = 10;
  for (auto _ : state) {
    // The list is cleared once per iteration. dragReports reads it after the drag, and reports
    // reads it again after the commit, so reports also includes the drag's reports.
    emulator->ClearReceived();
    // The drag moves through 30 values, base to base+29, and the commit then lands on base+30.
    // Base alternates between 10 and 50, so runs go 10..40, then 50..80, and each commit differs
    // from the last.
    for (int v = base; v < base + 30; ++v) {
      slider->setValue(v);
      page->OnPageControl("movevaluechanged", "DPI_slider_2", v);
    }
    Settle(*page);
    dragReports += static_cast<int64_t>(emulator->ReceivedReports(emu::Port::MouseCable).size());
    page->OnPageControl("valuechanged", "DPI_slider_2", base + 30);
    Settle(*page);
    const auto received = emulator->ReceivedReports(emu::Port::MouseCable);
    reports += static_cast<int64_t>(received.size());
    // Counts the reports whose byte at index 3 is 0x06.
    for (const auto& r : received) writes += r[3] == 0x06;
    ++commits;
    base = base == 10 ? 50 : 10;
  }
  // The 66-byte block goes in two 0x06 chunks on the cable, between 0x01 and 0x02.
  state.counters["block_chunks_per_commit"] = static_cast<double>(writes) / static_cast<double>(commits);
  // Uploads counted by the page during the loop, divided by the number of commits.
  state.counters["settings_uploads_per_commit"] =
      static_cast<double>(page->SettingsUploads() - uploadsBefore) / static_cast<double>(commits);
  state.counters["reports_per_commit"] = static_cast<double>(reports) / static_cast<double>(commits);
  // Reports that arrived before the commit was made, averaged per commit.
  state.counters["reports_while_dragging"] = static_cast<double>(dragReports) / static_cast<double>(commits);
}
BENCHMARK(BM_CommittedDpiChange)->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_RecoilUpload(benchmark::State& state) {
  CabledMouse mouse;
  if (mouse.error) {
    state.SkipWithError(mouse.error);
    return;
  }
  auto& emulator = mouse.emulator;
  auto& page = mouse.page;
  // Reads recoil files from a mouse folder inside the temporary data folder and from the default
  // data folder. Each gun takes its default image.
  const devices::RecoilFiles files(mouse.data.filePath("mouse"),
                                   QString::fromStdString(platform::Folders::DefaultDataFolder()));
  devices::RecoilImage::Guns guns;
  for (int g = 0; g < devices::RecoilImage::kGuns; ++g) guns[size_t(g)] = files.Default(g);
  int64_t uploads = 0, reports = 0, dataReports = 0, failures = 0;
  for (auto _ : state) {
    emulator->ClearReceived();
    // Starts at 99, so an upload whose callback never ran still counts as a failure.
    int result = 99;
    page->UploadRecoil(guns, [&result](int r) { result = r; });
    Settle(*page);
    // Any result other than kSuccess counts as a failure.
    failures += result != CommandLink::kSuccess;
    const auto received = emulator->ReceivedReports(emu::Port::MouseCable);
    reports += static_cast<int64_t>(received.size());
    // Data reports are those with 0x17 at index 3.
    for (const auto& r : received) dataReports += r[3] == 0x17;
    ++uploads;
  }
  // Total byte length of the four guns' image.
  state.counters["image_bytes"] = static_cast<double>(devices::RecoilImage::TotalLength(guns));
  state.counters["data_reports_per_upload"] = static_cast<double>(dataReports) / static_cast<double>(uploads);
  state.counters["reports_per_upload"] = static_cast<double>(reports) / static_cast<double>(uploads);
  state.counters["failed_uploads"] = static_cast<double>(failures);
}
BENCHMARK(BM_RecoilUpload)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

int main(int argc, char** argv) {
  // offscreen is forced here whatever the environment says, and it is set before QApplication is
  // constructed.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
