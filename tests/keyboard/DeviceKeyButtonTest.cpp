// The key button: overlay colour and alpha, attributes, marks, tooltips,
// "dbclick", and what the keyboard object's view operations do to it.
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <memory>

#include "KeyMapTestSupport.h"
#include "device/LedColor.h"
#include "keyboard/KeyMapView.h"
#include "ui/Notify.h"
#include "ui/NotifyPump.h"
#include "ui/PaintManager.h"

using keyboard::CDeviceKeyButtonUI;
using keyboard::KeyMapView;

namespace {

class Recorder : public ui::NotifyListener {
 public:
  // Each notification is kept as its type and sender so tests can count types and check who raised
  // them.
  void Notify(ui::Notify& msg) override { seen.emplace_back(msg.type, msg.sender.data()); }
  std::vector<std::pair<QString, QWidget*>> seen;
  int Count(const char* type) const {
    return static_cast<int>(std::count_if(seen.begin(), seen.end(), [&](const auto& s) { return s.first == type; }));
  }
};

// A window with a paint manager holding one key button.
struct Window {
  // A PaintManager carrying the recorder sits on the host, so notifications from the button end up
  // in recorder.seen.
  Window() {
    kbtest::EnsureApplication();
    host = std::make_unique<QWidget>();
    pm = new ui::PaintManager(host.get());
    pm->AddNotifier(&recorder);
    button = new CDeviceKeyButtonUI(host.get());
    button->setObjectName("key_12");
    // key_12 is the key-button name pattern that KeyMapView binds. The 40 by 40 geometry sets the
    // size grab() renders.
    button->setGeometry(10, 10, 40, 40);
    host->resize(100, 100);
    host->show();
  }
  std::unique_ptr<QWidget> host;
  ui::PaintManager* pm = nullptr;
  CDeviceKeyButtonUI* button = nullptr;
  Recorder recorder;
};

struct OverlayCase {
  uint32_t colour;
  uint32_t alpha;
  QColor expected;
};

class OverlayColour : public ::testing::TestWithParam<OverlayCase> {};

// Colour is packed red in the low byte, blue in the middle and green in the high byte. So 0x123456
// gives red 0x56, green 0x12 and blue 0x34, with alpha taken from the brightness.
TEST_P(OverlayColour, UnpacksRedBlueGreenOrderWithTheBrightnessAsAlpha) {
  kbtest::EnsureApplication();
  CDeviceKeyButtonUI b;
  b.SetOverlay(GetParam().colour, GetParam().alpha, 1);
  EXPECT_EQ(b.GetOverlayColor(), GetParam().colour);
  EXPECT_EQ(b.GetOverlayAlpha(), GetParam().alpha);
  EXPECT_EQ(b.GetOverlayFlag(), 1u);
  EXPECT_EQ(b.OverlayQColor(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Colours, OverlayColour,
                         ::testing::Values(OverlayCase{0x0000FF, 255, QColor(255, 0, 0, 255)},
                                           OverlayCase{0x00FF00, 128, QColor(0, 0, 255, 128)},
                                           OverlayCase{0xFF0000, 10, QColor(0, 255, 0, 10)},
                                           OverlayCase{0x123456, 255, QColor(0x56, 0x12, 0x34, 255)},
                                           // Only the low 24 bits are colour; alpha stops at 255.
                                           OverlayCase{0xAB000001, 300, QColor(1, 0, 0, 255)}));

// LedColor fields packed as red | blue << 8 | green << 16 must come back as the same red, green
// and blue, with the brightness as alpha.
TEST(OverlayColour, MatchesWhatTheDeviceHandsItsLedViews) {
  const device::LedColor led{200, 100, 50, 77};
  const QColor c = CDeviceKeyButtonUI::UnpackOverlay(
      uint32_t{led.red} | uint32_t{led.blue} << 8 | uint32_t{led.green} << 16, led.brightness);
  EXPECT_EQ(c, QColor(200, 100, 50, 77));
}

struct AttributeCase {
  const char* name;
  const char* value;
  bool known;
};

class Attributes : public ::testing::TestWithParam<AttributeCase> {};

// SetAttribute returns whether the name was its own, matching names without regard to case
// ("KeySetImage"). An unknown name such as bkcolor returns false for the caller to handle.
TEST_P(Attributes, KnownAttributesAreTakenAndOthersLeftToTheCaller) {
  kbtest::EnsureApplication();
  CDeviceKeyButtonUI b;
  EXPECT_EQ(b.SetAttribute(GetParam().name, GetParam().value), GetParam().known);
  const QString name = QString(GetParam().name).toLower();
  if (name == "lightimage") {
    EXPECT_EQ(b.GetLightImage(), GetParam().value);
  }
  if (name == "keysetimage") {
    EXPECT_EQ(b.GetKeySetImage(), GetParam().value);
  }
  if (name == "legend") {
    EXPECT_EQ(b.GetLegend(), GetParam().value);
  }
  if (name == "legend2") {
    EXPECT_EQ(b.GetSecondaryLegend(), GetParam().value);
  }
  if (name == "userdata") {
    EXPECT_EQ(b.GetUserData(), GetParam().value);
  }
}

// gmnametextcolor is claimed even when its value is no colour.
INSTANTIATE_TEST_SUITE_P(Names, Attributes,
                         ::testing::Values(AttributeCase{"lightimage", "file='light.png'", true},
                                           AttributeCase{"KeySetImage", "keyset.png", true},
                                           AttributeCase{"gmnametextcolor", "#FF00FF", true},
                                           AttributeCase{"gmnametextcolor", "not a colour", true},
                                           AttributeCase{"legend", "Esc", true},
                                           AttributeCase{"legend2", "!", true},
                                           AttributeCase{"userdata", "light_3", true},
                                           AttributeCase{"bkcolor", "#FF000000", false}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(DeviceKeyButton, ReportsItsClassAndIsCollectedAsADeviceKeyButton) {
  kbtest::EnsureApplication();
  CDeviceKeyButtonUI b;
  EXPECT_EQ(b.GetClass(), "DeviceKeyButton");
  EXPECT_EQ(b.property("class").toString(), "DeviceKeyButton");
  // A new button counts as matching the default and shows no overlay until one is switched on.
  EXPECT_EQ(b.GetSameAsDefault(), 1u);
  EXPECT_EQ(b.GetOverlayFlag(), 0u);
}

TEST(DeviceKeyButton, DoubleClickRaisesDbclickAndTheClicksStillArrive) {
  Window w;
  ui::NotifyPump::Attach(w.host.get());
  // What the system delivers for a double click: press, release, double click, release.
  QTest::mouseClick(w.button, Qt::LeftButton);
  // After the double click the button is still down, so the release that follows must complete a
  // second click.
  QTest::mouseDClick(w.button, Qt::LeftButton);
  EXPECT_TRUE(w.button->isDown());
  QTest::mouseRelease(w.button, Qt::LeftButton);
  QApplication::processEvents();
  // The single dbclick must name this button as its sender.
  ASSERT_EQ(w.recorder.Count("dbclick"), 1);
  for (const auto& s : w.recorder.seen)
    if (s.first == "dbclick") {
      EXPECT_EQ(s.second, w.button);
    }
  // The second press completes a click of its own, as a held button does.
  EXPECT_EQ(w.recorder.Count("click"), 2);
}

TEST(DeviceKeyButton, ADisabledKeyRaisesNothingOnDoubleClick) {
  Window w;
  w.button->setEnabled(false);
  QTest::mouseDClick(w.button, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(w.recorder.Count("dbclick"), 0);
}

// Mean colour of the cap's rim, where the LED shows through.
QColor RimColour(CDeviceKeyButtonUI* b) {
  const QImage img = b->grab().toImage();
  long r = 0, g = 0, bl = 0, n = 0;
  for (int x = 4; x < img.width() - 4; ++x) {
    const QColor c = img.pixelColor(x, img.height() - 3);
    r += c.red();
    g += c.green();
    bl += c.blue();
    ++n;
  }
  return QColor(static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(bl / n));
}

TEST(DeviceKeyButton, TheLedColourGlowsOnlyWhileTheOverlayIsOnAndLit) {
  Window w;
  w.button->SetLegend("Q");
  const QColor unlit = RimColour(w.button);
  // With no overlay the rim is grey, so red and green differ by less than 20.
  EXPECT_LT(std::abs(unlit.red() - unlit.green()), 20);

  // 0x0000FF is red in this packing and 0xFF0000 is green.
  w.button->SetOverlay(0x0000FF, 255, 1);  // red
  const QColor red = RimColour(w.button);
  EXPECT_GT(red.red(), red.green() + 60);
  EXPECT_GT(red.red(), red.blue() + 60);

  w.button->SetOverlay(0xFF0000, 255, 1);  // green
  const QColor green = RimColour(w.button);
  EXPECT_GT(green.green(), green.red() + 60);

  // The key page's overlay (black, 0) and a switched-off overlay show the plain key.
  w.button->SetOverlay(0, 0, 1);
  // Both the zero-alpha black overlay and flag 0 must draw exactly the unlit pixels, not merely
  // something similar.
  EXPECT_EQ(RimColour(w.button), unlit);
  w.button->SetOverlay(0x0000FF, 255, 0);
  EXPECT_EQ(RimColour(w.button), unlit);
}

// Legends of a 30-pixel key at 96 DPI: every one readable and in one colour.
TEST(DeviceKeyButton, LongLegendsKeepTheSmallestSizeAndTheColourOfShortOnes) {
  Window w;
  // A 30 by 31 key, so the longer legends must shrink or squeeze to fit.
  w.button->resize(30, 31);
  w.button->SetLegend("F9");
  const CDeviceKeyButtonUI::LegendLook shortLook = w.button->GetLegendLook();
  for (const char* legend : {"F10", "F12", "Home", "Pause", "ScrLk", "PgDn", "Print\nScreen"}) {
    w.button->SetLegend(legend);
    const CDeviceKeyButtonUI::LegendLook look = w.button->GetLegendLook();
    // Every legend keeps at least kMinLegendPixels, uses the same ink as "F9" and is squeezed to
    // no less than 0.4 of its width.
    EXPECT_GE(look.font.pixelSize(), CDeviceKeyButtonUI::kMinLegendPixels) << legend;
    EXPECT_EQ(look.ink, shortLook.ink) << legend;
    EXPECT_GT(look.squeeze, 0.4) << legend;
  }
}

TEST(DeviceKeyButton, AChangedAssignmentIsMarkedInTheCorner) {
  Window w;
  const QImage plain = w.button->grab().toImage();
  w.button->SetSameAsDefault(0);
  const QImage marked = w.button->grab().toImage();
  // The mark is checked at a point 5 pixels in from the right edge and 4 down from the top, where
  // it must be strongly red.
  const QPoint corner(w.button->width() - 5, 4);
  EXPECT_NE(plain.pixelColor(corner), marked.pixelColor(corner));
  EXPECT_GT(marked.pixelColor(corner).red(), 200);
  w.button->SetSameAsDefault(1);
  EXPECT_EQ(w.button->grab().toImage().pixelColor(corner), plain.pixelColor(corner));
}

struct TipCase {
  const char* title;
  const char* name;
  uint32_t same;
};

class KeyTips : public ::testing::TestWithParam<TipCase> {};

TEST_P(KeyTips, TheTooltipNamesBothAndTheMarkShowsWhenTheyDiffer) {
  kbtest::EnsureApplication();
  CDeviceKeyButtonUI b;
  // The flag starts at the opposite of the expected value, so only SetKeyTip can make it right.
  b.SetSameAsDefault(GetParam().same ? 0 : 1);
  KeyMapView::SetKeyTip(&b, GetParam().title, "Now: ", GetParam().name);
  EXPECT_EQ(b.GetSameAsDefault(), GetParam().same);
  EXPECT_EQ(b.GetKeyTipTitle(), GetParam().title);
  EXPECT_TRUE(b.toolTip().startsWith(GetParam().title)) << b.toolTip().toStdString();
  EXPECT_TRUE(b.toolTip().endsWith(QString("Now: ") + GetParam().name)) << b.toolTip().toStdString();
}

// "Esc" against "esc" counts as the same, so the comparison ignores case. "Ctrl" against "Ctrl+A"
// differs.
INSTANTIATE_TEST_SUITE_P(Names, KeyTips,
                         ::testing::Values(TipCase{"A", "A", 1}, TipCase{"Esc", "esc", 1}, TipCase{"A", "B", 0},
                                           TipCase{"Ctrl", "Ctrl+A", 0}, TipCase{"Caps Lock", "Close", 0}));

TEST(KeyMapView, BindsByNameAndByUserDataAndIgnoresWhatIsNotAKey) {
  kbtest::EnsureApplication();
  QWidget container;
  auto add = [&](const char* name, const char* userData) {
    auto* b = new CDeviceKeyButtonUI(&container);
    b->setObjectName(name);
    b->SetUserData(userData);
    return b;
  };
  // A key_N name binds keys[N]. A light_N name or light_N user data binds lights[N].
  CDeviceKeyButtonUI* both = add("key_12", "light_12");
  CDeviceKeyButtonUI* lightOnly = add("light_7", "");
  // Neither 200 nor 170 fits the lists, so this button stays unbound and its overlay stays off.
  CDeviceKeyButtonUI* tooHigh = add("light_200", "light_170");
  CDeviceKeyButtonUI* letters = add("key_x", "");
  // KEY_3 still binds, so names are matched without regard to case.
  CDeviceKeyButtonUI* upper = add("KEY_3", "");
  auto* other = new QPushButton(&container);
  other->setObjectName("key_4");
  QWidget inner(&container);
  auto* nested = new CDeviceKeyButtonUI(&inner);
  nested->setObjectName("key_5");

  KeyMapView::ButtonList keys(KeyMapView::kKeyIndexCount), lights(KeyMapView::kKeyIndexCount);
  KeyMapView::BindButtons(&container, keys, lights);
  EXPECT_EQ(keys[12], both);
  EXPECT_EQ(lights[12], both);
  EXPECT_EQ(lights[7], lightOnly);
  EXPECT_EQ(keys[7], nullptr);
  EXPECT_EQ(keys[3], upper);
  EXPECT_EQ(keys[0], nullptr) << "key_x is no key";
  EXPECT_EQ(keys[4], nullptr) << "only key buttons are keys";
  EXPECT_EQ(keys[5], nullptr) << "only the container's own buttons are keys";
  EXPECT_EQ(tooHigh->GetOverlayFlag(), 0u);
  EXPECT_EQ(letters->GetOverlayFlag(), 0u);
  // Each bound light is switched on as white at alpha 255.
  EXPECT_EQ(both->GetOverlayColor(), 0xFFFFFFu);
  EXPECT_EQ(both->GetOverlayAlpha(), 255u);
  EXPECT_EQ(both->GetOverlayFlag(), 1u);
  // Only lights 12 and 7 are bound.
  EXPECT_EQ(std::count(lights.begin(), lights.end(), nullptr), KeyMapView::kKeyIndexCount - 2);

  // Shorter lists take what fits.
  KeyMapView::ButtonList fewKeys(5), fewLights(5);
  KeyMapView::BindButtons(&container, fewKeys, fewLights);
  EXPECT_EQ(fewKeys[3], upper);
  // Index 3 fits a list of five, but lights 7 and 12 do not, so every light slot stays null.
  EXPECT_EQ(std::count(fewLights.begin(), fewLights.end(), nullptr), 5);
}

class PaintLights : public ::testing::TestWithParam<int> {};

TEST_P(PaintLights, TheLightingTabShowsTheLedColoursEveryOtherTabShowsNone) {
  kbtest::EnsureApplication();
  QWidget host;
  KeyMapView::ButtonList lights(3);
  CDeviceKeyButtonUI* b[3];
  for (int i = 0; i < 3; ++i) {
    b[i] = new CDeviceKeyButtonUI(&host);
    b[i]->SetOverlay(0xFFFFFF, 255, 1);
    lights[i] = b[i];
  }
  b[2]->hide();
  const device::LedColorList colours = {{10, 20, 30, 40}, {255, 0, 0, 255}, {1, 2, 3, 4}};
  // The first LedColor {10, 20, 30, 40} must pack as red 10, blue 30 shifted 8 and green 20
  // shifted 16, with alpha 40. Any tab other than kLightingTab sets black with alpha 0 but leaves
  // the overlay flag on.
  KeyMapView::PaintLights(lights, colours, GetParam());
  if (GetParam() == KeyMapView::kLightingTab) {
    EXPECT_EQ(b[0]->GetOverlayColor(), 10u | 30u << 8 | 20u << 16);
    EXPECT_EQ(b[0]->GetOverlayAlpha(), 40u);
    EXPECT_EQ(b[1]->OverlayQColor(), QColor(255, 0, 0, 255));
  } else {
    EXPECT_EQ(b[0]->GetOverlayColor(), 0u);
    EXPECT_EQ(b[0]->GetOverlayAlpha(), 0u);
    EXPECT_EQ(b[0]->GetOverlayFlag(), 1u);
  }
  // A hidden light keeps what it had.
  EXPECT_EQ(b[2]->GetOverlayColor(), 0xFFFFFFu);
  // More lights than colours, or more colours than lights: no harm.
  KeyMapView::PaintLights(lights, device::LedColorList(1), GetParam());
  KeyMapView::PaintLights(KeyMapView::ButtonList(1), colours, GetParam());
}

// Tabs 1 to 5, so the lighting tab is one case and the rest take the other branch.
INSTANTIATE_TEST_SUITE_P(Tabs, PaintLights, ::testing::Values(1, 2, 3, 4, 5));

TEST(DeviceKeyButton, TheBaseDeviceFrameReachesTheButtonThroughItsViewProperties) {
  kbtest::EnsureApplication();
  CDeviceKeyButtonUI b;
  // The ledcolor, ledbrightness and ledshow properties set the overlay colour, alpha and flag.
  b.setProperty("ledcolor", 0x0000FFu);
  b.setProperty("ledbrightness", 99u);
  b.setProperty("ledshow", 1);
  EXPECT_EQ(b.GetOverlayColor(), 0x0000FFu);
  EXPECT_EQ(b.GetOverlayAlpha(), 99u);
  EXPECT_EQ(b.GetOverlayFlag(), 1u);
}

}  // namespace
