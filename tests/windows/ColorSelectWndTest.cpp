// The colour palette window: the colour it shows and hands back, its edits,
// presets and collected slots, and its colour file.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "controls/CColorPaletteUI.h"
#include "profiles/CJsonFile.h"
#include "ui/ControlFactory.h"
#include "ui/Notify.h"
#include "ui/NotifyPump.h"
#include "ui/ResourceManager.h"
#include "windows/CColorSelectWnd.h"
#include "windows/ColorOptionFile.h"

namespace {

using windows::CColorSelectWnd;
using windows::ColorOptionFile;
using windows::ColorOptions;

struct ColourTextCase {
  const char* text;
  bool ok;
  uint32_t value;
};
class ColourTextTable : public ::testing::TestWithParam<ColourTextCase> {};

TEST_P(ColourTextTable, OnlyEightHexDigitsAreAColour) {
  // v starts at a non-zero marker, so an accepted parse must really write it. For example,
  // "ff102030" must turn 0x12345678 into 0xFF102030, which shows that lower-case digits are read.
  // Rejected rows check only the return value, so the zero in their value column is never
  // compared.
  uint32_t v = 0x12345678;
  EXPECT_EQ(ColorOptionFile::ParseColour(Json::Value(GetParam().text), &v), GetParam().ok) << GetParam().text;
  if (GetParam().ok) {
    EXPECT_EQ(v, GetParam().value);
  }
}

// The rejected rows cover seven digits, nine digits, a 0x prefix, a non-hex letter, a leading
// minus and the empty string. Only the two rows of exactly eight hex digits, in either case, are
// expected to pass.
INSTANTIATE_TEST_SUITE_P(Table, ColourTextTable,
                         ::testing::Values(ColourTextCase{"FF00FF00", true, 0xFF00FF00},
                                           ColourTextCase{"ff102030", true, 0xFF102030},
                                           ColourTextCase{"FF00FF0", false, 0}, ColourTextCase{"FF00FF000", false, 0},
                                           ColourTextCase{"0xFF00FF", false, 0}, ColourTextCase{"GG00FF00", false, 0},
                                           ColourTextCase{"-1234567", false, 0}, ColourTextCase{"", false, 0}));

TEST(ColourFile, WrongTypesAndIndexesAreLeftOut) {
  Json::Value doc;
  // The preset list mixes an object with a text colour, an object with a numeric colour, a bare
  // string and another object. Only the text-colour objects are expected to survive. Slots 1 and 2
  // stay empty and slot 3 keeps its own index rather than moving up. The preset selection of 57 is
  // expected to be dropped, while the collected selection of 3 is accepted.
  ASSERT_TRUE(profiles::CJsonFile::ParseText(R"({"coloroptioninfo": {
      "palletDialogcoloroption": [{"color": "FFFF0000"}, {"color": 16711680}, "FF00FF00", {"color": "FF0000FF"}],
      "palletDialogcoloroption_selectitem": 57,
      "palletDialogcollectcoloroption": [{"color": "FF123456", "UserData": "1"}, {"color": "FF654321", "UserData": 1},
                                         {"color": "FFABCDEF", "UserData": "0"}],
      "palletDialogcollectcoloroption_selectitem": 3}})",
                                             &doc));
  const ColorOptions o = ColorOptionFile::FromJson(doc);
  EXPECT_TRUE(o.hasInfo);
  EXPECT_EQ(o.presets[0], 0xFFFF0000u);
  EXPECT_FALSE(o.presets[1]);
  EXPECT_FALSE(o.presets[2]);
  EXPECT_EQ(o.presets[3], 0xFF0000FFu);
  EXPECT_FALSE(o.presetSelected);  // out of range
  ASSERT_TRUE(o.collected[0]);
  // A slot counts as filled only when its UserData is the text "1". The number 1 and the text "0"
  // still give a slot, but an unfilled one.
  EXPECT_TRUE(o.collected[0]->IsFilled());
  ASSERT_TRUE(o.collected[1]);
  EXPECT_FALSE(o.collected[1]->IsFilled());  // a number is no user-data text
  EXPECT_FALSE(o.collected[2]->IsFilled());
  EXPECT_TRUE(o.hasCollectedSelected);
  // A root that is a number rather than an object is expected to give no info at all.
  EXPECT_FALSE(ColorOptionFile::FromJson(Json::Value(7)).hasInfo);
}

class ColorSelectWndTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Registered once for the whole suite, so the skin's CColorPaletteUI tag can be built in every
    // test.
    ui::ControlFactory::Instance().RegistControl("CColorPaletteUI", [] { return new controls::CColorPaletteUI(); });
  }
  void SetUp() override {
    auto& rm = ui::ResourceManager::Instance();
    rm.SetResourcePath(QString(CORVANE_SOURCE_DIR) + "/skin/");
    ASSERT_TRUE(rm.LoadResource("res.xml"));
    ASSERT_TRUE(rm.LoadLanguage("lan_en.xml"));
    // Each test gets a fresh temporary user folder, so a colour file written by one test is never
    // read by the next. The defaults come from the source tree.
    m_user = (m_dir.path() + "/user/").toStdString();
    QDir().mkpath(QString::fromStdString(m_user));
    m_defaults = std::string(CORVANE_SOURCE_DIR) + "/DefaultData/";
  }
  void TearDown() override { CloseWnd(); }
  void OpenWnd(uint32_t colour) {
    m_wnd = new CColorSelectWnd();
    m_wnd->SetFolders(m_user, m_defaults);
    // SetColor runs before Create and again after it, so the edits and palette built by Create
    // also show the start colour.
    m_wnd->SetColor(colour);
    QString why;
    ASSERT_TRUE(m_wnd->Create(nullptr, "PalletDialog", &why)) << why.toStdString();
    m_wnd->SetColor(colour);
    m_wnd->show();
  }
  void CloseWnd() {
    if (m_wnd) m_wnd->Close(0);
    // Sends the posted DeferredDelete events so any window the close scheduled for deletion is
    // freed now. m_wnd is a QPointer, so after that it reads null and the later TearDown call
    // skips Close.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  QString Edit(const char* name) { return m_wnd->FindControl<QLineEdit>(name)->text(); }
  void Type(const char* name, const QString& text) {
    auto* e = m_wnd->FindControl<QLineEdit>(name);
    e->setText(text);
    // Setting the text alone is not enough. The tests expect the window to clamp and apply the
    // value once it gets the kill-focus notify, as when the user leaves the edit.
    ui::SendNotify(e, ui::notify::kKillFocus);
  }
  QAbstractButton* Button(const QString& name) { return m_wnd->FindControl<QAbstractButton>(name); }
  std::string UserFile() { return m_user + ColorOptionFile::kFileName; }

  QTemporaryDir m_dir;
  std::string m_user, m_defaults;
  QPointer<CColorSelectWnd> m_wnd;
};

TEST_F(ColorSelectWndTest, ShowsTheStartColourInEditsAndPalette) {
  OpenWnd(0xFF102030);
  // 0xFF102030 splits into red 0x10 = 16, green 0x20 = 32 and blue 0x30 = 48. The alpha byte has
  // no edit.
  EXPECT_EQ(Edit("color_edit_r"), "16");
  EXPECT_EQ(Edit("color_edit_g"), "32");
  EXPECT_EQ(Edit("color_edit_b"), "48");
  EXPECT_EQ(m_wnd->FindControl<controls::CColorPaletteUI>("Pallet")->GetSelectColor(), 0xFF102030u);
  // The default copy was written to the user's folder.
  EXPECT_TRUE(QFile::exists(QString::fromStdString(UserFile())));
}

TEST_F(ColorSelectWndTest, EditsAreHeldToByteRangeAndEmptyMeansZero) {
  OpenWnd(0xFF102030);
  // 300 is above a byte, so the edit is cut to 255 and green becomes 0xFF: 0xFF102030 turns into
  // 0xFF10FF30.
  Type("color_edit_g", "300");
  EXPECT_EQ(Edit("color_edit_g"), "255");
  EXPECT_EQ(m_wnd->GetColor(), 0xFF10FF30u);
  // Empty text reads as zero, so blue drops from 0x30 to 0x00.
  Type("color_edit_b", "");
  EXPECT_EQ(Edit("color_edit_b"), "0");
  EXPECT_EQ(m_wnd->GetColor(), 0xFF10FF00u);
  // Letters never get in.
  auto* r = m_wnd->FindControl<QLineEdit>("color_edit_r");
  r->clear();
  // keyClicks goes through the edit's own key handling, unlike setText, so the letters are refused
  // and only the 7 stays.
  QTest::keyClicks(r, "a7b");
  EXPECT_EQ(r->text(), "7");
}

TEST_F(ColorSelectWndTest, OkHandsBackTheSwatchAndLaterClosesWithZero) {
  OpenWnd(0xFF102030);
  Type("color_edit_r", "200");
  // The click is queued on a zero-delay timer because ShowModal does not return until the window
  // ends. The click runs once the modal loop processes events.
  QTimer::singleShot(0, [this] { Button("okbtn")->click(); });
  EXPECT_EQ(m_wnd->ShowModal(), CColorSelectWnd::kResultChosen);
  // Red 200 is 0xC8, so the chosen colour is 0xFFC82030.
  EXPECT_EQ(m_wnd->GetColor(), 0xFFC82030u);
  CloseWnd();
  OpenWnd(0xFF102030);
  QTimer::singleShot(0, [this] { Button("laterbtn")->click(); });
  EXPECT_EQ(m_wnd->ShowModal(), CColorSelectWnd::kResultClosed);
}

TEST_F(ColorSelectWndTest, PresetGivesItsColour) {
  OpenWnd(0xFF000000);
  Button("color_option_8")->click();  // blue in the layout
  EXPECT_EQ(m_wnd->GetColor(), 0xFF0000FFu);
  EXPECT_EQ(Edit("color_edit_b"), "255");
  // The chosen preset index is already in the user file right after the click, with the window
  // still open.
  const ColorOptions o = ColorOptionFile::FromJson(profiles::CJsonFile().ReadJson(UserFile()));
  EXPECT_EQ(o.presetSelected, 8);
}

TEST_F(ColorSelectWndTest, EmptySlotFilledFromThePaletteIsKeptAndComesBackUnselected) {
  OpenWnd(0xFF000000);
  // Clicking the empty slot selects it, so the next palette colour fills it. The kColorChanged
  // notify plays the palette reporting its new colour.
  Button("collect_color_option_5")->click();
  auto* palette = m_wnd->FindControl<controls::CColorPaletteUI>("Pallet");
  palette->SetSelectColor(0xFF00FF00);
  ui::SendNotify(palette, ui::notify::kColorChanged);
  // A userdata of "1" marks the slot as filled on the button. The saved entry read back below
  // carries the same mark as IsFilled.
  EXPECT_EQ(Button("collect_color_option_5")->property("userdata").toString(), "1");
  const ColorOptions o = ColorOptionFile::FromJson(profiles::CJsonFile().ReadJson(UserFile()));
  ASSERT_TRUE(o.collected[5]);
  EXPECT_TRUE(o.collected[5]->IsFilled());
  EXPECT_EQ(o.collected[5]->colour, 0xFF00FF00u);
  CloseWnd();

  OpenWnd(0xFF000000);
  // The reopened window paints slot 5 from the saved file. No slot starts selected, so the red set
  // next must leave slot 5 green and slot 0 unmarked.
  EXPECT_EQ(CColorSelectWnd::BkColor(Button("collect_color_option_5")), 0xFF00FF00u);
  // No slot is selected: a new palette colour fills nothing.
  palette = m_wnd->FindControl<controls::CColorPaletteUI>("Pallet");
  palette->SetSelectColor(0xFFFF0000);
  ui::SendNotify(palette, ui::notify::kColorChanged);
  EXPECT_EQ(CColorSelectWnd::BkColor(Button("collect_color_option_5")), 0xFF00FF00u);
  EXPECT_EQ(Button("collect_color_option_0")->property("userdata").toString(), "");
}

TEST_F(ColorSelectWndTest, SlotNotMarkedFilledComesBackWhiteAndACorruptFileIsKeptAside) {
  // A UserData of "x" is not the filled mark, so the saved colour FF123456 is ignored and the slot
  // is expected to show white.
  profiles::CJsonFile::WriteFileAtomically(
      UserFile(), R"({"coloroptioninfo": {"palletDialogcollectcoloroption": [{"color": "FF123456", "UserData": "x"}]}})");
  OpenWnd(0xFF000000);
  EXPECT_EQ(CColorSelectWnd::BkColor(Button("collect_color_option_0")), 0xFFFFFFFFu);
  CloseWnd();
  // An unparsable file is expected to be moved aside to the same name plus ".bad", with its bytes
  // intact.
  profiles::CJsonFile::WriteFileAtomically(UserFile(), "{ broken");
  OpenWnd(0xFF000000);
  QFile bad(QString::fromStdString(UserFile() + ".bad"));
  ASSERT_TRUE(bad.open(QIODevice::ReadOnly));
  EXPECT_EQ(bad.readAll(), "{ broken");
  // The default copy took its place.
  EXPECT_TRUE(ColorOptionFile::FromJson(profiles::CJsonFile().ReadJson(UserFile())).hasInfo);
}

TEST_F(ColorSelectWndTest, AnswerHookStandsInForTheUser) {
  // With a hook set, Pick takes the hook's answer and colour instead of asking the user.
  // kResultChosen compares equal to 1, and the hook's colour lands in the caller's variable. The
  // hook is static, so it is cleared at the end for later tests.
  CColorSelectWnd::SetAnswerHook([](uint32_t* c) {
    *c = 0xFF445566;
    return CColorSelectWnd::kResultChosen;
  });
  uint32_t colour = 0xFF000000;
  EXPECT_EQ(CColorSelectWnd::Pick(nullptr, 96, &colour), 1);
  EXPECT_EQ(colour, 0xFF445566u);
  CColorSelectWnd::SetAnswerHook({});
}

}  // namespace
