// The macro row menu on the keyboard page: mouse events inserted after the
// row, and recordings before, after or over it.
#include <QApplication>
#include <QListWidget>

#include "EmulatedWindow.h"
#include "editors/CMacroControlUI.h"
#include "ui/MenuWnd.h"
#include "windows/CMsgWnd.h"

namespace {

using editors::MacroEvent;

class MacroMenu : public apptest::EmulatedWindow {
 protected:
  void SetUp() override {
    CMsgWnd::SetAnswerHook([this](const QString& text) {
      m_told.push_back(text);
      return 1;
    });
    EmulatedWindow::SetUp();
    if (HasFatalFailure()) return;
    Click("macro_Op_tab");
    Click("macro_btn_name_add");
    ASSERT_GE(Editor()->GetSelectedMacro(), 0);
    m_told.clear();  // the question before adding
  }
  void TearDown() override {
    EmulatedWindow::TearDown();
    CMsgWnd::SetAnswerHook({});
  }
  editors::CMacroControlUI* Editor() const {
    return qobject_cast<editors::CMacroControlUI*>(Control("MacroControlItem"));
  }
  QListWidget* Rows() const { return qobject_cast<QListWidget*>(Control("macro_action_list")); }
  // The user's right click on a row (-1: below the rows).
  ui::MenuWnd* OpenMenu(int row) {
    QListWidget* list = Rows();
    if (!list) return nullptr;
    QPoint at(4, list->viewport()->height() - 2);
    if (row >= 0) at = list->visualItemRect(list->item(row)).center();
    if (row < 0) list->setCurrentRow(-1);
    emit list->customContextMenuRequested(at);
    ui::MenuWnd* menu = nullptr;
    WaitFor([&] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* m = qobject_cast<ui::MenuWnd*>(w); m && m->isVisible()) menu = m;
      return menu != nullptr;
    });
    return menu;
  }
  void Choose(ui::MenuWnd* menu, const char* item) {
    ASSERT_NE(menu, nullptr);
    auto* b = qobject_cast<QAbstractButton*>(ui::PaintManager::FindSubControlByName(menu, item));
    ASSERT_NE(b, nullptr) << item;
    ASSERT_TRUE(b->isEnabled()) << item;
    b->click();
  }
  static MacroEvent Mouse(bool down, uint8_t bit) { return {0, static_cast<uint8_t>(down ? 0x81 : 0x01), bit}; }
  // The rows without their delays.
  std::vector<MacroEvent> Events() const {
    std::vector<MacroEvent> out = Editor()->Rows();
    for (MacroEvent& e : out) e.delay = 0;
    return out;
  }
  QStringList m_told;
};

TEST_F(MacroMenu, MouseItemsInsertAfterTheRowUnderThePointerAndAreSaved) {
  Choose(OpenMenu(-1), "right_click");  // an empty macro gets the pair as its rows
  ASSERT_TRUE(WaitFor([&] { return Events().size() == 2; }));
  Choose(OpenMenu(0), "back_down");  // after row 0, between the right press and release
  ASSERT_TRUE(WaitFor([&] { return Events().size() == 3; }));
  Choose(OpenMenu(2), "forward_up");
  ASSERT_TRUE(WaitFor([&] { return Events().size() == 4; }));
  const std::vector<MacroEvent> want = {Mouse(true, 2), Mouse(true, 8), Mouse(false, 2), Mouse(false, 16)};
  EXPECT_EQ(Events(), want);
  EXPECT_EQ(Editor()->SelectedRow(), 3);
  EXPECT_TRUE(m_told.isEmpty()) << m_told.join(", ").toStdString();
  for (const MacroEvent& e : Editor()->Rows()) EXPECT_EQ(e.delay, 50) << "the fixed delay";
  // Saved: the macro reads back the same from its file.
  Editor()->SelectMacro(Editor()->GetSelectedMacro());
  EXPECT_EQ(Events(), want);
}

TEST_F(MacroMenu, RecordingItemsNeedASelectedRowAndRecordWhereTheyAreAsked) {
  ui::MenuWnd* menu = OpenMenu(-1);
  ASSERT_NE(menu, nullptr);
  for (const char* item : {"redio_previous_record_time", "redio_later_ignore_time", "macro_action_edit"}) {
    auto* b = qobject_cast<QAbstractButton*>(ui::PaintManager::FindSubControlByName(menu, item));
    ASSERT_NE(b, nullptr) << item;
    EXPECT_FALSE(b->isEnabled()) << item;
  }
  Choose(menu, "left_click");
  ASSERT_TRUE(WaitFor([&] { return Events().size() == 2; }));

  // Before row 1 (the release), without delays: a middle click lands between.
  Choose(OpenMenu(1), "redio_previous_ignore_time");
  ASSERT_TRUE(WaitFor([&] { return Editor()->IsRecording(); }));
  EXPECT_FALSE(Control("macro_btn_stopredio")->isHidden());
  Editor()->RecordButton(4, true);
  Editor()->RecordButton(4, false);
  Click("macro_btn_stopredio");
  ASSERT_FALSE(Editor()->IsRecording());
  std::vector<MacroEvent> want = {Mouse(true, 1), Mouse(true, 4), Mouse(false, 4), Mouse(false, 1)};
  EXPECT_EQ(Events(), want);

  // Over row 0: the next event replaces it and keeps its delay.
  const uint16_t delay = Editor()->Rows()[0].delay;
  Choose(OpenMenu(0), "macro_action_edit");
  ASSERT_TRUE(WaitFor([&] { return Editor()->IsRecording(); }));
  Editor()->RecordButton(2, true);
  Click("macro_btn_stopredio");
  want[0] = Mouse(true, 2);
  EXPECT_EQ(Events(), want);
  EXPECT_EQ(Editor()->Rows()[0].delay, delay);
}

}  // namespace
