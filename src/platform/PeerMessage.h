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

  // Largest frame body either side accepts: what the largest message of the
  // program needs (the 1 KiB device report, short texts) with ample room.
  static constexpr int kMaxFrame = 64 * 1024;

  QByteArray Encode() const;
  // Takes one whole message off the front of buffer; false when incomplete.
  // Garbage (a length over kMaxFrame, a body that does not decode) clears
  // the buffer and sets *bad.
  static bool Decode(QByteArray& buffer, PeerMessage* out, bool* bad);
  // The same on bytes that stay where they are: the length of the frame
  // decoded from the front of data[0, size), 0 when it is incomplete, -1
  // when it is garbage (known from its length field as soon as that has arrived).
  static qsizetype DecodeFrom(const char* data, qsizetype size, PeerMessage* out, qsizetype maxFrame = kMaxFrame);
};

}  // namespace platform
