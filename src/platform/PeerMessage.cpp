/*
 * Frames a message as a four-byte big-endian body length followed by the QDataStream encoding of
 * its fields, and decodes such frames from the front of a byte run without copying the body.
 */
#include "platform/PeerMessage.h"

#include <QDataStream>
#include <QIODevice>

namespace platform {

QByteArray PeerMessage::Encode() const {
  QByteArray body;
  {
    QDataStream s(&body, QIODevice::WriteOnly);
    s.setVersion(QDataStream::Qt_6_0);
    s << name << wParam << lParam << dataKind << data;
  }
  QByteArray frame;
  QDataStream s(&frame, QIODevice::WriteOnly);
  // QDataStream writes big-endian by default, matching the byte-by-byte decode in DecodeFrom.
  s << static_cast<quint32>(body.size());
  frame.append(body);
  return frame;
}

qsizetype PeerMessage::DecodeFrom(const char* data, qsizetype size, PeerMessage* out, qsizetype maxFrame) {
  if (size < 4) return 0;
  const auto* b = reinterpret_cast<const unsigned char*>(data);
  const quint32 length = (quint32(b[0]) << 24) | (quint32(b[1]) << 16) | (quint32(b[2]) << 8) | quint32(b[3]);
  // Checked before waiting for the body, so an oversized length is rejected as soon as its four
  // bytes arrive.
  if (static_cast<qint64>(length) > static_cast<qint64>(maxFrame)) return -1;
  if (size - 4 < static_cast<qsizetype>(length)) return 0;
  // The body is read in place.
  const QByteArray body = QByteArray::fromRawData(data + 4, static_cast<qsizetype>(length));
  QDataStream s(body);
  s.setVersion(QDataStream::Qt_6_0);
  PeerMessage m;
  s >> m.name >> m.wParam >> m.lParam >> m.dataKind >> m.data;
  // A body that ends early or holds bad data leaves the stream status not Ok.
  if (s.status() != QDataStream::Ok) return -1;
  if (out) *out = std::move(m);
  return 4 + static_cast<qsizetype>(length);
}

bool PeerMessage::Decode(QByteArray& buffer, PeerMessage* out, bool* bad) {
  *bad = false;
  const qsizetype used = DecodeFrom(buffer.constData(), buffer.size(), out);
  if (used < 0) {
    buffer.clear();
    *bad = true;
    return false;
  }
  if (used == 0) return false;
  buffer.remove(0, used);
  return true;
}

}  // namespace platform
