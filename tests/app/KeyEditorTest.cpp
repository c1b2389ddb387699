// The key assignment editor on the keyboard page, driven by control names.
#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>

#include "EmulatedWindow.h"
#include "editors/CKeySetControlUI.h"
#include "editors/KeyTables.h"

namespace {

using profiles::KeyCode;

// Fixture for the key assignment editor: every test starts on the keyboard page's key tab, with
// the emulated keyboard ready.
class KeyEditor : public apptest::EmulatedWindow {
 protected:
  void SetUp() override {
    EmulatedWindow::SetUp();
    // If the base SetUp failed an assertion, the window or the keyboard may be missing, so
    // clicking the tab is skipped.
    if (HasFatalFailure()) return;
    Click("key_Op_tab");
  }
  void Pick(int key) {
    // Key buttons are named key_ followed by the key number. Pick(30) clicks key_30 and remembers
    // 30 for Current.
    Click(QStringLiteral("key_%1").arg(key).toLatin1().constData());
    m_key = key;
  }
  // Reads the assignment that the device object holds for the picked key and unpacks it. The
  // fallback code is read but not used.
  KeyCode Current() const {
    uint32_t current = 0, fallback = 0;
    EXPECT_TRUE(Keyboard()->GetKeyAssignment(m_key, &current, &fallback));
    return KeyCode::FromPacked(current);
  }
  // Whether the keyboard's key table holds the code at some key's place.
  bool KeysHold(KeyCode code) const {
    // The emulated key table is read as three-byte entries of type, param1 and param2. The bound
    // at + 2 < size skips a trailing partial entry.
    const auto keys = m_emulator->Memory(emu::Device::Keyboard, "keys");
    for (size_t at = 0; at + 2 < keys.size(); at += 3)
      if (keys[at] == code.type && keys[at + 1] == code.param1 && keys[at + 2] == code.param2) return true;
    return false;
  }
  editors::CKeySetControlUI* Editor() const {
    return qobject_cast<editors::CKeySetControlUI*>(Control("KeySetControlItem"));
  }
  int m_key = 0;
};

TEST_F(KeyEditor, AMediaChoiceIsStoredAndSentToTheKeyboard) {
  Pick(30);
  ASSERT_TRUE(Editor()->isVisible());
  const KeyCode before = Current();
  // Opening the category alone changes nothing.
  Choose("keyset_function_combo", 6);  // media: DPI and gun keys are not offered on the keyboard
  EXPECT_EQ(Current(), before);
  Choose("keyset_media_combo", 1);  // play/pause
  EXPECT_EQ(Current(), (KeyCode{0x30, 0xCD, 0x00}));
  // The device object changes at once, but the keyboard's memory is polled, because the write
  // reaches the emulator later.
  EXPECT_TRUE(WaitFor([&] { return KeysHold({0x30, 0xCD, 0x00}); }));
}

TEST_F(KeyEditor, ThePickerWrapsIntoThePageWidth) {
  Pick(30);
  ASSERT_TRUE(Editor()->isVisible());
  auto* functions = qobject_cast<QComboBox*>(Control("keyset_function_combo"));
  ASSERT_NE(functions, nullptr);
  // The combo index is found from the item data kCategoryKeyboardKey rather than from a fixed
  // position.
  Choose("keyset_function_combo", functions->findData(QString::number(editors::kCategoryKeyboardKey)));
  QWidget* picker = Control("keyset_keyboard_picker");
  ASSERT_NE(picker, nullptr);
  ASSERT_TRUE(WaitFor([picker] { return picker->isVisible(); }));
  auto* scroll = picker->findChild<QScrollArea*>();
  ASSERT_NE(scroll, nullptr);
  // Passes once the picker's content is no wider than its visible area, meaning no sideways
  // scrolling is needed.
  ASSERT_TRUE(WaitFor([scroll] { return scroll->widget()->width() <= scroll->viewport()->width(); }))
      << "the picker scrolls sideways: " << scroll->widget()->width() << " in " << scroll->viewport()->width();
}

TEST_F(KeyEditor, CancelReturnsToTheLastSavedCodeAndDefaultNeedsASave) {
  Pick(31);
  const KeyCode original = Current();
  Choose("keyset_function_combo", 9);  // key combination
  Choose("keyset_combokey_combo", 4);  // Ctrl+C
  EXPECT_EQ(Current(), (KeyCode{0x20, 0x10, 0x06}));
  Choose("keyset_function_combo", 0);
  // Switching the category away and then cancelling brings the editor back to the combination
  // category.
  Click("key_butt_keycancel");
  EXPECT_EQ(Editor()->SelectedCategory(), editors::kCategoryCombination);
  // After Default the code still reads as the combination. Only the following Save makes it equal
  // to the code read at the start.
  Click("key_butt_keydefalut");
  EXPECT_EQ(Current(), (KeyCode{0x20, 0x10, 0x06}));
  Click("key_butt_keysave");
  EXPECT_EQ(Current(), original);
}

TEST_F(KeyEditor, AnUnknownTypedNameSavesNothingAndAKnownOneDoes) {
  Pick(32);
  const KeyCode before = Current();
  Choose("keyset_function_combo", 5);  // keyboard key
  auto* edit = qobject_cast<QLineEdit*>(Control("keyset_keyboard_text_edit"));
  ASSERT_NE(edit, nullptr);
  // A typed name that matches no key leaves the stored code unchanged on save.
  edit->setText("NoSuchKey");
  Click("key_butt_keysave");
  EXPECT_EQ(Current(), before);
  edit->setText(ui::ResourceManager::Instance().GetText("keyboard_key_Esc"));
  // Ticking the check box saves on its own, with no click on the save button.
  Click("key_ComBox_check_2");  // Shift, then saved
  EXPECT_EQ(Current(), (KeyCode{0x20, 0x02, 0x29}));
}

TEST_F(KeyEditor, TheFireIntervalIsClampedAndTheEditRewritten) {
  // The keyboard does not offer mouse categories; the editor's packing still clamps its edits.
  Pick(33);
  auto* edit = qobject_cast<QLineEdit*>(Control("keyset_mousefire_interval_edit"));
  ASSERT_NE(edit, nullptr);
  edit->setText("5");
  // NormaliseEdit is called directly because the keyboard never shows the mouse categories. The
  // typed 5 comes back as 10.
  Editor()->NormaliseEdit("keyset_mousefire_interval_edit");
  EXPECT_EQ(edit->text(), "10");
}

}  // namespace
