// The skin panel, its publisher and "main.ini".
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>

#include "ui/FileDialog.h"
#include "ui/ResourceManager.h"
#include "windows/CSkinFrame.h"
#include "windows/SkinBackground.h"
#include "windows/SkinSettings.h"

namespace {

using windows::SkinChangedParam;
using windows::SkinSettings;

// Records each broadcast payload in order.
struct Collector : windows::ReceiverImpl<SkinChangedParam> {
  std::vector<SkinChangedParam> seen;
  void Receive(const SkinChangedParam& p) override { seen.push_back(p); }
};

class SkinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& rm = ui::ResourceManager::Instance();
    rm.SetResourcePath(QString(CORVANE_SOURCE_DIR) + "/skin/");
    ASSERT_TRUE(rm.LoadResource("res.xml"));
    ASSERT_TRUE(rm.LoadLanguage("lan_en.xml"));
    // No receiver is removed in TearDown; the receivers test shows that a receiver leaves the
    // observer when it is destroyed, which here happens when the fixture ends.
    SkinSettings::Observer().AddReceiver(&m_collector);
  }
  void TearDown() override {
    // Clearing the hook stops a later test from getting this test's canned file-dialog answer.
    ui::FileDialog::SetAnswerHook({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // Writes raw bytes with no INI encoding, so the table can include binary garbage.
  void WriteIni(const QByteArray& text) {
    QFile f(Ini());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
  }
  QString Ini() const { return QDir(m_dir.path()).filePath("main.ini"); }
  // The key is "SECTION/KEY" in QSettings form; a missing key gives an empty string.
  QString IniValue(const char* key) const { return QSettings(Ini(), QSettings::IniFormat).value(key).toString(); }
  // Uses EXPECT rather than ASSERT because gtest's ASSERT macros need a function returning void.
  // The temporary folder is passed so that main.ini is written there.
  windows::CSkinFrame* OpenFrame() {
    auto* frame = new windows::CSkinFrame(nullptr, nullptr, m_dir.path());
    QString why;
    EXPECT_TRUE(frame->Create(nullptr, "skinframe", &why)) << why.toStdString();
    return frame;
  }
  // Sends "click" through the frame's paint manager, the same way a user click reaches the frame's
  // handler.
  void Click(windows::CSkinFrame* frame, QWidget* control) { frame->GetPaintManager().SendNotify(control, "click"); }

  QTemporaryDir m_dir;
  Collector m_collector;
};

// A null text means no main.ini is written at all; stored is the expected result, where "" means
// the file was rejected.
struct IniCase {
  const char* text;  // null: no file
  const char* stored;
};

class StoredPicture : public SkinTest, public ::testing::WithParamInterface<IniCase> {};

TEST_P(StoredPicture, OnlyAChosenPresetInsideTheSkinComesBack) {
  if (GetParam().text) WriteIni(GetParam().text);
  EXPECT_EQ(SkinSettings::ReadStoredPicture(m_dir.path()), QString(GetParam().stored));
}

// Cases are no file, empty, binary garbage, a chosen preset, FLAGS=0, a relative path leading
// upward, an absolute path, the skin folder itself and no IMAGE key. Only the chosen preset
// returns a path.
INSTANTIATE_TEST_SUITE_P(Table, StoredPicture,
                         ::testing::Values(IniCase{nullptr, ""}, IniCase{"", ""}, IniCase{"\x01\x02garbage[[[", ""},
                                           IniCase{"[SKINIMAGE]\nFLAGS=1\nIMAGE=image/skin/skin_preset_2.png\n",
                                                   "image/skin/skin_preset_2.png"},
                                           IniCase{"[SKINIMAGE]\nFLAGS=0\nIMAGE=image/skin/skin_preset_2.png\n", ""},
                                           IniCase{"[SKINIMAGE]\nFLAGS=1\nIMAGE=../../../etc/passwd\n", ""},
                                           IniCase{"[SKINIMAGE]\nFLAGS=1\nIMAGE=/etc/hostname\n", ""},
                                           IniCase{"[SKINIMAGE]\nFLAGS=1\nIMAGE=image/skin\n", ""},
                                           IniCase{"[SKINIMAGE]\nFLAGS=1\n", ""}));

// The second of the four presets is broadcast as a picture, stored with FLAGS=1 and read back. A
// colour click is broadcast but not stored. Reset broadcasts kDefaultPicture and sets FLAGS=0.
TEST_F(SkinTest, PresetIsPublishedAndRememberedColourOnlyPublished) {
  auto* frame = OpenFrame();
  const auto presets = frame->findChildren<QPushButton*>("skin_image_btn");
  ASSERT_EQ(presets.size(), 4);
  Click(frame, presets[1]);
  ASSERT_EQ(m_collector.seen.size(), 1u);
  EXPECT_FALSE(m_collector.seen[0].isColour);
  EXPECT_EQ(m_collector.seen[0].picture, "image/skin/skin_preset_1.png");
  EXPECT_EQ(IniValue("SKINIMAGE/FLAGS"), "1");
  EXPECT_EQ(SkinSettings::ReadStoredPicture(m_dir.path()), "image/skin/skin_preset_1.png");
  QPixmap picture;
  EXPECT_TRUE(SkinSettings::LoadPicture(m_collector.seen[0].picture, &picture));

  const auto colours = frame->findChildren<QPushButton*>("skin_color_btn");
  ASSERT_GE(colours.size(), 2);
  Click(frame, colours[0]);
  ASSERT_EQ(m_collector.seen.size(), 2u);
  EXPECT_TRUE(m_collector.seen[1].isColour);
  // The colour travels as a packed ARGB value, so it is turned back into a QColor for comparison.
  EXPECT_EQ(QColor::fromRgba(m_collector.seen[1].colour), QColor("#ff4d5e"));
  // A colour is not remembered: the preset comes back after a restart.
  EXPECT_EQ(SkinSettings::ReadStoredPicture(m_dir.path()), "image/skin/skin_preset_1.png");

  Click(frame, frame->FindControl("skin_reset"));
  EXPECT_EQ(m_collector.seen.back().picture, SkinSettings::kDefaultPicture);
  EXPECT_EQ(IniValue("SKINIMAGE/FLAGS"), "0");
  EXPECT_EQ(SkinSettings::ReadStoredPicture(m_dir.path()), "");
  frame->Close(ui::IDCANCEL);
}

// The picture is 16×8 so that the later size check proves the chosen file is the one loaded.
TEST_F(SkinTest, CustomPictureIsAskedForAfterThePanelClosedAndNotRemembered) {
  QImage image(16, 8, QImage::Format_RGB32);
  image.fill(Qt::green);
  const QString chosen = QDir(m_dir.path()).filePath("mine.png");
  ASSERT_TRUE(image.save(chosen));
  // A QPointer lets the hook see whether the frame has already been deleted.
  QPointer<windows::CSkinFrame> frame = OpenFrame();
  bool panelGoneWhenAsked = false;
  ui::FileDialog::SetAnswerHook([&](const ui::FileDialog::Request&) {
    // The frame may be freed (null pointer) or only marked destroyed when the dialog is asked.
    panelGoneWhenAsked = !frame || frame->IsDestroyed();
    return chosen;
  });
  Click(frame, frame->FindControl("skin_Custom"));
  // Nothing is broadcast right after the click; the dialog runs from the event loop, so the answer
  // arrives only after processEvents.
  EXPECT_TRUE(m_collector.seen.empty());
  QCoreApplication::processEvents();
  EXPECT_TRUE(panelGoneWhenAsked);
  ASSERT_EQ(m_collector.seen.size(), 1u);
  EXPECT_EQ(m_collector.seen[0].picture, chosen);
  QPixmap picture;
  EXPECT_TRUE(SkinSettings::LoadPicture(chosen, &picture));
  EXPECT_EQ(picture.size(), QSize(16, 8));
  // A custom picture is broadcast but not written to main.ini.
  EXPECT_FALSE(QFile::exists(Ini()));
  // Another absolute path than the chosen one is refused.
  QString why;
  EXPECT_FALSE(SkinSettings::LoadPicture("/etc/hostname", &picture, &why));
  EXPECT_FALSE(why.isEmpty());
}

TEST_F(SkinTest, CancelledDialogChangesNothing) {
  auto* frame = OpenFrame();
  // An empty string stands for a cancelled dialog, and nothing may be broadcast for it.
  ui::FileDialog::SetAnswerHook([](const ui::FileDialog::Request&) { return QString(); });
  Click(frame, frame->FindControl("skin_Custom"));
  QCoreApplication::processEvents();
  EXPECT_TRUE(m_collector.seen.empty());
}

TEST_F(SkinTest, ReceiversAreCalledInOrderAndLeaveWhenDestroyed) {
  std::vector<int> order;
  struct Tagged : windows::ReceiverImpl<SkinChangedParam> {
    std::vector<int>* order;
    int tag;
    void Receive(const SkinChangedParam&) override { order->push_back(tag); }
  };
  auto second = std::make_unique<Tagged>();
  second->order = &order;
  second->tag = 2;
  SkinSettings::Observer().AddReceiver(second.get());
  // A default-constructed payload reaches both the fixture's collector and the tagged receiver.
  SkinSettings::Observer().Broadcast({});
  EXPECT_EQ(m_collector.seen.size(), 1u);
  EXPECT_EQ(order, std::vector<int>{2});
  const std::size_t before = SkinSettings::Observer().Count();
  // Destroying the receiver lowers Count by one without any removal call. The next broadcast
  // reaches only the collector and no freed object.
  second.reset();
  EXPECT_EQ(SkinSettings::Observer().Count(), before - 1);
  SkinSettings::Observer().Broadcast({});
  EXPECT_EQ(m_collector.seen.size(), 2u);
}

TEST(SkinFramePlacement, RightEdgeOnTheButtonsRightEdgeTopOnItsBottom) {
  // The button's right edge is 900+30=930, so x is 930−292=638; the top is the button's bottom,
  // 10+28=38.
  EXPECT_EQ(windows::CSkinFrame::PopupPosition(QRect(900, 10, 30, 28), QSize(292, 282)), QPoint(638, 38));
}

}  // namespace

namespace {

// The skin paints over the widget's themed background and under its children.
TEST(SkinBackgroundPaint, ColourAndPictureGoBetweenBackgroundAndChildren) {
  QWidget root;
  root.setObjectName("root");
  root.setStyleSheet("QWidget#root { background: #102030; }");
  root.resize(100, 60);
  auto* child = new QWidget(&root);
  child->setStyleSheet("background: #ffffff;");
  child->setGeometry(0, 0, 10, 10);
  // The SkinBackground is attached to root only; the child keeps its own white style sheet.
  windows::SkinBackground skin(&root);
  // Renders the whole widget tree each time, so every check sees the current skin state.
  const auto pixel = [&root](int x, int y) {
    QImage image(root.size(), QImage::Format_RGB32);
    root.render(&image);
    return QColor(image.pixel(x, y));
  };
  EXPECT_EQ(pixel(50, 30), QColor("#102030"));
  skin.SetColour(QColor("#ff4d5e"));
  EXPECT_EQ(pixel(50, 30), QColor("#ff4d5e"));
  // The child at (5,5) stays white: the skin colour is painted under children.
  EXPECT_EQ(pixel(5, 5), QColor("#ffffff"));
  QPixmap green(20, 20);
  green.fill(QColor("#00ff00"));
  skin.SetPicture(green);
  EXPECT_EQ(pixel(50, 30), QColor("#00ff00"));
  // Clear brings back the style-sheet background.
  skin.Clear();
  EXPECT_EQ(pixel(50, 30), QColor("#102030"));
}

}  // namespace
