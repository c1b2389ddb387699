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
  s << static_cast<quint32>(body.size());
  frame.append(body);
  return frame;
}

bool PeerMessage::Decode(QByteArray& buffer, PeerMessage* out, bool* bad) {
  *bad = false;
  if (buffer.size() < 4) return false;
  quint32 length = 0;
  {
    QDataStream s(buffer.left(4));
    s >> length;
  }
  if (length > static_cast<quint32>(kMaxFrame)) {
    buffer.clear();
    *bad = true;
    return false;
  }
  if (buffer.size() < 4 + static_cast<qsizetype>(length)) return false;
  QByteArray body = buffer.mid(4, length);
  buffer.remove(0, 4 + length);
  QDataStream s(body);
  s.setVersion(QDataStream::Qt_6_0);
  s >> out->name >> out->wParam >> out->lParam >> out->dataKind >> out->data;
  if (s.status() != QDataStream::Ok) {
    *bad = true;
    return false;
  }
  return true;
}

}  // namespace platform
