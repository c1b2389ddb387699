// Lookup by name, control timers, DPI zoom and the font table.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLayout>
#include <QSlider>

#include "TestWnd.h"
#include "ui/PaintManager.h"

using uitest::Seen;

namespace {

class PaintManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    uitest::UseFixtureSkin();
    w = uitest::MakeWindow();
  }
  ui::PaintManager& pm() { return w->GetPaintManager(); }
  std::unique_ptr<uitest::TestWnd> w;
};

// Lookup by name is exact and case-sensitive, an empty name finds nothing, and the root answers to
// its own name. FindSubControlByName searches only under the widget given and returns null for a
// null widget.
TEST_F(PaintManagerTest, FindControlIsNullForAbsentNames) {
  EXPECT_NE(pm().FindControl("btn"), nullptr);
  EXPECT_EQ(pm().FindControl("no_such_control"), nullptr);
  EXPECT_EQ(pm().FindControl(""), nullptr);
  EXPECT_EQ(pm().FindControl("BTN"), nullptr);
  // Found, but not of the asked type.
  EXPECT_EQ(w->FindControl<QSlider>("btn"), nullptr);
  EXPECT_EQ(pm().FindControl("TestWnd"), w.get());
  QWidget* page = pm().FindControl("page");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(ui::PaintManager::FindSubControlByName(page, "page_btn"), pm().FindControl("page_btn"));
  EXPECT_EQ(ui::PaintManager::FindSubControlByName(page, "btn"), nullptr);
  EXPECT_EQ(ui::PaintManager::FindSubControlByName(nullptr, "btn"), nullptr);
  // A control inside the window maps back to that window's PaintManager.
  EXPECT_EQ(ui::PaintManager::FromWidget(pm().FindControl("page_btn")), &pm());
}

TEST_F(PaintManagerTest, ControlTimersArriveAsTimerNotifications) {
  QWidget* label = pm().FindControl("label");
  QWidget* btn = pm().FindControl("btn");
  // Control timers arrive as timer notifications whose wParam is the timer id, sent by the control
  // that owns the timer.
  ASSERT_TRUE(pm().SetTimer(label, 7, 5));
  ASSERT_TRUE(pm().SetTimer(btn, 9, 5));
  auto count = [&](const Seen& s) { return std::count(w->seen.begin(), w->seen.end(), s); };
  ASSERT_TRUE(uitest::WaitFor([&] { return count({"timer", "label", 7}) >= 2 && count({"timer", "btn", 9}) >= 1; }));

  EXPECT_TRUE(pm().KillTimer(label, 7));
  // A second kill of the same timer reports false.
  EXPECT_FALSE(pm().KillTimer(label, 7));
  uitest::Drain();
  const auto before = count({"timer", "label", 7});
  // The other timer keeps running while the killed one stays quiet.
  const auto btnBefore = count({"timer", "btn", 9});
  // Waiting for three more button ticks gives the killed label timer time in which it would have
  // fired.
  ASSERT_TRUE(uitest::WaitFor([&] { return count({"timer", "btn", 9}) >= btnBefore + 3; }));
  EXPECT_EQ(count({"timer", "label", 7}), before);
}

// Deleting a control stops its timers, so a later kill finds nothing. A null control cannot get a
// timer.
TEST_F(PaintManagerTest, TimersOfADeletedControlStop) {
  auto* extra = new QLabel(pm().FindControl("page"));
  extra->setObjectName("extra");
  ASSERT_TRUE(pm().SetTimer(extra, 1, 1));
  ASSERT_TRUE(uitest::WaitFor([&] { return !w->seen.empty(); }));
  delete extra;
  uitest::Drain();
  EXPECT_FALSE(pm().KillTimer(extra, 1));
  EXPECT_FALSE(pm().SetTimer(nullptr, 1, 10));
}

// Window timers go to the message handler as kTimer with the id in wParam, not to the
// notifications.
TEST_F(PaintManagerTest, WindowTimersArriveAsTimerMessages) {
  w->SetTimer(1005, 5);
  EXPECT_TRUE(w->IsTimerActive(1005));
  ASSERT_TRUE(uitest::WaitFor([&] {
    return std::any_of(w->messages.begin(), w->messages.end(),
                       [](const uitest::SeenMessage& m) { return m.msg == ui::msg::kTimer && m.wParam == 1005; });
  }));
  w->KillTimer(1005);
  EXPECT_FALSE(w->IsTimerActive(1005));
}

class DpiValidityTest : public ::testing::TestWithParam<std::pair<int, bool>> {};

// Each refused value leaves a new manager at 96.
TEST_P(DpiValidityTest, OnlyTheListedDpisAreAccepted) {
  const auto [dpi, valid] = GetParam();
  EXPECT_EQ(ui::PaintManager::IsValidDpi(dpi), valid);
  QWidget host;
  ui::PaintManager pm(&host);
  EXPECT_EQ(pm.SetDPI(dpi), valid);
  EXPECT_EQ(pm.GetDPI(), valid ? dpi : 96);
}

// The accepted values run from 48 to 192 in steps of 24. 100 is refused even though it lies inside
// that range, and 240 is refused above it.
INSTANTIATE_TEST_SUITE_P(Values, DpiValidityTest,
                         ::testing::Values(std::pair{48, true}, std::pair{72, true}, std::pair{96, true},
                                           std::pair{120, true}, std::pair{144, true}, std::pair{168, true},
                                           std::pair{192, true}, std::pair{100, false}, std::pair{0, false},
                                           std::pair{-96, false}, std::pair{47, false}, std::pair{193, false},
                                           std::pair{240, false}));

struct ZoomCase {
  int dpi;
  QSize fixed;
  int leftMargin;
  int topMargin;
};
void PrintTo(const ZoomCase& c, std::ostream* os) { *os << "dpi " << c.dpi; }

class ZoomTest : public PaintManagerTest, public ::testing::WithParamInterface<ZoomCase> {};

// The zoom is dpi / 96 applied to the layout's own sizes. At 144, a 100x40 box becomes 150x60 and
// margins of 10 and 20 become 15 and 30.
TEST_P(ZoomTest, FixedSizesAndMarginsFollowTheDpi) {
  const ZoomCase& c = GetParam();
  // Through another DPI first: the zoom is always taken from the layout's own sizes.
  ASSERT_TRUE(pm().SetDPI(168));
  ASSERT_TRUE(pm().SetDPI(c.dpi));
  QWidget* box = pm().FindControl("fixed_box");
  EXPECT_EQ(box->minimumSize(), c.fixed);
  EXPECT_EQ(box->maximumSize(), c.fixed);
  const QMargins m = pm().GetRoot()->layout()->contentsMargins();
  EXPECT_EQ(m.left(), c.leftMargin);
  EXPECT_EQ(m.top(), c.topMargin);
  // A refused value leaves the zoom as it is.
  EXPECT_FALSE(pm().SetDPI(100));
  EXPECT_EQ(box->minimumSize(), c.fixed);
  // Unlimited sizes stay unlimited.
  EXPECT_EQ(pm().FindControl("btn")->maximumWidth(), QWIDGETSIZE_MAX);
}

INSTANTIATE_TEST_SUITE_P(Dpis, ZoomTest,
                         ::testing::Values(ZoomCase{96, {100, 40}, 10, 20}, ZoomCase{144, {150, 60}, 15, 30},
                                           ZoomCase{192, {200, 80}, 20, 40}, ZoomCase{48, {50, 20}, 5, 10}));

// ResetDPIAssets zooms controls added after SetDPI: a 20x10 label at 144 becomes 30x15. Repeated
// resets leave it there, and going back to 96 restores 20x10.
TEST_F(PaintManagerTest, ControlsAddedAfterAZoomAreZoomedByResetDpiAssets) {
  ASSERT_TRUE(pm().SetDPI(144));
  auto* late = new QLabel(pm().FindControl("page"));
  late->setFixedSize(20, 10);
  pm().ResetDPIAssets();
  EXPECT_EQ(late->minimumSize(), QSize(30, 15));
  // Zoomed once only, however often the assets are reset.
  pm().ResetDPIAssets();
  EXPECT_EQ(late->minimumSize(), QSize(30, 15));
  ASSERT_TRUE(pm().SetDPI(96));
  EXPECT_EQ(late->minimumSize(), QSize(20, 10));
}

// The main window's font table: id, pixel size, underline, bold.
struct FontRow {
  int id;
  int size;
  bool underline;
  bool bold;
};
// Ids 0 to 11 and 50, each with a pixel size at 96 DPI. Only id 1 is underlined and only id 50 is
// bold.
constexpr FontRow kFonts[] = {
    {0, 15, false, false},  {1, 14, true, false},   {2, 18, false, false}, {3, 30, false, false}, {4, 16, false, false},
    {5, 20, false, false},  {6, 22, false, false},  {7, 14, false, false}, {8, 12, false, false}, {9, 11, false, false},
    {10, 10, false, false}, {11, 28, false, false}, {50, 18, false, true}};

TEST_F(PaintManagerTest, FontTableScalesWithTheDpi) {
  pm().RemoveAllFonts();
  for (const FontRow& f : kFonts) pm().AddFont(f.id, "Consolas", f.size, f.bold, f.underline, false);
  pm().SetDefaultFont("Consolas", 14, false, false, false);
  for (int dpi : {96, 144, 192}) {
    ASSERT_TRUE(pm().SetDPI(dpi));
    for (const FontRow& f : kFonts) {
      SCOPED_TRACE(testing::Message() << "dpi " << dpi << " font " << f.id);
      const QFont font = pm().GetFont(f.id);
      // Pixel sizes scale as size * dpi / 96, rounded. For example, size 30 at 144 gives 45.
      EXPECT_EQ(font.pixelSize(), qRound(f.size * dpi / 96.0));
      EXPECT_EQ(font.underline(), f.underline);
      EXPECT_EQ(font.bold(), f.bold);
      EXPECT_EQ(font.family(), "Consolas");
    }
    // Unknown ids get the default font.
    EXPECT_EQ(pm().GetFont(42).pixelSize(), qRound(14 * dpi / 96.0));
    // Controls naming a font id carry it.
    EXPECT_EQ(pm().FindControl("fixed_box")->font().pixelSize(), qRound(30 * dpi / 96.0));
  }
  // RemoveAllFonts clears the default font too, not only the numbered ones.
  pm().RemoveAllFonts();
  EXPECT_FALSE(pm().HasFont(3));
  EXPECT_FALSE(pm().HasFont(ui::PaintManager::kDefaultFontId));
}

}  // namespace
