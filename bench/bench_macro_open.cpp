// Opening a macro of 250 rows in the macro editor: read, validate and show.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include "editors/CMacroControlUI.h"
#include "editors/MacroStore.h"
#include "platform/Folders.h"
#include "ui/ResourceManager.h"

namespace {

// Writes one macro of 250 events into a temporary store, builds the editor on that folder, and
// then times selecting macro 0.
void BM_OpenMacroOf250Rows(benchmark::State& state) {
  QTemporaryDir dir;
  editors::MacroStore store(dir.path());
  int at = -1;
  // Add reports the new macro's slot through `at`, and the events are written to that slot.
  store.Add(&at);
  std::vector<editors::MacroEvent> events;
  for (int i = 0; i < 250; ++i) {
    editors::MacroEvent e;
    // Even rows get 0x80 on top of 10 and odd rows keep 10. The button changes every two rows:
    // rows 0 and 1 get 4, rows 50 and 51 get 29, and rows 52 and 53 wrap back to 4.
    e.code = static_cast<uint8_t>(10 | (i % 2 ? 0 : 0x80));
    e.button = static_cast<uint8_t>(4 + (i / 2) % 26);
    e.delay = 50;
    events.push_back(e);
  }
  store.WriteEvents(at, events);
  editors::CMacroControlUI editor;
  QString why;
  // If Build fails, its reason becomes the skip message.
  if (!editor.Build(&why)) {
    state.SkipWithError(why.toStdString().c_str());
    return;
  }
  editor.SetFolder(dir.path());
  for (auto _ : state) {
    editor.SelectMacro(0);
    benchmark::DoNotOptimize(editor.Rows().size());
  }
}
BENCHMARK(BM_OpenMacroOf250Rows)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The skin is loaded once, before any benchmark runs, so loading it is not part of the timing.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  auto& rm = ui::ResourceManager::Instance();
  rm.SetResourcePath(QString::fromStdString(platform::Folders::SkinFolder()));
  rm.LoadResource("res.xml", nullptr);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
