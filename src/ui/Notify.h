#pragma once
// A control notification: what happened, to which control, with two values.
#include <QPointer>
#include <QString>
#include <QWidget>

#include "ui/WindowMessages.h"

namespace ui {

struct Notify {
  QString type;
  QPointer<QWidget> sender;
  QString senderName;   // objectName of the sender when raised
  QString virtualWnd;   // the "virtualwnd" property found on the sender or an ancestor
  WPARAM wParam = 0;
  LPARAM lParam = 0;
};

// Receives the notifications of a paint manager (AddNotifier).
class NotifyListener {
 public:
  virtual ~NotifyListener() = default;
  virtual void Notify(ui::Notify& msg) = 0;
};

// Notification type texts.
namespace notify {
inline constexpr const char kWindowInit[] = "windowinit";
inline constexpr const char kWindowSize[] = "windowsize";
inline constexpr const char kTimer[] = "timer";
inline constexpr const char kClick[] = "click";
inline constexpr const char kSelectChanged[] = "selectchanged";
inline constexpr const char kValueChanged[] = "valuechanged";
inline constexpr const char kMoveValueChanged[] = "movevaluechanged";
inline constexpr const char kItemSelect[] = "itemselect";
inline constexpr const char kItemClick[] = "itemclick";
inline constexpr const char kItemActivate[] = "itemactivate";
inline constexpr const char kTextChanged[] = "textchanged";
inline constexpr const char kSetFocus[] = "setfocus";
inline constexpr const char kKillFocus[] = "killfocus";
inline constexpr const char kCheckClick[] = "checkclick";
inline constexpr const char kColorChanged[] = "colorchanged";
inline constexpr const char kMsEnter[] = "msenter";
inline constexpr const char kMsLeave[] = "msleave";
}  // namespace notify

}  // namespace ui
