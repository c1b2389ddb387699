#pragma once
// Per-window services the controls rely on: lookup by name, notification
// delivery, control timers, DPI zoom and the font table.
#include <QFont>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <map>
#include <vector>

#include "ui/Notify.h"

class QTimer;

namespace ui {

class PaintManager : public QObject {
  Q_OBJECT
 public:
  static constexpr int kDefaultFontId = -1;

  explicit PaintManager(QWidget* host);
  ~PaintManager() override;

  // The manager of the window a widget sits in, or null.
  static PaintManager* FromWidget(const QWidget* widget);
  static std::vector<PaintManager*> All();

  QWidget* Host() const { return m_host; }
  QWidget* GetRoot() const { return m_root; }
  void SetRoot(QWidget* root);

  // Null when no control carries the name.
  QWidget* FindControl(const QString& name) const;
  static QWidget* FindSubControlByName(const QWidget* parent, const QString& name);
  template <typename T>
  T* Find(const QString& name) const {
    return qobject_cast<T*>(FindControl(name));
  }

  void AddNotifier(NotifyListener* listener);
  void RemoveNotifier(NotifyListener* listener);
  // Raises a notification to the listeners, now or from the event loop.
  void SendNotify(QWidget* control, const QString& type, WPARAM wParam = 0, LPARAM lParam = 0, bool async = false);
  void SendNotify(Notify& msg);

  // Control timers arrive as "timer" notifications with wParam = id.
  bool SetTimer(QWidget* control, int id, int elapseMs);
  bool KillTimer(QWidget* control, int id);
  void KillTimers(QWidget* control);

  // 48..192; other values are refused (false) and leave the DPI as it is.
  static bool IsValidDpi(int dpi);
  bool SetDPI(int dpi);
  int GetDPI() const { return m_dpi; }
  double Scale() const { return m_dpi / 96.0; }
  // Re-applies the zoom to controls added since the last change.
  void ResetDPIAssets();

  void AddFont(int id, const QString& face, int size, bool bold, bool underline, bool italic);
  void SetDefaultFont(const QString& face, int size, bool bold, bool underline, bool italic);
  void RemoveAllFonts();
  // The font of an id at the current zoom; the default font when unknown.
  QFont GetFont(int id) const;
  bool HasFont(int id) const { return m_fonts.count(id) > 0; }

  void NeedUpdate();

 private:
  void ApplyZoom(QWidget* widget, double scale);
  void ApplyFonts();

  QPointer<QWidget> m_host;
  QPointer<QWidget> m_root;
  std::vector<NotifyListener*> m_notifiers;
  std::map<std::pair<QWidget*, int>, QTimer*> m_timers;
  int m_dpi = 96;
  std::map<int, QFont> m_fonts;  // base fonts at 96 DPI
};

}  // namespace ui
