/*
 * Loads a layout file through QUiLoader and sends each class name to the program's factory, then
 * to the caller's callback, before Qt's own widgets. It then translates the built tree, attaches
 * the notification pump and resets DPI assets.
 */
#include "ui/DialogBuilder.h"

#include <QDir>
#include <QFile>
#include <QWidget>

#include "ui/ControlFactory.h"
#include "ui/NotifyPump.h"
#include "ui/PaintManager.h"
#include "ui/ResourceManager.h"

namespace ui {

DialogBuilder::DialogBuilder(BuilderCallback* callback) : m_callback(callback) {}

QWidget* DialogBuilder::createWidget(const QString& className, QWidget* parent, const QString& name) {
  QWidget* w = ControlFactory::Instance().CreateControl(className);
  if (!w && m_callback) w = m_callback->CreateControl(className, parent);
  if (w) {
    // A creator may have made the widget with another parent or none, so it is reparented to the
    // one the loader passes.
    if (parent && w->parentWidget() != parent) w->setParent(parent);
    // The object name is set here because the creators receive no name.
    w->setObjectName(name);
    return w;
  }
  // Unknown to both, so Qt's own widget set decides, and it may return null.
  return QUiLoader::createWidget(className, parent, name);
}

QWidget* DialogBuilder::Create(const QString& idOrFile, QWidget* parent, QString* error) {
  const QString path = ResourceManager::Instance().ResolveLayout(idOrFile);
  if (path.isEmpty()) {
    if (error) *error = QString("no layout for %1").arg(idOrFile);
    return nullptr;
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = QString("cannot open %1").arg(path);
    return nullptr;
  }
  // Relative resource paths inside the layout resolve against the resource folder.
  setWorkingDirectory(QDir(ResourceManager::Instance().GetResourcePath()));
  QWidget* root = load(&file, parent);
  if (!root) {
    if (error) *error = QString("%1: %2").arg(path, errorString());
    return nullptr;
  }
  ResourceManager::Instance().TranslateTree(root);
  NotifyPump::Attach(root);
  if (PaintManager* pm = PaintManager::FromWidget(root)) pm->ResetDPIAssets();
  return root;
}

}  // namespace ui
