/*
 * Turns a frame's 0xRRGGBB colours into an uncompressed 32-bit bitmap in memory and saves it with
 * QSaveFile, which replaces the target only on commit. Encode fills both headers through
 * little-endian helpers and then writes four bytes per colour. Write logs each failure.
 */
#include "keyboard/screen/BmpFile.h"

#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>

Q_LOGGING_CATEGORY(lcScreenFiles, "corvane.keyboard.screen", QtWarningMsg)

namespace keyboard {

namespace {
void Put16(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  b[at] = v & 0xFF;
  b[at + 1] = v >> 8 & 0xFF;
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = v >> (8 * i) & 0xFF;
}
}  // namespace

std::vector<uint8_t> BmpFile::Encode(int width, int height, const std::vector<uint32_t>& colours) {
  // The colour count must equal width times height: a 3x2 picture needs exactly 6 entries.
  if (width <= 0 || height <= 0 || colours.size() != static_cast<size_t>(width) * height) return {};
  // Four bytes per pixel keep every row a multiple of four, so no padding is needed. A 3x2 picture
  // has 24 data bytes, which makes a 78-byte file.
  const uint32_t rowBytes = static_cast<uint32_t>(width) * 4;
  const uint32_t imageSize = rowBytes * static_cast<uint32_t>(height);
  std::vector<uint8_t> b(kHeaderSize + imageSize, 0);
  b[0] = 'B';
  b[1] = 'M';
  Put32(b, 2, imageSize + kHeaderSize);
  Put32(b, 10, kHeaderSize);
  Put32(b, 14, 40);
  Put32(b, 18, static_cast<uint32_t>(width));
  Put32(b, 22, static_cast<uint32_t>(-height));  // top-down rows
  Put16(b, 26, 1);
  Put16(b, 28, 32);
  Put32(b, 30, 0);  // no compression
  Put32(b, 34, imageSize);
  size_t at = kHeaderSize;
  for (uint32_t rgb : colours) {
    b[at++] = rgb & 0xFF;
    b[at++] = rgb >> 8 & 0xFF;
    b[at++] = rgb >> 16 & 0xFF;
    b[at++] = 0xFF;
  }
  return b;
}

bool BmpFile::Write(const std::string& path, const ScreenFrame& frame) {
  const std::vector<uint8_t> bytes = Encode(frame.Width(), frame.Height(), frame.Colours());
  const QString name = QString::fromStdString(path);
  if (bytes.empty()) return false;
  QSaveFile file(name);
  if (!file.open(QIODevice::WriteOnly)) {
    qCWarning(lcScreenFiles).noquote() << "Could not create file: " << name;
    return false;
  }
  if (file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
          static_cast<qint64>(bytes.size()) ||
      !file.commit()) {
    qCWarning(lcScreenFiles).noquote() << "Failed to write bitmap data." << name;
    return false;
  }
  qCDebug(lcScreenFiles).noquote() << "Bitmap saved to: " << name;
  return true;
}

}  // namespace keyboard
