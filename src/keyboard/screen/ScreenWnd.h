#pragma once
// The screen editor: a floating tool window of the main window with the
// zoomed drawing surface. It tells the main window when a stroke starts
// (1012) and ends (1013). Its system close only hides it; the keyboard page
// destroys it with the page.
#include "keyboard/screen/ScreenCanvas.h"
#include "ui/WindowImplBase.h"

namespace keyboard {

class ScreenWnd : public ui::WindowImplBase {
  Q_OBJECT
 public:
  static constexpr int kFadeTimer = 2;
  static constexpr int kFadeStepMs = 50;

  explicit ScreenWnd(QWidget* parent = nullptr);

  QString GetWindowClassName() const override { return "ScreenWnd"; }
  QString GetSkinFile() const override { return "screen.xml"; }
  void InitWindow() override;
  QWidget* CreateControl(const QString& tag, QWidget* parent) override;

  // Builds the window for frames of W x H: zoomed, placed beside the main window's rectangle.
  bool CreateEditor(QWidget* owner, ui::HWND mainWnd, int width, int height, int dpi);
  ScreenCanvas* Canvas() const { return m_canvas; }
  int GetDPI() const { return m_dpi; }
  void SetDPI(int dpi);

 protected:
  bool HandleNotify(ui::Notify& msg) override;
  ui::LRESULT HandleCustomMessage(unsigned msg, ui::WPARAM wParam, ui::LPARAM lParam, bool& handled) override;
  ui::LRESULT OnSysCommand(ui::WPARAM wParam, bool& handled) override;

 private:
  ScreenCanvas* m_canvas = nullptr;
  ui::HWND m_main = 0;
  int m_dpi = 96;
};

}  // namespace keyboard
