#pragma once
// Builds a control tree from a layout file. A class name is resolved by the
// control factory first, then by the window's creation callback, then by Qt.
#include <QString>
#include <QUiLoader>

namespace ui {

class PaintManager;

class BuilderCallback {
 public:
  virtual ~BuilderCallback() = default;
  // A new control for a layout tag, or null to let Qt try.
  virtual QWidget* CreateControl(const QString& tag, QWidget* parent) = 0;
};

class DialogBuilder : public QUiLoader {
  Q_OBJECT
 public:
  explicit DialogBuilder(BuilderCallback* callback = nullptr);

  // Loads the layout named by a resource id or file name. The result is a
  // child of parent (or a top-level widget), translated and connected to the
  // notification pump. Null with a reason when the layout is missing or broken.
  QWidget* Create(const QString& idOrFile, QWidget* parent, QString* error = nullptr);

  QWidget* createWidget(const QString& className, QWidget* parent, const QString& name) override;

 private:
  BuilderCallback* m_callback;
};

}  // namespace ui
