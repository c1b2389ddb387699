#pragma once
// Base of every window: built from a layout resource, receives the
// notifications of its controls, its window messages and its timers through
// a handful of virtual operations.
#include <QEventLoop>
#include <QPointer>
#include <QWidget>
#include <map>

#include "ui/DialogBuilder.h"
#include "ui/Notify.h"
#include "ui/NotifyRouter.h"
#include "ui/PaintManager.h"
#include "ui/TextQuery.h"
#include "ui/WindowHandle.h"
#include "ui/WindowMessages.h"

class QTimer;

namespace ui {

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

class WindowImplBase : public QWidget, public NotifyListener, public NotifyRouter, public BuilderCallback,
                       public TextQuery {
  Q_OBJECT
 public:
  explicit WindowImplBase(QWidget* parent = nullptr);
  ~WindowImplBase() override;

  virtual QString GetWindowClassName() const = 0;
  // The layout resource id or file ("XML_MAIN", "menu.xml").
  virtual QString GetSkinFile() const = 0;
  virtual void InitWindow() {}
  // Default: virtual-window routing, then the framework's own handling.
  void Notify(ui::Notify& msg) override;
  virtual LRESULT OnSysCommand(WPARAM wParam, bool& handled);
  virtual void OnDestroy() {}
  // After the window is destroyed; windows that free themselves do it here.
  virtual void OnFinalMessage() {}
  QWidget* CreateControl(const QString& tag, QWidget* parent) override;
  QString QueryControlText(const QString& id, const QString& type) override;
  // Every window message not handled above; set handled to stop the default.
  virtual LRESULT HandleCustomMessage(unsigned msg, WPARAM wParam, LPARAM lParam, bool& handled);

  // Builds the layout into this window. False with a reason when it cannot.
  bool Create(QWidget* parent, const QString& title, QString* error = nullptr);
  int ShowModal();
  void Close(int result = IDOK);
  void CenterWindow();
  void ShowWindow(bool show = true, bool takeFocus = true);
  void SetIcon(int resourceId);
  HWND GetHWND() const { return m_hwnd; }
  PaintManager& GetPaintManager() { return m_pm; }
  bool IsDestroyed() const { return m_destroyed; }
  bool IsModalRunning() const { return m_modalLoop != nullptr; }

  // Runs the window's message handling on the UI thread (see Messenger for other threads).
  LRESULT SendMessage(unsigned msg, WPARAM wParam = 0, LPARAM lParam = 0);
  void PostMessage(unsigned msg, WPARAM wParam = 0, LPARAM lParam = 0);
  // The close message closes the window with wParam as its result.
  LRESULT HandleMessage(unsigned msg, WPARAM wParam, LPARAM lParam);

  // Window timers arrive as the timer message with wParam = id.
  void SetTimer(int id, int elapseMs);
  void KillTimer(int id);
  bool IsTimerActive(int id) const;

  template <typename T = QWidget>
  T* FindControl(const QString& name) const {
    return qobject_cast<T*>(m_pm.FindControl(name));
  }

  // The window icon of a resource id, from the skin folder.
  static QIcon IconResource(int resourceId);

 protected:
  // The framework's own handling of notifications: caption buttons.
  bool HandleNotify(ui::Notify& msg) override;
  void DestroyWindow();

  bool event(QEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void moveEvent(QMoveEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

  PaintManager m_pm;

 private:
  void InstallCaptionDrag(QWidget* root);

  HWND m_hwnd = 0;
  bool m_destroyed = false;
  bool m_inited = false;
  int m_modalResult = 0;
  QEventLoop* m_modalLoop = nullptr;
  std::map<int, QTimer*> m_timers;
};

}  // namespace ui
