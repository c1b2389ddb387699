// The lighting editor built from its shipped layout, driven by control name.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QComboBox>
#include <QCoreApplication>
#include <QLayout>
#include <QScrollArea>
#include <QLineEdit>
#include <QStackedWidget>
#include <memory>

#include "device/LightEditorProperties.h"
#include "editors/CLightControlUI.h"
#include "ui/ControlFactory.h"
#include "ui/DialogBuilder.h"
#include "ui/ResourceManager.h"

namespace {

using editors::CLightControlUI;

// Loads the skin, registers the editor control, builds the shipped lighting layout and keeps its
// root. Registration must come before the build, or the root is not a CLightControlUI and the cast
// check stops the test. It then fills 31 enabled modes (mode_0..mode_30) for device kind 1.
class LightControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& res = ui::ResourceManager::Instance();
    res.SetResourcePath(QStringLiteral(CORVANE_SOURCE_DIR "/skin"));
    ASSERT_TRUE(res.LoadResource(QStringLiteral("res.xml")));
    ui::ControlFactory::Instance().RegistControl(QStringLiteral("CLightControlUI"),
                                                 [] { return static_cast<QWidget*>(new CLightControlUI()); });
    ui::DialogBuilder builder;
    QString why;
    root.reset(builder.Create(QString::fromLatin1(device::light_editor::kLayoutFile), nullptr, &why));
    editor = qobject_cast<CLightControlUI*>(root.get());
    ASSERT_NE(editor, nullptr) << why.toStdString();
    editor->SetDeviceKind(1);
    QStringList names;
    for (int i = 0; i < 31; ++i) names << QStringLiteral("mode_%1").arg(i);
    editor->FillModes(names, std::vector<bool>(31, true), 5, 5);
    root->show();
  }
  // A missing control fails the test without stopping it, and null is returned.
  template <typename T>
  T* Get(const char* name) {
    T* w = root->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }
  // isVisibleTo the root checks the widget's own hidden state and that of its parents up to the
  // root.
  bool Shown(const char* name) { return Get<QWidget>(name)->isVisibleTo(root.get()); }
  bool Enabled(const char* name) { return Get<QWidget>(name)->isEnabled(); }

  // root owns the built tree; editor points at the same object and owns nothing.
  std::unique_ptr<QWidget> root;
  CLightControlUI* editor = nullptr;
};

// Only digits count: "12a" gives 12, "-5" drops its sign to give 5, and " 7 " gives 7. Text
// without digits gives 0, and values that overflow give 255.
TEST(LightControlParse, ColourTextsAreDigitsClampedTo255) {
  const std::pair<const char*, int> cases[] = {
      {"300", 255}, {"", 0},   {"0", 0}, {"255", 255}, {"12a", 12}, {"-5", 5}, {"99999999999999", 255},
      {" 7 ", 7},   {"abc", 0}};
  for (auto [text, value] : cases)
    EXPECT_EQ(CLightControlUI::ParseColourText(QString::fromLatin1(text)), value) << text;
}

// Fx 1 shows as direction 1. The palette colour is opaque 0xFF followed by red 10 (0x0A), green 20
// (0x14) and blue 30 (0x1E).
TEST_F(LightControlTest, ShowLightInfoFillsEveryControl) {
  device::LightInfo info;
  info.SelectItem = 9;
  info.Light = 3;
  info.Speed = 2;
  info.Fx = 1;
  info.MultiColor = 1;
  info.Red = 10;
  info.Green = 20;
  info.Blue = 30;
  editor->ShowLightInfo(info);
  EXPECT_EQ(editor->GetMode(), 9);
  EXPECT_EQ(editor->GetBrightness(), 3);
  EXPECT_EQ(editor->GetSpeed(), 2);
  EXPECT_EQ(editor->GetDirection(), 1);
  EXPECT_TRUE(editor->GetMultiColor());
  EXPECT_EQ(editor->GetRgbText('G'), QStringLiteral("20"));
  EXPECT_EQ(editor->GetPaletteColor(), 0xFF0A141Eu);
  info.Fx = 0;
  editor->ShowLightInfo(info);
  EXPECT_EQ(editor->GetDirection(), 0);
}

// The raw bytes of a LightInfo, set as the layout's property, reach the editor's controls. A list
// shorter than the record leaves mode 17 in place.
TEST_F(LightControlTest, TheRecordReachesTheEditorThroughTheDeviceProperties) {
  device::LightInfo info;
  info.SelectItem = 17;
  info.Light = 4;
  const auto* raw = reinterpret_cast<const uint8_t*>(&info);
  QVariantList bytes;
  for (size_t i = 0; i < sizeof info; ++i) bytes << raw[i];
  root->setProperty(device::light_editor::kLightInfo, bytes);
  EXPECT_EQ(editor->GetMode(), 17);
  EXPECT_EQ(editor->GetBrightness(), 4);
  root->setProperty(device::light_editor::kLightInfo, QVariantList{1, 2});  // short: ignored
  EXPECT_EQ(editor->GetMode(), 17);
}

// Preset mode 17 swaps the speed row for the ZZCC choice; mode 2 swaps them back.
TEST_F(LightControlTest, PresetModeHidesSpeedAndShowsTheZzccChoice) {
  editor->SelectMode(17);
  EXPECT_FALSE(Shown("deng_speed_layout"));
  EXPECT_TRUE(Shown("light_combo_ZZCCmodeSelectLayout"));
  editor->SelectMode(2);
  EXPECT_TRUE(Shown("deng_speed_layout"));
  EXPECT_FALSE(Shown("light_combo_ZZCCmodeSelectLayout"));
}

// Mode 28 lies beyond the mode table, so every settings panel is disabled. The effect list stays
// enabled so another mode can be picked.
TEST_F(LightControlTest, ModeOutsideTheTableDisablesEverySettingPanel) {
  editor->SelectMode(28);
  for (const char* name : {"deng_color_layout", "colorpallet_layout", "deng_fx_layout", "deng_light_layout",
                           "deng_speed_layout", "deng_7color_check"})
    EXPECT_FALSE(Enabled(name)) << name;
  EXPECT_TRUE(Enabled("lighteffect_layout"));
}

// Music mode 21 turns the colour stack to page 1. The stack's minimum height follows the current
// page, and its width still follows its widest page.
TEST_F(LightControlTest, MusicModeTurnsToTheMusicColourPage) {
  auto* tabs = Get<QStackedWidget>("light_color_tablayout");
  editor->SelectMode(21);
  EXPECT_EQ(tabs->currentIndex(), 1);
  EXPECT_TRUE(Shown("light_combo_AudiomodeSelectLayout"));
  // The stack is as tall as the page it shows (the taller music page spread the colour rows apart),
  // and as wide as its widest page.
  const int musicHeight = tabs->widget(1)->minimumSizeHint().height();
  EXPECT_EQ(tabs->minimumSizeHint().height(), musicHeight);
  editor->SelectMode(1);
  EXPECT_EQ(tabs->currentIndex(), 0);
  const int colourHeight = tabs->widget(0)->minimumSizeHint().height();
  ASSERT_LT(colourHeight, musicHeight);
  EXPECT_EQ(tabs->minimumSizeHint().height(), colourHeight);
  EXPECT_GE(tabs->minimumSizeHint().width(), tabs->widget(1)->minimumSizeHint().width());
}

// Same mode needs both the permission and a shared type for the mode; mode 5 has none.
TEST_F(LightControlTest, SameModeShowsOnlyWhenAllowedAndTheModeHasAType) {
  editor->SelectMode(1);
  EXPECT_FALSE(Shown("deng_same_mode")) << "one device connected";
  editor->SetSameModeAllowed(true);
  EXPECT_TRUE(Shown("deng_same_mode"));
  editor->SelectMode(5);
  EXPECT_FALSE(Shown("deng_same_mode")) << "twinkle has no shared type";
}

// The left direction box takes its text from the resource text the mode names.
TEST_F(LightControlTest, DirectionTextsFollowTheMode) {
  editor->SelectMode(18);
  const QString outside = ui::ResourceManager::Instance().GetText(QStringLiteral("light_set_outside_to_inside_text"));
  EXPECT_EQ(Get<QAbstractButton>("deng_FXL_check")->text(), outside);
}

// Colour type 1 shows the foreground in the edits, and 0 shows the background and disables the
// seven-colour box. Reading back clamps G from 999 to 255, and the background bytes are kept.
TEST_F(LightControlTest, AudioRecordShowsTheChosenColourAndReadsBackTheEdits) {
  CLightControlUI::Audio a;
  a.mode = 2;
  a.bk[0] = 1;
  a.fg[0] = 200;
  a.fg[1] = 100;
  a.fg[2] = 50;
  a.sevenColour = 1;
  a.colourType = 1;
  ASSERT_TRUE(editor->ShowAudioLightInfo(a.ToInfo()));
  EXPECT_EQ(Get<QLineEdit>("deng_audioedit_R")->text(), QStringLiteral("200"));
  EXPECT_TRUE(Get<QAbstractButton>("deng_7audiocolor_check")->isChecked());
  Get<QLineEdit>("deng_audioedit_G")->setText(QStringLiteral("999"));
  const auto read = editor->GetAudioLightInfo();
  ASSERT_TRUE(read);
  const CLightControlUI::Audio back = CLightControlUI::Audio::From(*read);
  EXPECT_EQ(back.mode, 2);
  EXPECT_EQ(back.fg[1], 255);
  EXPECT_EQ(back.bk[0], 1) << "the background is kept";
  // The background chosen: the seven-colour box is disabled.
  a.colourType = 0;
  ASSERT_TRUE(editor->ShowAudioLightInfo(a.ToInfo()));
  EXPECT_EQ(Get<QLineEdit>("deng_audioedit_R")->text(), QStringLiteral("1"));
  EXPECT_FALSE(Enabled("deng_7audiocolor_check"));
}

// With one colour edit deleted, reading and showing the audio record both fail.
TEST_F(LightControlTest, AudioOperationsStopWhenAControlIsMissing) {
  delete Get<QLineEdit>("deng_audioedit_B");
  EXPECT_FALSE(editor->GetAudioLightInfo());
  EXPECT_FALSE(editor->ShowAudioLightInfo({}));
}

// Preset 0 reads opaque red from its button; an index with no button gives 0.
TEST_F(LightControlTest, PresetColoursComeFromTheButtons) {
  EXPECT_EQ(editor->GetPresetColor(0), 0xFFFF0000u);
  EXPECT_EQ(editor->GetPresetColor(99), 0u);
}

}  // namespace

namespace {

// A host narrower than the wide rows folds them, so nothing is cut; the room coming back unfolds them.
// The host is a scroll area as on the device pages: it keeps the editor at least as wide as it asks.
TEST_F(LightControlTest, ANarrowHostFoldsTheWideRowsAndAWideOneUnfoldsThem) {
  // Mode 1 is set first, so the colour row and both sliders are shown before the fold is measured.
  // The root is hidden before the scroll area takes it as its widget.
  editor->SelectMode(1);
  editor->UpdateLayout(1, 1);
  QScrollArea host;
  host.setWidgetResizable(true);
  host.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  root->hide();
  host.setWidget(root.get());  // taken back before the end, so the fixture still owns it
  host.resize(1000, 500);
  host.show();
  // Lets the first layout settle, so the preset's place in its row is measured unfolded.
  QCoreApplication::processEvents();
  auto* preset = Get<QWidget>("color_option_3");
  QWidget* colourRow = Get<QWidget>("deng_color_layout");
  ASSERT_EQ(preset->parentWidget(), colourRow);
  const int placeInRow = colourRow->layout()->indexOf(preset);
  // The unfolded editor must be wider than 460, or the 440 host would not force a fold.
  ASSERT_GT(editor->minimumSizeHint().width(), 460);
  // Y positions are mapped into the editor, so widgets under different parents can be compared.
  auto y = [this](const char* name) { return Get<QWidget>(name)->mapTo(editor, QPoint()).y(); };

  host.resize(440, 500);
  // The fold asks for a new layout, which the scroll area then applies.
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  EXPECT_LE(editor->width(), host.viewport()->width()) << "folded, the editor fits its host";
  EXPECT_NE(preset->parentWidget(), colourRow);
  EXPECT_TRUE(preset->isVisibleTo(editor));
  // Folded, the preset buttons sit under the colour edits and the speed slider under the
  // brightness slider.
  EXPECT_GT(y("color_option_3"), y("deng_edit_R"));
  EXPECT_GT(y("deng_speed_slider"), y("deng_light_slider"));
  // The custom colour buttons' row is hidden in this mode, and so are the buttons moved under it.
  EXPECT_FALSE(Get<QWidget>("lightcustom_layout")->isVisibleTo(editor));
  EXPECT_FALSE(Get<QWidget>("custom_bright_color_btn")->isVisibleTo(editor));

  host.resize(1000, 500);
  QCoreApplication::processEvents();
  // Unfolding puts the preset back in the same row and at the same index, and the two sliders
  // share a line again.
  EXPECT_EQ(preset->parentWidget(), colourRow);
  EXPECT_EQ(colourRow->layout()->indexOf(preset), placeInRow);
  EXPECT_EQ(y("deng_speed_slider"), y("deng_light_slider"));
  // The scroll area would delete its widget when destroyed, and the fixture's unique_ptr would
  // then delete it again.
  host.takeWidget();
}

}  // namespace
