#pragma once
// The about window: the program's revision line and nothing that leaves the
// machine ("homepage_btn" has no action).
#include "ui/WindowImplBase.h"

namespace windows {

class CAboutWnd : public ui::WindowImplBase {
  Q_OBJECT
 public:
  static constexpr int kWidth = 800;
  static constexpr int kHeight = 572;

  explicit CAboutWnd(QWidget* parent = nullptr);

  QString GetWindowClassName() const override { return "AboutWnd"; }
  QString GetSkinFile() const override { return "AboutWnd.xml"; }
  void InitWindow() override;
  void OnFinalMessage() override;

  // The translation of "software_rev_text" in the current language followed
  // directly by the revision; it keeps that language until the window closes.
  void SetRevisionText(const QString& revision);
  QString GetRevisionLine() const;

 protected:
  bool HandleNotify(ui::Notify& msg) override;
  ui::LRESULT HandleCustomMessage(unsigned msg, ui::WPARAM wParam, ui::LPARAM lParam, bool& handled) override;
  void changeEvent(QEvent* e) override;
};

}  // namespace windows
