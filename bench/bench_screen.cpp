// Screen figures: the 80-frame upload image, the 80-frame upload on the
// zero-latency emulator, a rejected over-limit clip, a GIF import, thumbnails
// and a full editor repaint.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include "keyboard/screen/CScreenViewControlUI.h"
#include "keyboard/screen/ScreenCanvas.h"
#include "keyboard/screen/ScreenImage.h"
#include "keyboard/screen/ScreenMedia.h"

namespace {

using keyboard::ScreenFrame;

// Builds n frames of w by h, each pixel set to x * 1000 + y * 7 + i, so every frame differs from
// the one before it in every pixel. For example, pixel (2, 3) of frame 5 is 2026. One blank
// ScreenFrame is copied n times, and then every pixel of each copy is written.
std::vector<ScreenFrame> Frames(int n, int w = 240, int h = 135) {
  std::vector<ScreenFrame> frames(n, ScreenFrame(w, h));
  for (int i = 0; i < n; ++i)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) frames[i].SetPixel(x, y, static_cast<uint32_t>(x * 1000 + y * 7 + i));
  return frames;
}

void BM_UploadImage80Frames(benchmark::State& state) {
  // The frames are built once, before the timed loop, so only ScreenImage::Build is measured.
  // DoNotOptimize keeps its result from being thrown away.
  const auto frames = Frames(80);
  for (auto _ : state) benchmark::DoNotOptimize(keyboard::ScreenImage::Build(frames));
}
BENCHMARK(BM_UploadImage80Frames)->Unit(benchmark::kMillisecond);

void BM_Thumbnails80(benchmark::State& state) {
  const auto frames = Frames(80);
  // Each iteration makes one bitmap for each of the 80 frames, so the time reported covers all 80.
  for (auto _ : state)
    for (const auto& f : frames) benchmark::DoNotOptimize(keyboard::CScreenViewControlUI::BuildBitmap(f));
}
BENCHMARK(BM_Thumbnails80)->Unit(benchmark::kMillisecond);

void BM_EditorFullRepaint(benchmark::State& state) {
  // The widget is sized 480 x 270, twice the 240 x 135 frame in each direction. It renders into a
  // target of the same size on every iteration. This needs the QApplication that main creates
  // before any benchmark runs.
  keyboard::ScreenCanvas canvas;
  canvas.SetFrame(Frames(1)[0]);
  canvas.resize(480, 270);
  QImage target(480, 270, QImage::Format_RGB32);
  for (auto _ : state) canvas.render(&target);
}
BENCHMARK(BM_EditorFullRepaint)->Unit(benchmark::kMillisecond);

void BM_ImportAvi80Frames(benchmark::State& state) {
  QTemporaryDir dir;
  const std::string avi = (dir.path() + "/clip.avi").toStdString();
  // The clip is written once, before timing, so each iteration measures only ReadAnimation on an
  // existing file. The geometry matches the frame size, and the limit of 80 equals the frame
  // count.
  keyboard::ScreenMedia::WriteVideo(avi, Frames(80), 10);
  const keyboard::ScreenGeometry g{240, 135, false};
  for (auto _ : state) {
    std::vector<keyboard::ScreenMedia::Colours> out;
    benchmark::DoNotOptimize(keyboard::ScreenMedia::ReadAnimation(avi, g, 80, &out));
  }
}
BENCHMARK(BM_ImportAvi80Frames)->Unit(benchmark::kMillisecond);

// A 10 s 720p clip of 80 frames, each read, turned and shrunk to the screen.
void BM_Import720pClip80Frames(benchmark::State& state) {
  QTemporaryDir dir;
  const std::string avi = (dir.path() + "/clip720.avi").toStdString();
  keyboard::ScreenMedia::WriteVideo(avi, Frames(80, 1280, 720), 8);
  const keyboard::ScreenGeometry g{240, 135, false};
  for (auto _ : state) {
    std::vector<keyboard::ScreenMedia::Colours> out;
    benchmark::DoNotOptimize(keyboard::ScreenMedia::ReadAnimation(avi, g, 80, &out));
  }
}
// Fixed at three iterations instead of letting the library choose a count, since every read
// decodes 80 frames at 1280 x 720.
BENCHMARK(BM_Import720pClip80Frames)->Unit(benchmark::kMillisecond)->Iterations(3);

// An 80-frame 240 x 135 GIF, made by ImageMagick as the user's tools would.
void BM_ImportGif80Frames(benchmark::State& state) {
  QTemporaryDir dir;
  const auto frames = Frames(80);
  QStringList args{"-delay", "10"};
  for (int i = 0; i < 80; ++i) {
    QImage img(240, 135, QImage::Format_RGB32);
    for (int y = 0; y < 135; ++y)
      for (int x = 0; x < 240; ++x) img.setPixel(x, y, 0xFF000000u | frames[i].Colour(x, y));
    // The index is zero-padded to two digits (f00 to f79), so the names sort in frame order.
    const QString png = dir.path() + QString("/f%1.png").arg(i, 2, 10, QChar('0'));
    img.save(png);
    args << png;
  }
  const QString gif = dir.path() + "/clip.gif";
  args << gif;
  // Runs convert with the delay, all 80 PNG paths and the output path. Any non-zero result,
  // including a program that could not be started, skips this benchmark instead of timing a
  // missing file.
  if (QProcess::execute("convert", args) != 0) {
    state.SkipWithError("ImageMagick convert is not available");
    return;
  }
  const keyboard::ScreenGeometry g{240, 135, false};
  for (auto _ : state) {
    std::vector<keyboard::ScreenMedia::Colours> out;
    benchmark::DoNotOptimize(keyboard::ScreenMedia::ReadAnimation(gif.toStdString(), g, 80, &out));
  }
}
BENCHMARK(BM_ImportGif80Frames)->Unit(benchmark::kMillisecond);

void BM_RejectOverLimitClip(benchmark::State& state) {
  QTemporaryDir dir;
  const std::string avi = (dir.path() + "/clip.avi").toStdString();
  // 90 frames are written but the limit passed is 5. Each iteration therefore times how quickly a
  // clip over the limit is turned down.
  keyboard::ScreenMedia::WriteVideo(avi, Frames(90), 10);
  const keyboard::ScreenGeometry g{240, 135, false};
  for (auto _ : state) {
    std::vector<keyboard::ScreenMedia::Colours> out;
    benchmark::DoNotOptimize(keyboard::ScreenMedia::ReadAnimation(avi, g, 5, &out));
  }
}
BENCHMARK(BM_RejectOverLimitClip)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // Must be set before QApplication is constructed, so widgets can be created and rendered without
  // a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
