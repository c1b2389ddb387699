#pragma once
// The frame around device key buttons that selects them with a rubber band:
// a drag from the frame marks every key button the band touches, clears the
// others and raises "click_select_end". A press without a move changes nothing.
#include <QFrame>
#include <QPoint>
#include <QRect>

namespace controls {

class CSelectPanelUI : public QFrame {
  Q_OBJECT
 public:
  explicit CSelectPanelUI(QWidget* parent = nullptr);
  QString GetClass() const { return QStringLiteral("SelectPanel"); }

  // The band between two points, corners ordered, both points inside it.
  static QRect SelectionRect(const QPoint& a, const QPoint& b);
  QRect GetSelectionRect() const { return m_selection; }
  bool IsDragging() const { return m_dragging; }

  // Marks the key buttons below this panel that the rectangle (in the panel's
  // coordinates) touches and clears the others; the number marked.
  int ApplySelection(const QRect& selection);

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  bool m_pressed = false;
  bool m_dragging = false;
  QPoint m_start;
  QPoint m_current;
  QRect m_selection;
};

}  // namespace controls
