// The page-control table: every device page's root tag creates its device
// object, whatever the letter case.
#include <gtest/gtest.h>

#include <QWidget>
#include <memory>

#include "app/PageControls.h"
#include "device/CQuorantUSBDevice.h"
#include "platform/Folders.h"
#include "ui/DialogBuilder.h"
#include "ui/ResourceManager.h"

namespace {

// A layout path under the skin folder and the class tag its root element must yield.
struct PageCase {
  const char* layout;
  const char* tag;
};

// The fixture is the builder's callback, so every tag the builder meets is passed to
// CreatePageControl.
class PageControls : public ::testing::TestWithParam<PageCase>, public ui::BuilderCallback {
 protected:
  QWidget* CreateControl(const QString& tag, QWidget* parent) override { return app::CreatePageControl(tag, parent); }
};

TEST_P(PageControls, TheLayoutRootIsTheDeviceObjectAndItsPageHasTheNamedContainers) {
  auto& rm = ui::ResourceManager::Instance();
  rm.SetResourcePath(QString::fromStdString(platform::Folders::SkinFolder()));
  ASSERT_TRUE(rm.LoadResource("res.xml"));
  ui::DialogBuilder builder(this);
  QString why;
  // The builder returns nullptr on failure and gives its reason through why.
  std::unique_ptr<QWidget> root(builder.Create(GetParam().layout, nullptr, &why));
  ASSERT_TRUE(root) << why.toStdString();
  auto* dev = qobject_cast<device::CQuorantUSBDevice*>(root.get());
  ASSERT_NE(dev, nullptr);
  // The root must be a device object whose class is the tag, with its select panel and both
  // function-switch containers found.
  EXPECT_EQ(dev->GetClass(), GetParam().tag);
  EXPECT_NE(dev->GetSelectPanel(), nullptr);
  EXPECT_NE(dev->GetFunctionSwitch(), nullptr);
  EXPECT_NE(dev->GetKeyFunctionSwitch(), nullptr);

  // The same tag in lower case must still create a device object.
  std::unique_ptr<QWidget> lower(app::CreatePageControl(QString(GetParam().tag).toLower(), nullptr));
  ASSERT_NE(qobject_cast<device::CQuorantUSBDevice*>(lower.get()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Pages, PageControls,
                         ::testing::Values(PageCase{"XML\\DeviceXml\\keyboarddevice.xml", "QuorantKeyboardDevice"},
                                           PageCase{"XML\\DeviceXml\\mousedevice.xml", "QuorantMouseDevice"},
                                           PageCase{"XML\\DeviceXml\\mousepaddevice.xml", "QuorantMousePadDevice"},
                                           PageCase{"XML\\DeviceXml\\hs6533device.xml", "QuorantHS6533Device"}),
                         [](const auto& info) { return std::string(info.param.tag); });

TEST(PageControlTags, UnknownTagsYieldNothingAndTheElementIsKnown) {
  // The element builds its content from the skin, which each test program finds itself.
  auto& rm = ui::ResourceManager::Instance();
  rm.SetResourcePath(QString::fromStdString(platform::Folders::SkinFolder()));
  ASSERT_TRUE(rm.LoadResource("res.xml"));
  EXPECT_EQ(app::CreatePageControl("QWidget", nullptr), nullptr);
  // A plain Qt class and the base device tag give nullptr; only tags listed in the table create
  // anything.
  EXPECT_EQ(app::CreatePageControl("QuorantUSBDevice", nullptr), nullptr);
  std::unique_ptr<QWidget> element(app::CreatePageControl("comboeditcontainerelement", nullptr));
  ASSERT_NE(element, nullptr);
  // Created from its lower-case tag, the element keeps the mixed-case class property and builds a
  // delay_edit child from the skin.
  EXPECT_EQ(element->property("class").toString(), "ComboEditContainerElement");
  EXPECT_NE(element->findChild<QWidget*>("delay_edit"), nullptr);
}

}  // namespace
