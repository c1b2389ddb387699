#pragma once
// The skin panel that drops down under the main window's skin button: preset
// pictures, plain colours, the default picture and a picture of the user's
// own. It only publishes the choice (SkinSettings::Observer) and remembers
// preset pictures in "main.ini"; the receivers change their backgrounds.
#include <QPointer>

#include "ui/WindowImplBase.h"

namespace windows {

class CSkinFrame : public ui::WindowImplBase {
  Q_OBJECT
 public:
  CSkinFrame(QWidget* owner, QWidget* anchor, QString dataFolder);

  QString GetWindowClassName() const override { return "SkinFrame"; }
  QString GetSkinFile() const override { return "skin.xml"; }
  void InitWindow() override;
  void OnFinalMessage() override;

  // Right edge on the anchor's right edge, top on its bottom, in screen coordinates.
  void PlaceUnderAnchor();
  static QPoint PopupPosition(const QRect& anchorOnScreen, const QSize& panel);

 protected:
  bool HandleNotify(ui::Notify& msg) override;

 private:
  void ChooseCustomPicture();

  QPointer<QWidget> m_owner;
  QPointer<QWidget> m_anchor;
  QString m_dataFolder;
};

}  // namespace windows
