// Each device page shows and hides its own function tabs; several devices plugged
// at once must not reach into one another's pages (their tabs share names).
#include "EmulatedWindow.h"

namespace {

class DeviceTabs : public apptest::EmulatedWindow {
 protected:
  int OpenedItems() const {
    int n = 0;
    for (device::CDeviceOptionUI* item : m_wnd->ListItems()) n += item->GetDevice() && item->IsItemVisible() ? 1 : 0;
    return n;
  }
};

TEST_F(DeviceTabs, TheKeyboardKeepsItsTabsAndItsChoiceWhenTheOtherDevicesArrive) {
  Click("key_Op_tab");
  for (emu::Port port : {emu::Port::Headset, emu::Port::Mousepad, emu::Port::MouseReceiver}) m_emulator->Plug(port);
  ASSERT_TRUE(WaitFor([this] { return OpenedItems() == 4; }, 10000)) << m_wnd->StateReport().toStdString();
  QTest::qWait(200);
  for (const char* tab : {"deng_Op_tab", "key_Op_tab", "macro_Op_tab", "system_Op_tab", "screen_Op_tab"}) {
    QWidget* w = Control(tab);
    ASSERT_NE(w, nullptr) << tab;
    EXPECT_FALSE(w->isHidden()) << tab;
  }
  // The other pages choose their own first tab, not the keyboard's.
  EXPECT_TRUE(qobject_cast<QAbstractButton*>(Control("key_Op_tab"))->isChecked());
  EXPECT_FALSE(qobject_cast<QAbstractButton*>(Control("deng_Op_tab"))->isChecked());
}

}  // namespace
