#pragma once
// Class names that layouts may use for the program's own controls.
#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace ui {

class ControlFactory {
 public:
  using Creator = std::function<QWidget*()>;

  static ControlFactory& Instance();
  void RegistControl(const QString& name, Creator creator);
  // A new control of the registered class, or null when the name is unknown.
  QWidget* CreateControl(const QString& name) const;
  bool IsRegistered(const QString& name) const;
  std::vector<QString> Names() const;

 private:
  std::vector<std::pair<QString, Creator>> m_creators;
};

}  // namespace ui
