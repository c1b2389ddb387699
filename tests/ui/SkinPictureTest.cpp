// Which picture names a layout or a settings file may use, and the size cap.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "ui/ResourceManager.h"
#include "ui/SkinPicture.h"

namespace {

class SkinPictureTest : public ::testing::Test {
 protected:
  // Builds a temporary skin with a picture, a picture outside the skin, links pointing inside and
  // outside, and a text file named .png. TearDown puts back the resource path saved here.
  void SetUp() override {
    ASSERT_TRUE(m_dir.isValid());
    QDir root(m_dir.path());
    root.mkpath("skin/common");
    m_skin = root.filePath("skin") + "/";
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(m_skin + "common/ok.png"));
    ASSERT_TRUE(image.save(root.filePath("outside.png")));
    QFile::link(root.filePath("outside.png"), m_skin + "common/link_out.png");
    QFile::link(m_skin + "common/ok.png", m_skin + "common/link_in.png");
    QFile text(m_skin + "common/text.png");
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    m_oldSkin = ui::ResourceManager::Instance().GetResourcePath();
    ui::ResourceManager::Instance().SetResourcePath(m_skin);
  }
  void TearDown() override { ui::ResourceManager::Instance().SetResourcePath(m_oldSkin); }

  QTemporaryDir m_dir;
  QString m_skin;
  QString m_oldSkin;
};

TEST_F(SkinPictureTest, OnlyRegularFilesInsideTheSkinResolve) {
  const QString ok = QFileInfo(m_skin + "common/ok.png").canonicalFilePath();
  const std::pair<const char*, bool> cases[] = {{"common/ok.png", true},
                                                {"common\\ok.png", true},
                                                {"common/link_in.png", true},
                                                {"../outside.png", false},
                                                {"common/../../outside.png", false},
                                                {"common/link_out.png", false},
                                                {"common", false},
                                                {"", false},
                                                {"common/missing.png", false},
                                                {"C:\\skin\\ok.png", false},
                                                {"file='common/ok.png'", false}};
  // A name resolves only if it is relative and names a regular file that stays inside the skin
  // once links and .. are followed. Backslashes are accepted as separators.
  for (const auto& [name, resolves] : cases) {
    const QString path = ui::SkinPicture::ResolveInSkin(name);
    EXPECT_EQ(!path.isEmpty(), resolves) << name;
  }
  // The result is the canonical path of the file.
  EXPECT_EQ(ui::SkinPicture::ResolveInSkin("common/ok.png"), ok);
  // Absolute names are refused even when they point inside the skin.
  EXPECT_TRUE(ui::SkinPicture::ResolveInSkin(m_skin + "common/ok.png").isEmpty());  // absolute
}

TEST_F(SkinPictureTest, NonPicturesAndHugePicturesAreRefusedWithAReason) {
  QPixmap pixmap;
  QString why;
  EXPECT_TRUE(ui::SkinPicture::Load(m_skin + "common/ok.png", &pixmap, &why));
  EXPECT_EQ(pixmap.size(), QSize(4, 4));
  // A file that does not decode as a picture is refused with a reason.
  EXPECT_FALSE(ui::SkinPicture::Load(m_skin + "common/text.png", &pixmap, &why));
  EXPECT_FALSE(why.isEmpty());
  // Width 8193 is one over the cap. A one-bit image keeps the oversized file small.
  QImage wide(8193, 1, QImage::Format_Mono);
  wide.fill(0);
  ASSERT_TRUE(wide.save(m_skin + "common/wide.png"));
  why.clear();
  EXPECT_FALSE(ui::SkinPicture::Load(m_skin + "common/wide.png", &pixmap, &why));
  EXPECT_TRUE(why.contains("8192"));
  // FromSkin gives a null pixmap when loading is refused.
  EXPECT_TRUE(ui::SkinPicture::FromSkin("common/wide.png").isNull());
}

}  // namespace
