#pragma once
// Routes notifications of a named virtual window (the "virtualwnd" property
// of a control or its ancestors) to another handler object.
#include <QString>
#include <map>

#include "ui/Notify.h"

namespace ui {

class NotifyRouter {
 public:
  virtual ~NotifyRouter() = default;

  bool AddVirtualWnd(const QString& name, NotifyRouter* router);
  bool RemoveVirtualWnd(const QString& name);
  // The virtual window's router when the notification belongs to one; what
  // it leaves unhandled, and all other notifications, this object's own
  // handling. True when handled.
  bool NotifyPump(Notify& msg);

 protected:
  virtual bool HandleNotify(Notify& msg) { return false; }

 private:
  std::map<QString, NotifyRouter*> m_virtualWnds;
};

}  // namespace ui
