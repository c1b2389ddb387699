#pragma once
// A frame thumbnail on the keyboard page's Screen tab: an option that shows
// the frame's pixels on black with a one-cell margin and a rounded border,
// red while selected or under the mouse, else white. A click selects it.
#include <QImage>
#include <QPushButton>

#include "keyboard/screen/ScreenFrame.h"

namespace keyboard {

class CScreenViewControlUI : public QPushButton {
  Q_OBJECT
 public:
  static constexpr QRgb kHotBorder = 0xD20334;
  static constexpr QRgb kBorder = 0xFFFFFF;

  explicit CScreenViewControlUI(QWidget* parent = nullptr);
  QString GetClass() const { return QStringLiteral("ScreenViewControl"); }

  // Takes the frame's pixels and colours.
  void SetFrame(const ScreenFrame& frame);
  // W x H, 32 bits, pure black stored as (1, 1, 1) so it is never taken for "no colour".
  static QImage BuildBitmap(const ScreenFrame& frame);
  const QImage& Bitmap() const { return m_bitmap; }
  bool IsHot() const { return m_hot; }
  QColor BorderColour() const;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  QImage m_bitmap;
  int m_width = 0;
  int m_height = 0;
  bool m_hot = false;
};

}  // namespace keyboard
