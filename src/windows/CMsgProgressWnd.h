#pragma once
// The modal progress box of long transfers. The worker doing the transfer
// advances it by posting the progress message to Handle(): wParam 0 with
// the percent in lParam, wParam 1 when done (the box then closes with 0).
#include <atomic>

#include "ui/WindowImplBase.h"

class QProgressBar;

class CMsgProgressWnd : public ui::WindowImplBase {
  Q_OBJECT
 public:
  static constexpr int kButtonConfirm = 0;
  static constexpr int kButtonConfirmCancel = 1;
  // wParam of the progress message.
  static constexpr ui::WPARAM kProgressPercent = 0;
  static constexpr ui::WPARAM kProgressDone = 1;

  // Runs the progress box modally; true when it ended with result 1 (the
  // confirm button). The DPI is applied to every window of the program.
  static bool Progress(QWidget* parent, const QString& title, bool titleIsKey, int dpi = 96,
                       int buttonMode = kButtonConfirm);
  // The open progress box, 0 when none is open; safe from any thread.
  static ui::HWND Handle() { return s_handle.load(); }
  // Posts to the open progress box from any thread; false when none is open.
  static bool PostPercent(int percent);
  static bool PostDone();

  explicit CMsgProgressWnd(QWidget* parent = nullptr);
  ~CMsgProgressWnd() override;

  QString GetWindowClassName() const override { return "MsgProgressWnd"; }
  QString GetSkinFile() const override { return "MsgProgressWnd.xml"; }
  void InitWindow() override;
  void OnFinalMessage() override;

  void SetTitle(const QString& title, bool isKey);
  void SetButtonMode(int mode);
  void SetPercent(int percent);

 protected:
  bool HandleNotify(ui::Notify& msg) override;
  ui::LRESULT HandleCustomMessage(unsigned msg, ui::WPARAM wParam, ui::LPARAM lParam, bool& handled) override;

 private:
  static std::atomic<ui::HWND> s_handle;
};
