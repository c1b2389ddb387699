#pragma once
// A button with a picture drawn over it and, while the pointer is over it, a
// small delete mark near its bottom right corner. A release on the mark
// raises "click_handdelete" instead of the click; entering and leaving raise
// "msenter" and "msleave".
#include <QPixmap>
#include <QPushButton>

namespace controls {

class CHandImgButtonUI : public QPushButton {
  Q_OBJECT
  Q_PROPERTY(QString handimage READ GetHandImage WRITE SetHandImage)
  Q_PROPERTY(QString deletenormalimage READ GetDeleteNormalImage WRITE SetDeleteNormalImage)
  Q_PROPERTY(QString deletehotimage READ GetDeleteHotImage WRITE SetDeleteHotImage)
  Q_PROPERTY(bool nodelete READ IsNoDelete WRITE SetNoDelete)

 public:
  explicit CHandImgButtonUI(QWidget* parent = nullptr);
  QString GetClass() const { return QStringLiteral("HandImgButton"); }

  // Pictures are skin-relative names; a name that is not a picture in the skin draws nothing.
  void SetHandImage(const QString& name);
  QString GetHandImage() const { return m_handName; }
  void SetDeleteNormalImage(const QString& name);
  QString GetDeleteNormalImage() const { return m_deleteNormalName; }
  void SetDeleteHotImage(const QString& name);
  QString GetDeleteHotImage() const { return m_deleteHotName; }
  void SetNoDelete(bool on);
  bool IsNoDelete() const { return m_noDelete; }
  bool IsHot() const { return m_hot; }
  bool IsDeleteHot() const { return m_overMark; }

  // The delete mark of a button rectangle at a zoom: 20 x 20, its right edge
  // 10 and its bottom 9 pixels inside the button's.
  static QRect DeleteArea(const QRect& button, double scale = 1.0);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  double Scale() const;
  bool InDeleteArea(const QPoint& p) const;

  QString m_handName, m_deleteNormalName, m_deleteHotName;
  QPixmap m_hand, m_deleteNormal, m_deleteHot;
  bool m_noDelete = false;
  bool m_hot = false;
  bool m_overMark = false;
  bool m_captured = false;
};

}  // namespace controls
