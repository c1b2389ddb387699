#pragma once
// The colour palette: a surface of hues (left to right) and saturations (full
// at the top) shown at the chosen value, and below it a bar that sets the
// value (dark at the left). A click or a drag picks a colour; when the mouse
// button is released the control raises "colorchanged" (wParam: the colour)
// and emits ColorChanged. SetSelectColor shows a colour without raising.
#include <QImage>
#include <QWidget>
#include <cstdint>

#include "controls/PaletteColor.h"

namespace controls {

class CColorPaletteUI : public QWidget {
  Q_OBJECT
  Q_PROPERTY(int barheight READ GetBarHeight WRITE SetBarHeight)

 public:
  explicit CColorPaletteUI(QWidget* parent = nullptr);
  QString GetClass() const { return QStringLiteral("ColorPalette"); }

  // 0xFFRRGGBB; the alpha byte given is ignored.
  void SetSelectColor(uint32_t argb);
  uint32_t GetSelectColor() const { return m_color; }

  void SetBarHeight(int height);
  int GetBarHeight() const { return m_barHeight; }
  QRect SurfaceRect() const;
  QRect BarRect() const;

 signals:
  void ColorChanged(quint32 argb);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  enum class Drag { None, Surface, Bar };
  void PickAt(const QPoint& p);
  const QImage& SurfaceImage();

  uint32_t m_color = 0xFFFF0000u;
  Hsv m_hsv{0, 1, 1};
  int m_barHeight = 14;
  Drag m_drag = Drag::None;
  QImage m_surface;
  double m_surfaceValue = -1;
};

}  // namespace controls
