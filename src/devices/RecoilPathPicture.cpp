/*
 * Turns a pattern into pointer positions by adding up each bullet's signed X and Y moves. It then
 * draws that polyline scaled to fit the image, with a small dot per bullet and a larger white dot
 * on the chosen one.
 */
#include "devices/RecoilPathPicture.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace devices {

std::vector<QPoint> RecoilPathPicture::Path(const RecoilPattern& pattern) {
  std::vector<QPoint> points;
  QPoint at(0, 0);
  points.push_back(at);
  // Only bullets with at least one of their six events are walked, capped at 30. For example, 13
  // events give (13+5)/6 = 3 bullets, and the third reads as zero moves because its X element
  // (index 14) is absent.
  const int bullets = std::min<int>(RecoilPattern::kBullets,
                                    (static_cast<int>(pattern.Events().size()) + RecoilPattern::kEventsPerBullet - 1) /
                                        RecoilPattern::kEventsPerBullet);
  for (int b = 0; b < bullets; ++b) {
    const RecoilBullet bullet = pattern.Bullet(b);
    at += QPoint(bullet.xDown ? -bullet.xDistance : bullet.xDistance, bullet.yDown ? -bullet.yDistance : bullet.yDistance);
    points.push_back(at);
  }
  return points;
}

QImage RecoilPathPicture::Draw(const RecoilPattern& pattern, int currentBullet, QSize size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  const std::vector<QPoint> path = Path(pattern);
  // An empty pattern yields only the origin, so a blank image is returned.
  if (path.size() < 2) return image;
  // The bounds start at 0, so the origin always lies inside the box.
  int left = 0, right = 0, top = 0, bottom = 0;
  for (const QPoint& q : path) {
    left = std::min(left, q.x());
    right = std::max(right, q.x());
    top = std::min(top, q.y());
    bottom = std::max(bottom, q.y());
  }
  // The whole path fits, with the same scale on both axes.
  const QRectF area(12, 10, size.width() - 24, size.height() - 20);
  // A span of at least 1 avoids dividing by zero when all points share one row or column.
  const double spanX = std::max(1, right - left), spanY = std::max(1, bottom - top);
  const double scale = std::min(area.width() / spanX, area.height() / spanY);
  // The box's midpoint is mapped onto the area's centre, so the path is centred as well as scaled.
  const QPointF origin(area.center().x() - (left + right) / 2.0 * scale, area.center().y() - (top + bottom) / 2.0 * scale);
  auto place = [&](const QPoint& q) { return origin + QPointF(q) * scale; };
  QPainterPath line(place(path.front()));
  for (size_t i = 1; i < path.size(); ++i) line.lineTo(place(path[i]));
  p.setPen(QPen(QColor(0xff, 0x4d, 0x5e), 1.5));
  p.drawPath(line);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xaa, 0xb2, 0xc0));
  for (size_t i = 1; i < path.size(); ++i) p.drawEllipse(place(path[i]), 1.8, 1.8);
  // path[0] is the origin, so bullet n sits at path[n+1]; a chosen bullet beyond the walked ones
  // gets no marker.
  const size_t current = static_cast<size_t>(std::clamp(currentBullet, 0, RecoilPattern::kBullets - 1)) + 1;
  if (current < path.size()) {
    p.setBrush(Qt::white);
    p.drawEllipse(place(path[current]), 4, 4);
  }
  return image;
}

}  // namespace devices
