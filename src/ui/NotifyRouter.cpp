#include "ui/NotifyRouter.h"

namespace ui {

bool NotifyRouter::AddVirtualWnd(const QString& name, NotifyRouter* router) {
  if (name.isEmpty() || !router || m_virtualWnds.count(name)) return false;
  m_virtualWnds[name] = router;
  return true;
}

bool NotifyRouter::RemoveVirtualWnd(const QString& name) { return m_virtualWnds.erase(name) > 0; }

bool NotifyRouter::NotifyPump(Notify& msg) {
  if (!msg.virtualWnd.isEmpty()) {
    auto it = m_virtualWnds.find(msg.virtualWnd);
    // What the virtual window leaves unhandled falls through to this object.
    if (it != m_virtualWnds.end() && it->second->HandleNotify(msg)) return true;
  }
  return HandleNotify(msg);
}

}  // namespace ui
