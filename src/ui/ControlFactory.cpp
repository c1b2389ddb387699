/*
 * Keeps one process-wide registry of named creator functions in registration order. Lookups scan
 * the list linearly, and registering a name again replaces its creator.
 */
#include "ui/ControlFactory.h"

namespace ui {

ControlFactory& ControlFactory::Instance() {
  // A function-local static, so the one registry is built on first use.
  static ControlFactory factory;
  return factory;
}

void ControlFactory::RegistControl(const QString& name, Creator creator) {
  for (auto& entry : m_creators) {
    if (entry.first == name) {
      // The replaced creator keeps the name's original position, so the order that Names returns
      // does not change.
      entry.second = std::move(creator);
      return;
    }
  }
  m_creators.emplace_back(name, std::move(creator));
}

QWidget* ControlFactory::CreateControl(const QString& name) const {
  for (const auto& [n, creator] : m_creators)
    if (n == name) return creator();
  return nullptr;
}

bool ControlFactory::IsRegistered(const QString& name) const {
  for (const auto& entry : m_creators)
    if (entry.first == name) return true;
  return false;
}

std::vector<QString> ControlFactory::Names() const {
  std::vector<QString> names;
  for (const auto& entry : m_creators) names.push_back(entry.first);
  return names;
}

}  // namespace ui
