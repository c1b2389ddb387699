// Rubber-band selection of key buttons in a select panel.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include "ControlsTestSupport.h"
#include "controls/CSelectPanelUI.h"

namespace {

using controls::CSelectPanelUI;

// The panel covers the whole host window. Its children are two DeviceKeyButton keys and one plain
// Button, and each starts with selectedmark false.
class SelectPanel : public ::testing::Test {
 protected:
  void SetUp() override {
    m_panel = new CSelectPanelUI(&m_host.window);
    m_panel->setObjectName("SelectPanel");
    m_panel->setGeometry(0, 0, 400, 300);
    // Key buttons at x 100..129 and 200..229, y 100..119; one plain button that is no key.
    for (int i = 0; i < 2; ++i) m_keys[i] = Key(QString("key_%1").arg(i), 100 + 100 * i, "DeviceKeyButton");
    m_other = Key("other", 300, "Button");
    m_host.window.show();
  }
  QPushButton* Key(const QString& name, int x, const char* cls) {
    auto* b = new QPushButton(m_panel);
    b->setObjectName(name);
    b->setProperty("class", cls);
    b->setProperty("selectedmark", false);
    b->setGeometry(x, 100, 30, 20);
    return b;
  }
  // One move with the left button held turns press and release into a rubber-band drag. Without
  // it, the press-only test shows that nothing happens.
  void Drag(QPoint from, QPoint to) {
    QTest::mousePress(m_panel, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, to, m_panel->mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(m_panel, &move);
    QTest::mouseRelease(m_panel, Qt::LeftButton, {}, to);
  }
  // Selection is read from the dynamic "selectedmark" property that the panel sets on each child.
  bool Marked(QWidget* w) const { return w->property("selectedmark").toBool(); }

  controlstest::Host m_host;
  CSelectPanelUI* m_panel = nullptr;
  QPushButton* m_keys[2] = {};
  QPushButton* m_other = nullptr;
};

TEST_F(SelectPanel, SelectionRectOrdersCornersAndIncludesBothPoints) {
  EXPECT_EQ(CSelectPanelUI::SelectionRect({50, 40}, {10, 20}), QRect(QPoint(10, 20), QPoint(50, 40)));
  // (129, 119) is the last pixel of key_0 (100 + 30 - 1, 100 + 20 - 1), so a band ending there
  // must contain it.
  EXPECT_TRUE(CSelectPanelUI::SelectionRect({129, 119}, {140, 140}).contains(QPoint(129, 119)));
}

TEST_F(SelectPanel, BandTouchingOnePixelSelectsAndRaisesSelectEnd) {
  // Dragged up and left, ending on the last pixel of key_0.
  Drag({150, 150}, {129, 119});
  EXPECT_TRUE(Marked(m_keys[0]));
  EXPECT_FALSE(Marked(m_keys[1]));
  EXPECT_EQ(m_host.recorder.Count("click_select_end"), 1);
  EXPECT_EQ(m_host.recorder.seen.back().second, "SelectPanel");
}

TEST_F(SelectPanel, BandOverSeveralSelectsOnlyKeyButtons) {
  // The band also covers "other" at x 300..329, but only children whose class is DeviceKeyButton
  // get marked.
  Drag({90, 90}, {390, 130});
  EXPECT_TRUE(Marked(m_keys[0]));
  EXPECT_TRUE(Marked(m_keys[1]));
  EXPECT_FALSE(Marked(m_other));
}

TEST_F(SelectPanel, BandThatMissesClearsEverySelection) {
  // 90..250 covers key_0 (100..129) and key_1 (200..229). The second drag covers neither and
  // clears both marks, and each drag raises its own "click_select_end".
  Drag({90, 90}, {250, 130});
  ASSERT_TRUE(Marked(m_keys[1]));
  Drag({10, 10}, {50, 50});
  EXPECT_FALSE(Marked(m_keys[0]));
  EXPECT_FALSE(Marked(m_keys[1]));
  EXPECT_EQ(m_host.recorder.Count("click_select_end"), 2);
}

// A press and release without a move keeps the current marks and raises no event.
TEST_F(SelectPanel, PressAndReleaseWithoutMoveChangesNothing) {
  Drag({90, 90}, {250, 130});
  m_host.recorder.seen.clear();
  QTest::mousePress(m_panel, Qt::LeftButton, {}, {10, 10});
  QTest::mouseRelease(m_panel, Qt::LeftButton, {}, {10, 10});
  EXPECT_TRUE(Marked(m_keys[0]));
  EXPECT_TRUE(Marked(m_keys[1]));
  EXPECT_EQ(m_host.recorder.Count("click_select_end"), 0);
}

// A disabled panel neither marks keys nor raises "click_select_end".
TEST_F(SelectPanel, DisabledPanelDoesNotSelect) {
  m_panel->setEnabled(false);
  Drag({90, 90}, {250, 130});
  EXPECT_FALSE(Marked(m_keys[0]));
  EXPECT_EQ(m_host.recorder.Count("click_select_end"), 0);
}

}  // namespace
