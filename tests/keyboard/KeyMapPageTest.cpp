// The keyboard page's key picture: four layout containers whose buttons are
// the keys by index, and how the keyboard object binds and shows them.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <map>
#include <set>

#include "KeyMapTestSupport.h"
#include "keyboard/DefaultKeyTable.h"
#include "keyboard/KeyMapView.h"

using keyboard::CDeviceKeyButtonUI;
using keyboard::KeyMapView;

namespace {

// Every key index in the pictures must lie below this.
constexpr int kKeysOnThisKeyboard = 126;

class KeyMapPage : public ::testing::Test {
 protected:
  void SetUp() override {
    kbtest::UseSkin();
    page = kbtest::BuildKeyboardPage();
    ASSERT_NE(page, nullptr);
  }
  // Containers are found by KeyMapView's own naming, so the tests follow any change to those
  // names.
  QWidget* Container(int n) const { return page->findChild<QWidget*>(KeyMapView::ContainerName(n)); }
  static std::vector<CDeviceKeyButtonUI*> Buttons(QWidget* container) {
    // Direct children only, so buttons inside nested widgets are not counted as the picture's
    // keys.
    const auto found = container->findChildren<CDeviceKeyButtonUI*>(Qt::FindDirectChildrenOnly);
    return {found.begin(), found.end()};
  }
  static int IndexOf(const QWidget* button) {
    // This pattern is case-sensitive and any other name gives -1. That makes the ASSERT_GE below
    // fail for any button not named exactly key_<digits>.
    static const QRegularExpression name("^key_(\\d+)$");
    const auto m = name.match(button->objectName());
    return m.hasMatch() ? m.captured(1).toInt() : -1;
  }

  std::unique_ptr<keyboard::CQuorantKeyboardDevice> page;
};

// Each picture shows the keys of its variant only; together they show every key of the keyboard.
TEST_F(KeyMapPage, ThePicturesTogetherHaveEveryKeyOfTheKeyboardAndNoSpareSlot) {
  QWidget* panel = page->GetSelectPanel();
  ASSERT_NE(panel, nullptr);
  std::set<int> all;
  for (int n = 0; n < KeyMapView::kContainerCount; ++n) {
    QWidget* c = Container(n);
    ASSERT_NE(c, nullptr) << n;
    EXPECT_TRUE(panel->isAncestorOf(c)) << n;
    for (CDeviceKeyButtonUI* b : Buttons(c)) {
      const int i = IndexOf(b);
      ASSERT_GE(i, 0) << b->objectName().toStdString();
      // The same button lights the key's LED.
      EXPECT_EQ(b->GetUserData(), QString("light_%1").arg(i));
      all.insert(i);
    }
  }
  // Every key with a factory code, but the two Korean keys (81, 82) that none of the four variants has.
  std::set<int> keys;
  for (int i = 0; i < kKeysOnThisKeyboard; ++i)
    if (keyboard::DefaultKeyTable::Code(i) != profiles::KeyCode{0x20, 0, 0} && i != 81 && i != 82) keys.insert(i);
  EXPECT_EQ(all, keys);
  // Nothing else of the page claims a key slot by name.
  EXPECT_EQ(page->findChildren<CDeviceKeyButtonUI*>("key_0").size(), 4u);
}

TEST_F(KeyMapPage, TheDefaultPictureHasNoKeyOfTheOtherVariants) {
  std::set<int> seen;
  for (CDeviceKeyButtonUI* b : Buttons(Container(0))) seen.insert(IndexOf(b));
  // ISO hash and backslash, the JIS and Korean keys, keypad comma.
  for (int i : {62, 79, 80, 81, 82, 83, 100, 101, 102, 103}) EXPECT_EQ(seen.count(i), 0u) << "key_" << i;
  EXPECT_EQ(seen.count(55), 1u);  // the ANSI backslash
}

TEST_F(KeyMapPage, EveryContainerIsAPictureNoKeysOverlapAndAllFitTheDrawing) {
  for (int n = 0; n < KeyMapView::kContainerCount; ++n) {
    QWidget* c = Container(n);
    ASSERT_NE(c, nullptr) << n;
    const QSize design = c->property("designsize").toSize();
    ASSERT_FALSE(design.isEmpty()) << n;
    const auto buttons = Buttons(c);
    // 104 keys is taken as the least a full-size keyboard can have.
    EXPECT_GE(buttons.size(), 104u) << "container " << n << " is not a full-size keyboard";
    std::set<int> indices;
    for (size_t a = 0; a < buttons.size(); ++a) {
      const QRect ra = buttons[a]->geometry();
      EXPECT_TRUE(QRect(QPoint(0, 0), design).contains(ra)) << n << " " << buttons[a]->objectName().toStdString();
      EXPECT_GE(ra.width(), 20) << buttons[a]->objectName().toStdString();
      const int i = IndexOf(buttons[a]);
      EXPECT_TRUE(i >= 0 && i < kKeysOnThisKeyboard) << buttons[a]->objectName().toStdString();
      EXPECT_TRUE(indices.insert(i).second) << "container " << n << " has key_" << i << " twice";
      // Every pair is checked once, so no two keys in one picture may overlap even by a pixel.
      for (size_t b = a + 1; b < buttons.size(); ++b)
        EXPECT_FALSE(ra.intersects(buttons[b]->geometry()))
            << n << ": " << buttons[a]->objectName().toStdString() << " overlaps "
            << buttons[b]->objectName().toStdString();
    }
  }
}

TEST_F(KeyMapPage, KeysCarryLegendsExceptSpace) {
  // Pictures 1 to 3 are checked here and the default one below. In all of them only space, 108,
  // may lack a legend.
  for (int n = 1; n < KeyMapView::kContainerCount; ++n)
    for (CDeviceKeyButtonUI* b : Buttons(Container(n)))
      EXPECT_EQ(b->GetLegend().isEmpty(), IndexOf(b) == 108) << n << " " << b->objectName().toStdString();
  std::map<int, QString> legends;
  for (CDeviceKeyButtonUI* b : Buttons(Container(0))) {
    const int i = IndexOf(b);
    legends[i] = b->GetLegend();
    EXPECT_EQ(b->GetLegend().isEmpty(), i == 108) << "key_" << i;
  }
  // Spot checks that the index order of the key table is the picture's order.
  EXPECT_EQ(legends[0], "Esc");
  EXPECT_EQ(legends[12], "F12");
  EXPECT_EQ(legends[43], "Q");
  EXPECT_EQ(legends[55], "\\");
  EXPECT_EQ(legends[63], "Caps Lock");
  EXPECT_EQ(legends[91], "M");
  EXPECT_EQ(legends[110], "Fn");
  EXPECT_EQ(legends[116], "0");
  EXPECT_EQ(legends[120], "M1");
}

TEST_F(KeyMapPage, OnlyTheDefaultPictureIsShownAtFirst) {
  EXPECT_FALSE(Container(0)->isHidden());
  for (int n = 1; n < KeyMapView::kContainerCount; ++n) EXPECT_TRUE(Container(n)->isHidden()) << n;
  // The text_test widget must exist but start hidden.
  ASSERT_NE(page->findChild<QWidget*>("text_test"), nullptr);
  EXPECT_TRUE(page->findChild<QWidget*>("text_test")->isHidden());
}

TEST_F(KeyMapPage, BuildPageOfTheKeyboardFillsTheKeySlotsFromTheButtons) {
  page->SetActiveProfileId("profile_1");
  // Counts equal to kKeyIndexCount let BuildPage fill a slot for every key index.
  page->SetKeyCount(KeyMapView::kKeyIndexCount);
  page->SetLedCount(KeyMapView::kKeyIndexCount);
  page->BuildPage();
  const auto& keys = page->GetKeyButtons();
  ASSERT_EQ(keys.size(), static_cast<size_t>(KeyMapView::kKeyIndexCount));
  std::set<int> shown;
  for (CDeviceKeyButtonUI* b : Buttons(Container(0))) shown.insert(IndexOf(b));
  for (int i = 0; i < KeyMapView::kKeyIndexCount; ++i) {
    if (shown.count(i)) {
      ASSERT_NE(keys[i], nullptr) << i;
      EXPECT_EQ(keys[i]->objectName(), QString("key_%1").arg(i));
      EXPECT_NE(qobject_cast<CDeviceKeyButtonUI*>(keys[i].data()), nullptr);
    } else {
      // Indices the default picture lacks stay null rather than borrowing a button from a hidden
      // picture.
      EXPECT_EQ(keys[i], nullptr) << i;
    }
  }
}

struct LayoutCase {
  int layoutIndex;
  int container;
};

class ShowLayout : public KeyMapPage, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(ShowLayout, ShowsOneContainerAndBindsItsButtonsAsKeysAndLights) {
  KeyMapView::ButtonList keys(KeyMapView::kKeyIndexCount), lights(KeyMapView::kKeyIndexCount);
  // Bind the default picture first, as the page build does.
  KeyMapView::ShowLayout(page.get(), 0, KeyMapView::kLightingTab, keys, lights);
  QWidget* shown = KeyMapView::ShowLayout(page.get(), GetParam().layoutIndex, KeyMapView::kLightingTab, keys, lights);
  ASSERT_EQ(shown, Container(GetParam().container));
  for (int n = 0; n < KeyMapView::kContainerCount; ++n)
    EXPECT_EQ(Container(n)->isHidden(), n != GetParam().container) << n;

  std::set<int> inShown;
  for (CDeviceKeyButtonUI* b : Buttons(shown)) {
    const int i = IndexOf(b);
    inShown.insert(i);
    EXPECT_EQ(keys[i], b) << i;
    EXPECT_EQ(lights[i], b) << i;
    EXPECT_EQ(b->GetOverlayColor(), 0xFFFFFFu);
    EXPECT_EQ(b->GetOverlayAlpha(), 255u);
    EXPECT_EQ(b->GetOverlayFlag(), 1u);
  }
  // Keys the shown picture lacks keep the buttons they had in the default picture (or none).
  std::set<int> inDefault;
  for (CDeviceKeyButtonUI* b : Buttons(Container(0))) inDefault.insert(IndexOf(b));
  for (int i = 0; i < kKeysOnThisKeyboard; ++i) {
    if (inShown.count(i)) continue;
    if (!inDefault.count(i)) {
      EXPECT_EQ(keys[i], nullptr) << i;
      continue;
    }
    ASSERT_NE(keys[i], nullptr) << i;
    EXPECT_EQ(keys[i]->parentWidget(), Container(0)) << i;
  }
}

// Layouts 3, 4 and 5 choose pictures 1, 2 and 3. Indices 0, 1, 2 and 6, and -1, all fall back to
// the default picture.
INSTANTIATE_TEST_SUITE_P(Layouts, ShowLayout,
                         ::testing::Values(LayoutCase{0, 0}, LayoutCase{1, 0}, LayoutCase{2, 0}, LayoutCase{3, 1},
                                           LayoutCase{4, 2}, LayoutCase{5, 3}, LayoutCase{6, 0}, LayoutCase{-1, 0}),
                         [](const auto& info) {
                           // The name uses layoutIndex + 1 so that -1 gives Layout0, with no minus
                           // sign in the test name.
                           return "Layout" + std::to_string(info.param.layoutIndex + 1) + "To" +
                                  std::to_string(info.param.container);
                         });

TEST_F(KeyMapPage, OnTheKeyTabTheFnKeyOfTheShownPictureCannotBeChosen) {
  KeyMapView::ButtonList keys(KeyMapView::kKeyIndexCount), lights(KeyMapView::kKeyIndexCount);
  // Layout 4 shows picture 2, and on the key tab the Fn key of that picture is disabled.
  KeyMapView::ShowLayout(page.get(), 4, KeyMapView::kKeyTab, keys, lights);
  ASSERT_NE(keys[KeyMapView::kFnKey], nullptr);
  EXPECT_EQ(keys[KeyMapView::kFnKey]->parentWidget(), Container(2));
  EXPECT_FALSE(keys[KeyMapView::kFnKey]->isEnabled());
  // Nothing else of the picture is disabled.
  for (CDeviceKeyButtonUI* b : Buttons(Container(2)))
    if (b != keys[KeyMapView::kFnKey]) {
      EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
    }

  // kLightingTab and tab 3 enable the Fn key again; kKeyTab disables it.
  KeyMapView::EnableFnKey(keys, KeyMapView::kLightingTab);
  EXPECT_TRUE(keys[KeyMapView::kFnKey]->isEnabled());
  KeyMapView::EnableFnKey(keys, 3);
  EXPECT_TRUE(keys[KeyMapView::kFnKey]->isEnabled());
  KeyMapView::EnableFnKey(keys, KeyMapView::kKeyTab);
  EXPECT_FALSE(keys[KeyMapView::kFnKey]->isEnabled());
}

TEST_F(KeyMapPage, APageWithoutTheOtherPicturesStillShowsTheDefaultOne) {
  // With pictures 1 to 3 deleted, layout 5 must fall back to the default picture and still bind
  // its keys.
  for (int n = 1; n < KeyMapView::kContainerCount; ++n) delete Container(n);
  KeyMapView::ButtonList keys(KeyMapView::kKeyIndexCount), lights(KeyMapView::kKeyIndexCount);
  EXPECT_EQ(KeyMapView::ShowLayout(page.get(), 5, KeyMapView::kLightingTab, keys, lights), Container(0));
  EXPECT_FALSE(Container(0)->isHidden());
  EXPECT_NE(keys[0], nullptr);
}

TEST(KeyButtonGeometry, KeysFollowTheSizeOfTheirPicture) {
  kbtest::EnsureApplication();
  QWidget picture;
  // Key positions are laid out for designsize 200 by 100.
  picture.setProperty("designsize", QSize(200, 100));
  picture.resize(200, 100);
  auto* left = new CDeviceKeyButtonUI(&picture);
  left->setGeometry(0, 0, 40, 40);
  auto* wide = new CDeviceKeyButtonUI(&picture);
  wide->setGeometry(100, 60, 100, 40);
  picture.show();

  // Doubling both sides doubles every key.
  picture.resize(400, 200);
  QApplication::processEvents();
  EXPECT_EQ(left->geometry(), QRect(0, 0, 80, 80));
  EXPECT_EQ(wide->geometry(), QRect(200, 120, 200, 80));
  // Wider than tall: the picture keeps its shape and sits in the middle.
  picture.resize(400, 100);
  QApplication::processEvents();
  // At 400 by 100 the height allows a scale of 1. The 200-pixel drawing is then centred with (400
  // - 200) / 2 = 100 added to each x.
  EXPECT_EQ(left->geometry(), QRect(100, 0, 40, 40));
  EXPECT_EQ(wide->geometry(), QRect(200, 60, 100, 40));
}

}  // namespace
