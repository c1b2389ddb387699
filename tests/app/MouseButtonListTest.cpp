// The mouse's button list and its picture choose the same button: a row
// opens the assignment editor for its button, as a click on the picture does.
#include <QListWidget>

#include "EmulatedWindow.h"
#include "devices/CQuorantMouseDevice.h"

namespace {

class MouseButtonList : public apptest::EmulatedWindow {
 protected:
  devices::CQuorantMouseDevice* Mouse() const {
    for (device::CDeviceOptionUI* item : m_wnd->ListItems())
      if (auto* m = qobject_cast<devices::CQuorantMouseDevice*>(item->GetDevice()); m && item->IsItemVisible())
        return m;
    return nullptr;
  }
  QWidget* MouseControl(const char* name) const {
    return ui::PaintManager::FindSubControlByName(Mouse(), QString::fromLatin1(name));
  }
  void SelectMouse() {
    m_emulator->Plug(emu::Port::MouseCable);
    ASSERT_TRUE(WaitFor([this] { return Mouse() != nullptr; }, 10000)) << m_wnd->StateReport().toStdString();
    for (device::CDeviceOptionUI* item : m_wnd->ListItems())
      if (item->GetDevice() == Mouse())
        if (auto* b = qobject_cast<QAbstractButton*>(ui::PaintManager::FindSubControlByName(item, "device_select")))
          b->click();
    ASSERT_TRUE(WaitFor([this] { return m_wnd->SelectedDevice() == Mouse(); }));
    auto* tab = qobject_cast<QAbstractButton*>(MouseControl("mouse_device_seting_option_2"));
    ASSERT_NE(tab, nullptr);
    tab->click();
  }
};

TEST_F(MouseButtonList, ARowChoosesItsButtonAndAPictureClickMarksItsRow) {
  SelectMouse();
  auto* list = qobject_cast<QListWidget*>(MouseControl("device_setkeyinfo_list"));
  ASSERT_NE(list, nullptr);
  // The rows come with the button table the mouse is asked for.
  ASSERT_TRUE(WaitFor([list] { return list->count() == devices::CQuorantMouseDevice::kKeys; }));
  QWidget* editorPlace = MouseControl("device_key_function_switch");
  ASSERT_NE(editorPlace, nullptr);
  // No editor until a button is chosen.
  EXPECT_TRUE(editorPlace->isHidden());

  emit list->itemClicked(list->item(4));
  EXPECT_EQ(Mouse()->GetSelectedKey(), 4);
  EXPECT_FALSE(editorPlace->isHidden());

  auto* picture = qobject_cast<QAbstractButton*>(MouseControl("key_7"));
  ASSERT_NE(picture, nullptr);
  picture->click();
  EXPECT_EQ(Mouse()->GetSelectedKey(), 7);
  EXPECT_EQ(list->currentRow(), 7);
}

}  // namespace
