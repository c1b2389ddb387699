#pragma once
// The program's message box: a question or notice with one or two buttons,
// run modally over its parent. Every open message window is tracked so that
// the main window can close them all at once.
#include <QLoggingCategory>
#include <functional>
#include <set>

#include "ui/WindowImplBase.h"

Q_DECLARE_LOGGING_CATEGORY(lcMsgWnd)

class CMsgWnd : public ui::WindowImplBase {
  Q_OBJECT
 public:
  // Button modes.
  static constexpr int kButtonConfirm = 0;
  static constexpr int kButtonConfirmCancel = 1;

  // Answers a question without a user. It gets the message text, or its
  // resource key when the text is one, while the window is built but before
  // it runs modally; a result >= 0 closes the window with it (1 confirms),
  // a negative result lets the window run modally as usual. Tests install
  // one; an empty function removes it.
  using AnswerHook = std::function<int(const QString& textOrKey)>;
  static void SetAnswerHook(AnswerHook hook);

  // Shows a message modally; 1 when the user confirmed, else 0. An empty
  // title keeps the skin's title; a DPI outside the accepted values falls
  // back to 96.
  static int Ask(QWidget* parent, const QString& title, const QString& text, int dpi = 96, bool textIsKey = true,
                 int buttonMode = kButtonConfirmCancel);
  // Closes every open message window with result 0.
  static void CloseAllMsgWnd();
  static std::size_t OpenCount();

  explicit CMsgWnd(QWidget* parent = nullptr);
  ~CMsgWnd() override;

  QString GetWindowClassName() const override { return "MsgWnd"; }
  QString GetSkinFile() const override { return "XML_MSG"; }
  void InitWindow() override;
  void OnFinalMessage() override;

  void SetTitle(const QString& title);
  void SetText(const QString& text, bool isKey);
  void SetButtonMode(int mode);
  // Applies a DPI to this window only; an unaccepted value falls back to 96.
  void SetDPI(int dpi);
  int GetDPI() const { return m_dpi; }

  // The DPI a window uses for a requested one (logs the fallback).
  static int AcceptedDpi(int dpi);

 protected:
  bool HandleNotify(ui::Notify& msg) override;
  ui::LRESULT HandleCustomMessage(unsigned msg, ui::WPARAM wParam, ui::LPARAM lParam, bool& handled) override;
  // Enter confirms and Escape cancels, as in any message box.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  static std::set<CMsgWnd*>& OpenWindows();
  static AnswerHook& Hook();

  int m_dpi = 96;
};
