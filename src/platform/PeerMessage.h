#pragma once
// One message on the peer bus: a registered name with its two parameters and
// optional bytes (the copy-data block).
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace platform {

struct PeerMessage {
  QString name;
  qint64 wParam = 0;
  qint64 lParam = 0;
  qint64 dataKind = 0;  // dwData of a copy-data message
  QByteArray data;

  QByteArray Encode() const;
  // Takes one whole message off the front of buffer; false when incomplete.
  // Garbage (an absurd length) clears the buffer and sets *bad.
  static bool Decode(QByteArray& buffer, PeerMessage* out, bool* bad);
  static constexpr int kMaxFrame = 1 << 20;
};

}  // namespace platform
