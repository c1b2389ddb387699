// The picture buttons: the delete mark and its notification, and dragging
// the shown part of a large picture.
#include <gtest/gtest.h>

#include <QTest>

#include "ControlsTestSupport.h"
#include "controls/CHandImgButtonUI.h"
#include "controls/CHandImgSelectButtonUI.h"
#include "ui/NotifyPump.h"

namespace {

using controls::CHandImgButtonUI;
using controls::CHandImgSelectButtonUI;

// At scale 1 the mark is a 20 px square that ends 10 px from the right edge and 9 px from the
// bottom, and it moves with the rect's top-left. At scale 1.5 the square is 30 px.
TEST(HandImgButton, DeleteAreaSitsNearTheBottomRightAndScales) {
  EXPECT_EQ(CHandImgButtonUI::DeleteArea(QRect(0, 0, 100, 60)), QRect(70, 31, 20, 20));
  EXPECT_EQ(CHandImgButtonUI::DeleteArea(QRect(10, 10, 100, 60)), QRect(80, 41, 20, 20));
  EXPECT_EQ(CHandImgButtonUI::DeleteArea(QRect(0, 0, 150, 90), 1.5), QRect(105, 46, 30, 30));
}

struct ReleaseCase {
  bool noDelete;
  QPoint at;
  int deletes;
  int clicks;
};

class HandImgRelease : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P(HandImgRelease, ReleaseOnTheMarkDeletesElsewhereClicks) {
  const ReleaseCase& c = GetParam();
  controlstest::Host host;
  auto* button = new CHandImgButtonUI(&host.window);
  button->setObjectName("hand_0");
  button->setGeometry(0, 0, 100, 60);
  button->SetNoDelete(c.noDelete);
  ui::NotifyPump::Attach(button);
  host.window.show();
  QTest::mousePress(button, Qt::LeftButton, {}, c.at);
  QTest::mouseRelease(button, Qt::LeftButton, {}, c.at);
  EXPECT_EQ(host.recorder.Count("click_handdelete"), c.deletes);
  EXPECT_EQ(host.recorder.Count("click"), c.clicks);
}

// (80, 40) lies inside the mark (70..89, 31..50) and deletes; (10, 10) clicks. With NoDelete the
// mark area clicks too. A release at (150, 40), outside the 100 px button, raises neither.
INSTANTIATE_TEST_SUITE_P(Table, HandImgRelease,
                         ::testing::Values(ReleaseCase{false, {80, 40}, 1, 0}, ReleaseCase{false, {10, 10}, 0, 1},
                                           ReleaseCase{true, {80, 40}, 0, 1}, ReleaseCase{false, {150, 40}, 0, 0}));

struct MoveCase {
  QRect source;
  QPoint delta;
  QRect moved;
};

class SourceMove : public ::testing::TestWithParam<MoveCase> {};

TEST_P(SourceMove, ShownPartMovesAgainstThePointerAndStaysInside) {
  const MoveCase& c = GetParam();
  EXPECT_EQ(CHandImgSelectButtonUI::MoveSource(c.source, QSize(200, 100), c.delta), c.moved);
}

// The picture is 200 x 100. A pointer delta of (-10, -5) moves the shown part by (+10, +5).
// Results are held inside: (20, 20) minus (5, 30) gives y = -10, which is held to 0; -500 is held
// to 200 - 50 and 100 - 50. A source wider than the picture stays at 0.
INSTANTIATE_TEST_SUITE_P(Table, SourceMove,
                         ::testing::Values(MoveCase{{0, 0, 50, 50}, {-10, -5}, {10, 5, 50, 50}},
                                           MoveCase{{0, 0, 50, 50}, {10, 10}, {0, 0, 50, 50}},
                                           MoveCase{{20, 20, 50, 50}, {5, 30}, {15, 0, 50, 50}},
                                           MoveCase{{0, 0, 50, 50}, {-500, -500}, {150, 50, 50, 50}},
                                           MoveCase{{0, 0, 300, 50}, {-10, 0}, {0, 0, 300, 50}}));

TEST(HandImgSelectButton, CursorNamesMapToShapes) {
  Qt::CursorShape shape = Qt::BlankCursor;
  // Names are matched as spelled here, mixed case included. BlankCursor only shows that the output
  // is written for each known name.
  const std::pair<const char*, Qt::CursorShape> cases[] = {
      {"hand", Qt::PointingHandCursor}, {"SizeAll", Qt::SizeAllCursor}, {"no", Qt::ForbiddenCursor},
      {"ibeam", Qt::IBeamCursor},       {"sizewe", Qt::SizeHorCursor},  {"sizens", Qt::SizeVerCursor}};
  for (const auto& [name, expected] : cases) {
    ASSERT_TRUE(CHandImgSelectButtonUI::CursorShape(name, &shape)) << name;
    EXPECT_EQ(shape, expected) << name;
  }
  // An unknown name returns false.
  EXPECT_FALSE(CHandImgSelectButtonUI::CursorShape("spinner", &shape));
}

TEST(HandImgSelectButton, DraggingALargePictureMovesTheShownPart) {
  controlstest::Host host;
  auto* button = new CHandImgSelectButtonUI(&host.window);
  button->setGeometry(0, 0, 50, 40);
  QPixmap picture(200, 100);
  picture.fill(Qt::red);
  button->SetPicture(picture);
  host.window.show();
  // Before any drag, the shown part is the button's size at the picture's origin.
  EXPECT_EQ(button->GetSourceRect(), QRect(0, 0, 50, 40));
  QTest::mousePress(button, Qt::LeftButton, {}, {30, 30});
  QMouseEvent move(QEvent::MouseMove, QPointF(10, 20), button->mapToGlobal(QPointF(10, 20)), Qt::NoButton,
                   Qt::LeftButton, {});
  QCoreApplication::sendEvent(button, &move);
  QTest::mouseRelease(button, Qt::LeftButton, {}, {10, 20});
  // The press at (30, 30) and the move to (10, 20) are a pointer delta of (-20, -10), so the shown
  // part moves to (20, 10).
  EXPECT_EQ(button->GetSourceRect(), QRect(20, 10, 50, 40));
}

}  // namespace
