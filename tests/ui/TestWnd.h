#pragma once
// A window built from the fixture skin that records what reaches it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QLabel>
#include <functional>
#include <memory>
#include <vector>

#include "ui/ResourceManager.h"
#include "ui/WindowImplBase.h"

namespace uitest {

inline QString SkinDir() { return QString(CORVANE_SOURCE_DIR) + "/tests/data/ui/skin/"; }

// The resource manager on the fixture skin, language A, no text query.
inline void UseFixtureSkin() {
  auto& rm = ui::ResourceManager::Instance();
  rm.SetTextQueryInterface(nullptr);
  rm.SetResourcePath(SkinDir());
  ASSERT_TRUE(rm.LoadResource("res.xml"));
  ASSERT_TRUE(rm.LoadLanguage("lan_a.xml"));
}

struct Seen {
  QString type;
  QString name;
  ui::WPARAM wParam = 0;
  bool operator==(const Seen& o) const { return type == o.type && name == o.name && wParam == o.wParam; }
};
inline void PrintTo(const Seen& s, std::ostream* os) {
  *os << s.type.toStdString() << "(" << s.name.toStdString() << ", " << s.wParam << ")";
}

struct SeenMessage {
  unsigned msg;
  ui::WPARAM wParam;
  ui::LPARAM lParam;
};

class TestWnd : public ui::WindowImplBase {
 public:
  explicit TestWnd(QString skin = "XML_TEST") : m_skin(std::move(skin)) {}
  QString GetWindowClassName() const override { return "TestWnd"; }
  QString GetSkinFile() const override { return m_skin; }

  void Notify(ui::Notify& msg) override {
    if (msg.type != QLatin1String(ui::notify::kWindowInit) && msg.type != QLatin1String(ui::notify::kWindowSize))
      seen.push_back({msg.type, msg.senderName, msg.wParam});
    ui::WindowImplBase::Notify(msg);
  }
  // Builds the classes the fixture layout leaves to the window; "QFrame" too,
  // to show that the window is asked before Qt.
  QWidget* CreateControl(const QString& tag, QWidget* parent) override {
    if (tag != "TestFactoryUI" && tag != "TestCallbackUI" && tag != "QFrame") return nullptr;
    auto* w = new QFrame(parent);
    w->setProperty("made_by", "callback");
    return w;
  }
  ui::LRESULT HandleCustomMessage(unsigned msg, ui::WPARAM wParam, ui::LPARAM lParam, bool& handled) override {
    messages.push_back({msg, wParam, lParam});
    if (onMessage && msg >= ui::msg::kUser) {
      handled = true;
      return onMessage(msg, wParam, lParam);
    }
    return ui::WindowImplBase::HandleCustomMessage(msg, wParam, lParam, handled);
  }

  std::vector<Seen> seen;
  std::vector<Seen> handled;
  std::vector<SeenMessage> messages;
  // Answers the program's own messages (kUser and above).
  std::function<ui::LRESULT(unsigned, ui::WPARAM, ui::LPARAM)> onMessage;

 protected:
  bool HandleNotify(ui::Notify& msg) override {
    handled.push_back({msg.type, msg.senderName, msg.wParam});
    return ui::WindowImplBase::HandleNotify(msg);
  }

 private:
  QString m_skin;
};

// A built fixture window; the test fails when the layout cannot be built.
inline std::unique_ptr<TestWnd> MakeWindow(const QString& skin = "XML_TEST") {
  auto w = std::make_unique<TestWnd>(skin);
  QString why;
  EXPECT_TRUE(w->Create(nullptr, "test", &why)) << why.toStdString();
  return w;
}

// Runs the event loop until pred holds or the (generous) time is up.
inline bool WaitFor(const std::function<bool()>& pred, int timeoutMs = 5000) {
  QElapsedTimer t;
  t.start();
  while (!pred()) {
    if (t.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// Lets queued calls and deferred deletes run.
inline void Drain() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace uitest
