#pragma once
// Keeps a hosted native window on top of this control: same place, same
// visibility. Nothing hosts one today; the control then only takes space.
#include <QPointer>
#include <QWidget>
#include <QWindow>

namespace controls {

class CWndUI : public QWidget {
  Q_OBJECT
 public:
  explicit CWndUI(QWidget* parent = nullptr);
  QString GetClass() const { return QStringLiteral("Wnd"); }

  void Attach(QWindow* hosted);
  QWindow* GetHosted() const { return m_hosted; }

 protected:
  void moveEvent(QMoveEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void Follow();

  QPointer<QWindow> m_hosted;
};

}  // namespace controls
