/*
 * Decodes pictures and animations with OpenCV into row-major 0xRRGGBB vectors fitted to the
 * screen, and encodes frames as a picture or an AVI. Each read first checks the file size. Where
 * PeekDimensions recognises the header, it also checks the dimensions before decoding, and it
 * checks the decoded size again after. Every decoded frame passes straight through FitMat (orient,
 * resize, convert), so only screen-sized data is kept. OpenCV exceptions are logged under
 * lcScreenMedia and become result codes.
 */
#include "keyboard/screen/ScreenMedia.h"

#include <QDir>
#include <algorithm>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

Q_LOGGING_CATEGORY(lcScreenMedia, "corvane.keyboard.screen.media", QtWarningMsg)

namespace keyboard {

namespace {

// These read big- and little-endian integers at a byte offset. Callers check the string length
// before each use.
uint32_t Be16(const std::string& s, size_t at) { return uint8_t(s[at]) << 8 | uint8_t(s[at + 1]); }
uint32_t Be32(const std::string& s, size_t at) { return Be16(s, at) << 16 | Be16(s, at + 2); }
uint32_t Le16(const std::string& s, size_t at) { return uint8_t(s[at]) | uint8_t(s[at + 1]) << 8; }
uint32_t Le32(const std::string& s, size_t at) { return Le16(s, at) | Le16(s, at + 2) << 16; }

// The picture as W x H colours, all from a BGR (or grey / BGRA) matrix.
bool ToColours(const cv::Mat& in, ScreenMedia::Colours* out) {
  // A 3-channel matrix is used as it stands. 4-channel and grey input are converted to BGR, and
  // any other channel count fails.
  cv::Mat bgr;
  if (in.channels() == 3)
    bgr = in;
  else if (in.channels() == 4)
    cv::cvtColor(in, bgr, cv::COLOR_BGRA2BGR);
  else if (in.channels() == 1)
    cv::cvtColor(in, bgr, cv::COLOR_GRAY2BGR);
  else
    return false;
  // Non-8-bit depths are converted to 8-bit so that the pixels can be read as Vec3b.
  if (bgr.depth() != CV_8U) bgr.convertTo(bgr, CV_8U);
  out->resize(static_cast<size_t>(bgr.cols) * bgr.rows);
  size_t i = 0;
  for (int y = 0; y < bgr.rows; ++y) {
    const cv::Vec3b* row = bgr.ptr<cv::Vec3b>(y);
    // OpenCV stores blue first, so a pixel of B 0x10, G 0x20, R 0x30 becomes 0x302010.
    for (int x = 0; x < bgr.cols; ++x) (*out)[i++] = uint32_t(row[x][2]) << 16 | uint32_t(row[x][1]) << 8 | row[x][0];
  }
  return true;
}

// This is the inverse of ToColours. The caller must supply at least width x height colours.
cv::Mat ToMat(const ScreenMedia::Colours& c, int width, int height) {
  cv::Mat m(height, width, CV_8UC3);
  size_t i = 0;
  for (int y = 0; y < height; ++y) {
    cv::Vec3b* row = m.ptr<cv::Vec3b>(y);
    for (int x = 0; x < width; ++x, ++i) row[x] = cv::Vec3b(c[i] & 0xFF, c[i] >> 8 & 0xFF, c[i] >> 16 & 0xFF);
  }
  return m;
}

// Oriented and resized at once, so only W x H of each frame is kept.
bool FitMat(cv::Mat& m, const ScreenGeometry& g, ScreenMedia::Colours* out) {
  // Transposing then flipping rows turns the picture by a quarter turn. For example, a 4-wide,
  // 2-tall picture becomes 2 wide and 4 tall.
  if (g.transposed) {
    cv::Mat t;
    cv::transpose(m, t);
    cv::flip(t, m, 0);
  }
  if (m.cols != g.width || m.rows != g.height) {
    cv::Mat r;
    // Nearest-neighbour sampling copies source colours unchanged, so no blended colours are
    // introduced.
    cv::resize(m, r, cv::Size(g.width, g.height), 0, 0, cv::INTER_NEAREST);
    m = r;
  }
  return ToColours(m, out);
}

// An unopenable file gives an empty head, and PeekDimensions then returns false, so the early
// dimension check is skipped.
std::string ReadHead(const QString& path, qint64 bytes) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.read(bytes).toStdString();
}

// FFmpeg reads "%" in names as a pattern: such paths are opened through a plain link.
std::string PlainPath(const std::string& path, QTemporaryDir& dir) {
  const QString p = QString::fromStdString(path);
  if (!p.contains('%')) return path;
  if (!dir.isValid()) return {};
  // The link keeps the original suffix so the backend can still tell the format by its name. It
  // lives in the caller's temporary directory, so that directory must outlive the capture.
  const QString link = dir.filePath("media." + QFileInfo(p).suffix());
  if (!QFile::link(QFileInfo(p).absoluteFilePath(), link)) return {};
  return link.toStdString();
}

}  // namespace

bool ScreenMedia::PeekDimensions(const std::string& h, int* width, int* height) {
  // Values are clamped to 2^30 so the conversion to int stays positive.
  auto done = [&](uint32_t w, uint32_t hh) {
    *width = static_cast<int>(std::min<uint32_t>(w, 1u << 30));
    *height = static_cast<int>(std::min<uint32_t>(hh, 1u << 30));
    return true;
  };
  // The 8-byte signature is compared, then width and height are read as big-endian 32-bit values
  // at offsets 16 and 20.
  if (h.size() >= 24 && h.compare(0, 8, "\x89PNG\r\n\x1a\n") == 0) return done(Be32(h, 16), Be32(h, 20));
  if (h.size() >= 10 && (h.compare(0, 6, "GIF87a") == 0 || h.compare(0, 6, "GIF89a") == 0))
    return done(Le16(h, 6), Le16(h, 8));
  if (h.size() >= 26 && h[0] == 'B' && h[1] == 'M') {
    const int32_t bh = static_cast<int32_t>(Le32(h, 22));
    // A negative height is taken as its magnitude. The negation is done in 64 bits, so even the
    // most negative 32-bit value stays correct.
    return done(Le32(h, 18), static_cast<uint32_t>(bh < 0 ? -static_cast<int64_t>(bh) : bh));
  }
  if (h.size() >= 4 && uint8_t(h[0]) == 0xFF && uint8_t(h[1]) == 0xD8) {
    size_t at = 2;
    // The condition keeps bytes up to at + 8 readable, which covers the size fields read below.
    while (at + 9 < h.size()) {
      if (uint8_t(h[at]) != 0xFF) return false;
      const uint8_t marker = uint8_t(h[at + 1]);
      // A repeated 0xFF byte before a marker is skipped one byte at a time.
      if (marker == 0xFF) {
        ++at;
        continue;
      }
      const bool sof = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
      // For a marker in this range, height is read at at + 5 and width at at + 7.
      if (sof) return done(Be16(h, at + 7), Be16(h, at + 5));
      // Other segments are skipped by their big-endian length. Running past the head ends the loop
      // with false.
      at += 2 + Be16(h, at + 2);
    }
  }
  return false;
}

ScreenMedia::Colours ScreenMedia::Fit(const Colours& picture, int width, int height, const ScreenGeometry& g) {
  // The picture size must equal width x height exactly. Any mismatch returns an empty result
  // before OpenCV is touched.
  if (!g.IsValid() || width <= 0 || height <= 0 || picture.size() != size_t(width) * height) return {};
  try {
    cv::Mat m = ToMat(picture, width, height);
    Colours out;
    if (FitMat(m, g, &out)) return out;
  } catch (const std::exception& e) {
    qCWarning(lcScreenMedia) << "fit failed:" << e.what();
  }
  return {};
}

int ScreenMedia::ReadPicture(const std::string& path, const ScreenGeometry& g, Colours* out) {
  if (!g.IsValid()) return kBadGeometry;
  const QString p = QString::fromStdString(path);
  const QFileInfo info(p);
  if (!info.isFile()) return kCannotOpen;
  if (info.size() > kMaxPictureBytes) return kTooLarge;
  int w = 0, h = 0;
  // The head is 256 KiB so that a frame header placed after large leading segments is still found.
  // When the header is not recognised, only the checks after decoding apply.
  if (PeekDimensions(ReadHead(p, 256 * 1024), &w, &h) && (w > kMaxDimension || h > kMaxDimension)) return kTooLarge;
  try {
    cv::Mat m = cv::imread(path, cv::IMREAD_COLOR);
    if (m.empty()) return kCannotOpen;
    // This check repeats on the decoded matrix, because the header check may not have applied.
    if (m.cols > kMaxDimension || m.rows > kMaxDimension) return kTooLarge;
    return FitMat(m, g, out) ? kOk : kCannotOpen;
  } catch (const std::exception& e) {
    qCWarning(lcScreenMedia) << "picture not read:" << e.what();
    return kCannotOpen;
  }
}

int ScreenMedia::ReadAnimation(const std::string& path, const ScreenGeometry& g, int room, std::vector<Colours>* out) {
  // The output is cleared first, so every failure leaves it empty.
  out->clear();
  if (!g.IsValid()) return kBadGeometry;
  const QString p = QString::fromStdString(path);
  const QFileInfo info(p);
  if (!info.isFile()) return kCannotOpen;
  if (info.size() > kMaxVideoBytes) return kTooLarge;
  int w = 0, h = 0;
  // Only 64 bytes are read, enough for the PNG, GIF and BMP fields. Other formats rely on the
  // capture's checks below.
  if (PeekDimensions(ReadHead(p, 64), &w, &h) && (w > kMaxDimension || h > kMaxDimension)) return kTooLarge;
  QTemporaryDir dir;
  const std::string plain = PlainPath(path, dir);
  if (plain.empty()) return kCannotOpen;
  std::vector<Colours> frames;
  try {
    cv::VideoCapture capture(plain, cv::CAP_FFMPEG);
    if (!capture.isOpened()) return kCannotOpen;
    // The size the capture reports is checked before any frame is read.
    const double cw = capture.get(cv::CAP_PROP_FRAME_WIDTH), ch = capture.get(cv::CAP_PROP_FRAME_HEIGHT);
    if (cw > kMaxDimension || ch > kMaxDimension) return kTooLarge;
    cv::Mat m;
    while (capture.read(m) && !m.empty()) {
      // The check runs when a further frame arrives. With room 3, the fourth frame returns
      // kTooManyFrames and nothing is kept. A room of 0 or less fails on the first frame.
      if (static_cast<int>(frames.size()) >= room) return kTooManyFrames;
      if (m.cols > kMaxDimension || m.rows > kMaxDimension) return kTooLarge;
      Colours c;
      if (!FitMat(m, g, &c)) return kCannotOpen;
      frames.push_back(std::move(c));
    }
  } catch (const std::exception& e) {
    qCWarning(lcScreenMedia) << "animation not read:" << e.what();
    return kCannotOpen;
  }
  // A file that opens but yields no frame counts as unreadable.
  if (frames.empty()) return kCannotOpen;
  *out = std::move(frames);
  return kOk;
}

int ScreenMedia::WritePicture(const std::string& path, const ScreenFrame& frame) {
  if (frame.IsEmpty()) return kWriteFailed;
  try {
    const cv::Mat m = ToMat(frame.Colours(), frame.Width(), frame.Height());
    return cv::imwrite(path, m) ? kOk : kWriteFailed;
  } catch (const std::exception& e) {
    qCWarning(lcScreenMedia) << "picture not written:" << e.what();
    return kWriteFailed;
  }
}

int ScreenMedia::WriteVideo(const std::string& path, const std::vector<ScreenFrame>& frames, double fps) {
  // Writing "!(fps > 0)" also rejects a NaN frame rate.
  if (frames.empty() || frames.front().IsEmpty() || !(fps > 0)) return kWriteFailed;
  const int w = frames.front().Width(), h = frames.front().Height();
  try {
    cv::VideoWriter writer(path, cv::CAP_FFMPEG, cv::VideoWriter::fourcc('X', 'V', 'I', 'D'), fps, cv::Size(w, h),
                           true);
    if (!writer.isOpened()) return kWriteFailed;
    for (const ScreenFrame& f : frames) {
      if (f.Width() != w || f.Height() != h) return kWriteFailed;
      writer.write(ToMat(f.Colours(), w, h));
    }
    // Releasing the writer flushes the file before its size is checked below.
    writer.release();
  } catch (const std::exception& e) {
    qCWarning(lcScreenMedia) << "video not written:" << e.what();
    return kWriteFailed;
  }
  const QFileInfo written(QString::fromStdString(path));
  // Success is judged from a non-empty file on disk, not from the writer calls.
  return written.isFile() && written.size() > 0 ? kOk : kWriteFailed;
}

}  // namespace keyboard
