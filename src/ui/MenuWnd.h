#pragma once
// A pop-up menu built from a layout. Choosing an item posts the menu-command
// message to the owner with wParam pointing to a new QString of the item's
// name, which the receiver deletes.
#include "ui/WindowImplBase.h"

namespace ui {

class MenuWnd : public WindowImplBase {
  Q_OBJECT
 public:
  // Alignment flags: which side of the menu sits at the point.
  static constexpr int kAlignLeft = 2;
  static constexpr int kAlignTop = 4;
  static constexpr int kAlignRight = 8;
  static constexpr int kAlignBottom = 16;

  MenuWnd(HWND owner, const QString& layout);
  // Builds, places and shows the menu; false when the layout cannot be built.
  bool Init(QPoint point, int alignment, QString* error = nullptr);
  // The top-left corner for a menu of size at point with alignment.
  static QPoint Place(QPoint point, QSize size, int alignment);

  QString GetWindowClassName() const override { return "MenuWnd"; }
  QString GetSkinFile() const override { return m_layout; }
  void OnFinalMessage() override { deleteLater(); }

 protected:
  bool HandleNotify(ui::Notify& msg) override;

 private:
  HWND m_owner;
  QString m_layout;
};

}  // namespace ui
