#pragma once
// A list row for shared profiles: a double click raises "itemactivate", the
// context menu "menu" (when the row allows it), and a hot row that is not
// selected gets a one-pixel frame.
#include <QColor>
#include <QFrame>

namespace controls {

class CCloudShareListItemUI : public QFrame {
  Q_OBJECT
  Q_PROPERTY(bool selected READ IsSelected WRITE SetSelected)
  Q_PROPERTY(bool menu READ IsMenuEnabled WRITE SetMenuEnabled)
  Q_PROPERTY(QColor hotbordercolor READ GetHotBorderColor WRITE SetHotBorderColor)

 public:
  explicit CCloudShareListItemUI(QWidget* parent = nullptr);
  QString GetClass() const { return QStringLiteral("CloudShareListItemUI"); }

  bool IsHot() const { return m_hot; }
  void SetSelected(bool on);
  bool IsSelected() const { return m_selected; }
  void SetMenuEnabled(bool on) { m_menu = on; }
  bool IsMenuEnabled() const { return m_menu; }
  void SetHotBorderColor(const QColor& c) { m_hotBorder = c; }
  QColor GetHotBorderColor() const { return m_hotBorder; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  bool m_hot = false;
  bool m_selected = false;
  bool m_menu = false;
  QColor m_hotBorder{0xFF, 0x4D, 0x5E};
};

}  // namespace controls
