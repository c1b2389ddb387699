// The screen editor is a window of its own over the keyboard's Screen tab: it
// must sit on the place the page keeps for it, cover none of the page's
// controls, follow the main window and go away with the frames page.
#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>

#include "EmulatedWindow.h"
#include "keyboard/CQuorantKeyboardDevice.h"
#include "keyboard/screen/ScreenTab.h"
#include "keyboard/screen/ScreenWnd.h"

namespace {

// Opens the keyboard's Screen tab and keeps the editor window and the slot widget it must exactly
// cover.
class ScreenEditorPlace : public apptest::EmulatedWindow {
 protected:
  void SetUp() override {
    apptest::EmulatedWindow::SetUp();
    // A failed ASSERT in the base SetUp only returns from it, so stop here before touching a
    // missing window.
    if (HasFatalFailure()) return;
    auto* keyboard = qobject_cast<keyboard::CQuorantKeyboardDevice*>(Keyboard());
    ASSERT_NE(keyboard, nullptr);
    // The tab is clicked only once the screen feature reports itself available, waiting up to 10
    // s.
    ASSERT_TRUE(WaitFor([keyboard] { return keyboard->Screen()->IsAvailable(); }, 10000));
    Click("screen_Op_tab");
    // The editor is read again on each poll because it may not exist until the tab has opened.
    ASSERT_TRUE(WaitFor([this, keyboard] {
      m_editor = keyboard->Screen()->Editor();
      return m_editor && m_editor->isVisible();
    }));
    m_slot = Control("screen_editor_slot");
    ASSERT_NE(m_slot, nullptr);
    QTest::qWait(50);
  }
  // The slot's rectangle in global coordinates, so it can be compared with the editor's
  // frameGeometry.
  QRect SlotOnScreen() const { return QRect(m_slot->mapToGlobal(QPoint(0, 0)), m_slot->size()); }
  // Checks only visible buttons, combo boxes and line edits under the keyboard page; each one's
  // global rectangle must miss the editor's frame.
  void ExpectNoControlCovered() const {
    int checked = 0;
    for (QWidget* w : Keyboard()->findChildren<QWidget*>()) {
      if (!w->isVisible() || !(qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w) ||
                               qobject_cast<QLineEdit*>(w)))
        continue;
      ++checked;
      const QRect r(w->mapToGlobal(QPoint(0, 0)), w->size());
      EXPECT_FALSE(r.intersects(m_editor->frameGeometry())) << w->objectName().toStdString() << " is covered";
    }
    // Requiring more than 15 checked controls keeps an empty or hidden page from passing without
    // looking at anything.
    EXPECT_GT(checked, 15) << "the frame buttons, the tools and the tabs were looked at";
  }

  keyboard::ScreenWnd* m_editor = nullptr;
  QWidget* m_slot = nullptr;
};

TEST_F(ScreenEditorPlace, TheEditorSitsOnItsPlaceAndCoversNoControl) {
  ASSERT_TRUE(WaitFor([this] { return m_editor->frameGeometry() == SlotOnScreen(); }))
      << "editor " << m_editor->frameGeometry().x() << "," << m_editor->frameGeometry().y() << " slot "
      << SlotOnScreen().x() << "," << SlotOnScreen().y();
  ExpectNoControlCovered();
}

TEST_F(ScreenEditorPlace, TheEditorFollowsTheWindowAndGoesWithTheFramesPage) {
  ASSERT_TRUE(WaitFor([this] { return m_editor->frameGeometry() == SlotOnScreen(); }));
  QWidget* main = Keyboard()->window();
  // Moving the main window by (30, 20) must bring the editor to the slot's new screen position.
  main->move(main->pos() + QPoint(30, 20));
  EXPECT_TRUE(WaitFor([this] { return m_editor->frameGeometry() == SlotOnScreen(); }))
      << "the editor stayed behind the moved window";

  // A row opened above the page moves the panel the place sits in.
  const QPoint before = SlotOnScreen().topLeft();
  Click("profile_fun_spread_btn");
  // The slot must be seen to move first, so the next check tests following rather than a slot that
  // stayed put.
  ASSERT_TRUE(WaitFor([this, before] { return SlotOnScreen().topLeft() != before; })) << "the profile tools did not open";
  EXPECT_TRUE(WaitFor([this] { return m_editor->frameGeometry() == SlotOnScreen(); }))
      << "the editor stayed behind the moved page";
  ExpectNoControlCovered();

  // On the upload page the editor must hide; back on the frames page it must show again at the
  // slot.
  Click("uploading_option");
  EXPECT_TRUE(WaitFor([this] { return !m_editor->isVisible(); })) << "the editor covers the upload page";
  Click("frame_option");
  EXPECT_TRUE(WaitFor([this] { return m_editor->isVisible() && m_editor->frameGeometry() == SlotOnScreen(); }));

  // Leaving the Screen tab for the key tab hides the editor.
  Click("key_Op_tab");
  EXPECT_TRUE(WaitFor([this] { return !m_editor->isVisible(); }));
}

}  // namespace
