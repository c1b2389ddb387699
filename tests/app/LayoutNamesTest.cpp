// Every shipped layout loads, and every control name the code looks up by
// name exists in the layout it is looked up in. Features add their rows.
#include <gtest/gtest.h>

#include <QDirIterator>
#include <QWidget>
#include <QFile>
#include <QRegularExpression>
#include <memory>

#include "platform/Folders.h"
#include "ui/DialogBuilder.h"
#include "ui/ResourceManager.h"

namespace {

// Pairs a layout with the control names the code expects to find in it. The same layout may appear
// in several entries, each grouping the names of one feature, and each entry's layout is built
// afresh in EveryNameTheCodeLooksUpExists.
struct LayoutNames {
  const char* layout;  // resource id or file name, as the code asks for it
  // Each name is matched against the objectName of the root or of any descendant widget, using
  // findChild's default recursive search.
  std::vector<const char*> names;
};

// The table that the name test walks, entry by entry. Each layout is given the way the code asks
// for it: a resource id such as XML_MAIN, a plain file name, or a path with backslash separators.
// DialogBuilder::Create must build each one once res.xml is loaded. When code looks up a new
// control by name, add that name here under the layout it is looked up in; a name missing from its
// layout fails with the layout and the name printed.
const LayoutNames kLookups[] = {
    {"XML_MAIN",
     {"closebtn", "maxbtn", "restorebtn", "minbtn", "skinbtn", "gamemodebtn", "cloudbtn", "smarteyesbtn", "setbtn",
      "No_device_Link", "control_light_status", "setting_progress", "device_select_layout", "device_power_switch",
      "device_switch", "device_select_prev", "device_select_next", "nodevice_ok_btn", "no_device_hint", "root"}},
    {"menu.xml", {"exit", "about_menu", "setwnd_menu"}},
    {"XML\\Menus\\macro_action_menu.xml",
     {"left_down", "left_up", "left_click", "right_down", "right_up", "right_click", "middle_down", "middle_up",
      "middle_click", "forward_down", "forward_up", "forward_click", "back_down", "back_up", "back_click",
      "redio_previous_record_time", "redio_previous_constant_time", "redio_previous_ignore_time",
      "redio_later_record_time", "redio_later_constant_time", "redio_later_ignore_time", "macro_action_edit"}},
    {"XML_MSG", {"MessageTitle", "MessageText", "confirm_btn", "cancel_btn", "closebtn"}},
    {"MsgProgressWnd.xml",
     {"MessageTitle", "confirm_btn", "cancel_btn", "sep_btn", "clean_edit", "updating_status_progress",
      "updating_status_value", "closebtn"}},
    {"XML\\DeviceXml\\keyboarddevice.xml", {"SelectPanel", "device_function_switch", "device_key_function_switch"}},
    {"XML\\DeviceXml\\keyboarddevice.xml",
     {"keyboard_device_key_light_0", "keyboard_device_key_light_1", "keyboard_device_key_light_2",
      "keyboard_device_key_light_3", "text_test", "deng_Op_tab", "key_Op_tab", "macro_Op_tab", "system_Op_tab",
      "screen_Op_tab", "key_0", "key_110"}},
    // The keyboard's system section.
    {"XML\\DeviceXml\\keyboarddevice.xml",
     {"polling_rate_option_0", "polling_rate_option_1", "polling_rate_option_2", "polling_rate_option_3",
      "repeat_delay_check_0", "repeat_delay_check_1", "repeat_delay_check_2", "repeat_delay_check_3",
      "winlockflag_option", "wflag_option", "6flag_option", "repeat_rate_slider", "repeat_delay_time_label1",
      "repeat_input_richedit", "reset_repeat_btn", "key_shake_slider", "key_shake_edit", "key_shake_text"}},
    // The keyboard's Screen tab.
    {"XML\\DeviceXml\\keyboarddevice.xml",
     {"screen_view_tab", "frame_count_label", "screen_function_switch", "frame_option", "uploading_option",
      "frame_interval_time_edit", "screen_mode_combo_Select", "Screen_tool_combo_Select", "Pixel_size_combo_Select",
      "Pen_Color_Opation", "Bkground_Color_Opation", "screen_undo_btn", "uploading_frame_btn",
      "uploading_all_frame_btn", "save_to_bin", "add_frame_btn", "delete_frame_btn", "clear_frame_btn",
      "clear_all_frame_btn", "reversal_frame_btn", "reversal_all_frame_btn", "save_frame_btn", "save_all_frame_btn",
      "import_pictrue_btn", "import_gif_btn", "save_pictrue_btn", "save_gif_btn"}},
    {"PalletDialog.xml",
     {"Pallet", "color_edit_r", "color_edit_g", "color_edit_b", "color_show_btn", "color_option_0", "color_option_19",
      "collect_color_option_0", "collect_color_option_19", "7color", "7color_collect", "7color_layout", "okbtn",
      "closebtn", "laterbtn", "minbtn", "maxbtn", "restorebtn", "menubtn"}},
    {"screen.xml", {"screen_canvas", "closebtn"}},
    // The mousepad's lighting page.
    {"XML\\DeviceXml\\mousepaddevice.xml",
     {"mousepad_device_key_light", "DeviceProfileItem", "deng_Op_tab", "device_key_function_page_0", "light_0",
      "light_14"}},
    // The headset's sound tabs.
    {"XML\\DeviceXml\\hs6533device.xml",
     {"SelectPanel", "device_function_switch", "device_key_function_switch", "device_key_function_page_0",
      "DeviceProfileItem", "deng_Op_tab", "6533_voice_Op_tab", "magic_Op_tab", "Virtual7.1_Op_tab",
      "hs_sound_note_voice", "hs_sound_note_magic", "hs_sound_note_71", "hs_voice_panel", "hs_mic_row",
      "hs_monitor_row", "hs_eq_row_a", "hs_eq_row_b", "hs_band_row", "hs_magic_panel", "hs_virtual71_panel",
      "6533_MicIn_option", "6533_MicIn_slider", "6533_MicIn_value", "6533_MicMoniter_option",
      "6533_MicMoniter_slider", "6533_MicMoniter_value", "magic_enable_option", "magic_option_1", "magic_option_4",
      "6533_eq_option_1", "6533_eq_option_12", "6533_eq_option_13", "6533_eq_hz_slider_0", "6533_eq_hz_slider_9",
      "custom_eq_option_layout", "custom_eq_name_combo", "custom_eq_name_edit", "hs_EQ_btn_save",
      "hs_EQ_btn_delete", "light_0", "light_12"}},
    // The key assignment editor and the profile list.
    {"XML\\DeviceXml\\keyboarddevice.xml", {"KeySetControlItem", "DeviceProfileItem", "MacroControlItem"}},
    {"XML\\CustomControlXML\\MacroControl.xml",
     {"macro_name_list", "macro_edit_macroname", "macro_action_list", "macro_action_layout", "mouse_move_layout",
      "mouse_x_left_edit", "mouse_x_right_edit", "mouse_y_up_edit", "mouse_y_down_edit", "macro_name_tab",
      "macro_tab_macroaction_edit", "macro_tab_macrodelay_edit", "macro_btn_starredio", "macro_btn_stopredio",
      "macro_check_time", "macro_fixed_time_edit", "macro_btn_export", "macro_btn_name_sub", "macro_btn_name_edit",
      "macro_recording_label"}},
    {"XML\\CustomControlXML\\DeviceProfile.xml",
     {"device_profile_combo", "device_profile_name_edit", "profile_menu_layout", "profile_fun_spread_btn",
      "device_profile_edit_save_btn", "device_add_btn", "device_sub_btn", "device_copy_btn", "device_import_btn",
      "device_export_btn", "device_reset_btn", "default_btn"}},
    {"XML\\CustomControlXML\\KeySetControl.xml",
     {"keyset_layout", "keyset_function_combo", "function_switch_tablayout", "key_butt_keysave", "key_butt_keycancel",
      "key_butt_keydefalut", "key_butt_prosave", "keyset_mousekey_combo", "keyset_mouseswing_combo",
      "keyset_mouseswing_num_edit", "keyset_mouseswing_delay_edit", "keyset_mouseswing_speed_edit",
      "keyset_mousewheel_combo", "keyset_mousewheel_num_edit", "keyset_mousewheel_delay_edit",
      "keyset_mousewheel_speed_edit", "keyset_mousedpi_combo", "keyset_mousefire_interval_edit",
      "keyset_mousefire_num_edit", "key_ComBox_check_0", "key_ComBox_check_4", "keyset_keyboard_text_edit",
      "keyset_keyboard_picker", "keyset_media_combo", "keyset_system_combo", "keyset_macro_combo",
      "keyset_macro_over_combo", "keyset_macro_cycle_layout", "keyset_macro_cycle_edit", "keyset_gunkey_combo",
      "keyset_combokey_combo"}},
    {"XML\\DeviceXml\\mousedevice.xml",
     {"mouse_device_seting_layout", "mouse_option_layout", "mouse_device_seting_option_0",
      "mouse_device_seting_option_3", "mouse_device_key_light", "mouse_light_host", "DPI_layout_0", "DPI_layout_4",
      "DPI_enable_check_0", "DPI_enable_check_4", "DPI_select_check_0", "DPI_select_check_4", "DPI_slider_0",
      "DPI_slider_4", "DPI_edit_0", "DPI_edit_4", "DPI_color_option_0", "DPI_color_option_4", "polling_rate_option_0",
      "polling_rate_option_4", "pointer_speed_slider", "pointer_precision_check", "scroll_speed_slider",
      "scrolls_page_check", "double_click_slider", "device_tishi_info", "text_test", "device_setkeyinfo_list",
      "KeySetControlItem", "MacroControlItem", "DeviceProfileItem", "key_0", "key_10", "light_0_0", "light_0_14",
      "device_function_switch", "device_key_function_switch", "ShootControlItem", "mouse_device_seting_option_4"}},
    {"XML\\CustomControlXML\\ShootControl.xml",
     {"shoot_gun_op_0", "shoot_gun_op_3", "shoot_image_display_switch", "bullet_op_0", "bullet_op_29",
      "bullet_select_index", "bullet_selected_prev", "bullet_selected_next", "bullet_edit_layout", "bullet_x_check",
      "bullet_y_check", "bullet_x_eidt", "bullet_y_eidt", "bullet_delay_eidt", "shootdate_import_btn",
      "shootdate_export_btn", "shootdate_save_btn", "shootdate_reset_btn"}},
    {"XML\\DeviceXml\\mousepaddevice.xml", {"SelectPanel", "device_function_switch", "device_key_function_switch"}},
    {"XML\\DeviceXml\\hs6533device.xml", {"SelectPanel", "device_function_switch", "device_key_function_switch"}},
    {"XML\\CustomControlXML\\DeviceOption.xml", {"device_select", "synchro_device_select", "device_select_name"}},
    {"XML\\CustomControlXML\\MpDevicePower.xml",
     {"device_power_value", "device_wuxian_logo", "device_Power_progress", "device_power_status", "device_phone_type",
      "device_power_Layout"}},
    {"XML\\CustomControlXML\\ComboEditElementItem.xml", {"text1", "text2", "delay_edit"}},
    // The lighting editor, and the keyboard page's place for it.
    {"XML\\DeviceXml\\keyboarddevice.xml", {"device_key_function_page_0"}},
    {"XML\\CustomControlXML\\LightControl.xml",
     {"LightControlItem",
      "light_combo_modeSelect",
      "deng_light_slider",
      "deng_speed_slider",
      "deng_FXL_check",
      "deng_FXR_check",
      "deng_7color_check",
      "deng_edit_R",
      "deng_edit_G",
      "deng_edit_B",
      "deng_Color_Pallet",
      "deng_colordp_btn",
      "color_option_0",
      "light_combo_ZZCCmodeSelect",
      "light_combo_custommodeSelect",
      "deng_same_mode",
      "light_combo_audiomodeSelect",
      "deng_7audiocolor_check",
      "deng_audioedit_R",
      "deng_audioedit_G",
      "deng_audioedit_B",
      "audio_BkColor_check",
      "audio_FgColor_check",
      "deng_audioColor_Pallet",
      "deng_audiocolordp_btn",
      "audiocolor_option_0",
      "custom_bright_color_btn",
      "custom_off_color_btn",
      "Close_bkColor_btn",
      "lighteffect_layout",
      "deng_color_layout",
      "colorpallet_layout",
      "deng_light_layout",
      "deng_speed_layout",
      "deng_fx_layout",
      "lightcustom_layout",
      "light_combo_ZZCCmodeSelectLayout",
      "light_color_layout",
      "light_combo_AudiomodeSelectLayout",
      "light_color_tablayout",
      "light_audiocolor_layout",
      "audiocolorpallet_layout"}},
    {"setwnd.xml",
     {"closebtn", "minbtn", "maxbtn", "restorebtn", "menubtn", "laterbtn", "homepage_btn", "set_in_update_wnd_btn",
      "update_tishi_layout", "update_fw_and_ap", "get_update_tab_layout", "update_OK_btn", "device_update_list_info",
      "Language_combox_info", "update_status_ring", "Update_Status_text", "update_status_image"}},
    {"XML\\CustomControlXML\\device_Update_list_item.xml",
     {"check_name_select", "OldRev", "updateRev", "update_status_text", "update_progress_value", "update_status_ing",
      "update_status_ok"}},
    {"AboutWnd.xml",
     {"software_ver_label", "text_test", "homepage_btn", "closebtn", "maxbtn", "restorebtn", "minbtn", "menubtn"}},
    {"skin.xml",
     {"skin_tab", "skin_image", "skin_color", "skin_image_btn", "skin_color_btn", "skin_reset", "skin_Custom"}},
    // The music-rhythm styles and the button that opens them.
    {"music.xml",
     {"audio_select_tab1", "audio_select_tab2", "audio_select_tab3", "audio_select_tab4", "audio_edit_name1",
      "audio_edit_name2", "audio_edit_name3", "audio_edit_name4", "audio_r_slider", "audio_g_slider", "audio_b_slider",
      "audio_r_value", "audio_g_value", "audio_b_value", "okbtn", "closebtn", "maxbtn", "restorebtn"}},
    {"XML\\CustomControlXML\\LightControl.xml", {"music_setting_btn"}},
};

// Points the single ResourceManager at the shipped skin folder and loads res.xml before each test,
// so that layouts, resource ids and texts can be resolved. Each test repeats this setup instead of
// depending on one that ran before it.
class Layouts : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& rm = ui::ResourceManager::Instance();
    rm.SetResourcePath(QString::fromStdString(platform::Folders::SkinFolder()));
    QString why;
    // A failed load stops the test with the manager's reason, since every test below needs the
    // resources.
    ASSERT_TRUE(rm.LoadResource("res.xml", &why)) << why.toStdString();
  }
};

// Builds every .ui file under the skin folder with a fresh DialogBuilder and no parent. A null
// root fails with the file path and the builder's reason. A unique_ptr owns each built root, so
// each widget tree is deleted before the next file is built.
TEST_F(Layouts, EveryShippedLayoutLoads) {
  const QString skin = ui::ResourceManager::Instance().GetResourcePath();
  int count = 0;
  // QDirIterator with Subdirectories walks nested folders and returns only regular files matching
  // *.ui.
  for (QDirIterator it(skin, {"*.ui"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
    const QString path = it.next();
    ui::DialogBuilder builder;
    QString why;
    std::unique_ptr<QWidget> root(builder.Create(path, nullptr, &why));
    EXPECT_NE(root, nullptr) << path.toStdString() << ": " << why.toStdString();
    ++count;
  }
  // At least four layout files must be found, so a wrong skin path that finds no files cannot
  // pass.
  EXPECT_GE(count, 4);
}

// Builds each entry's layout by the name the code uses and checks every listed name. A layout that
// cannot be built stops the whole test through ASSERT. A missing name is only recorded through
// EXPECT, so every missing name of an entry is reported.
TEST_F(Layouts, EveryNameTheCodeLooksUpExists) {
  for (const LayoutNames& entry : kLookups) {
    ui::DialogBuilder builder;
    QString why;
    // A fresh builder for each entry keeps anything built for one entry from being found by
    // another.
    std::unique_ptr<QWidget> root(builder.Create(entry.layout, nullptr, &why));
    ASSERT_NE(root, nullptr) << entry.layout << ": " << why.toStdString();
    for (const char* name : entry.names) {
      // The root itself counts, because a name such as root can be the top widget's own object
      // name rather than a child's.
      const bool found = root->objectName() == name || root->findChild<QWidget*>(name) != nullptr;
      EXPECT_TRUE(found) << entry.layout << " has no control " << name;
    }
  }
}

// Scans the raw text of every .ui file for placeholders of the form %[id] and requires
// ResourceManager::HasText to be true for each id, using the manager as loaded in SetUp.
TEST_F(Layouts, EveryTextIdOfTheLayoutsHasAnEnglishText) {
  const QString skin = ui::ResourceManager::Instance().GetResourcePath();
  // An id may contain letters, digits, underscores and dots: %[skin_title] gives skin_title. A
  // placeholder with any other character, such as a hyphen, does not match and so is not checked.
  QRegularExpression key(R"(%\[([A-Za-z0-9_.]+)\])");
  for (QDirIterator it(skin, {"*.ui"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
    QFile f(it.next());
    // A file that cannot be opened stops the test, since its ids could not be checked.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    for (auto m = key.globalMatch(text); m.hasNext();) {
      const QString id = m.next().captured(1);
      // Each failure names the file and the id, and the loop goes on checking the remaining ids
      // after a failure.
      EXPECT_TRUE(ui::ResourceManager::Instance().HasText(id)) << f.fileName().toStdString() << ": " << id.toStdString();
    }
  }
}

}  // namespace

namespace {

// The light names the default data ships are text ids; each needs a text in every language.
TEST(DefaultDataTexts, EveryLightNameHasAnEnglishAndAChineseText) {
  // The JSON is scanned as text rather than parsed, so a quoted light_name_ or light_area_ string
  // counts wherever it stands, whether as a key or a value.
  QFile data(QString::fromStdString(platform::Folders::DefaultDataFolder()) + "default_light.json");
  ASSERT_TRUE(data.open(QIODevice::ReadOnly));
  const QString json = QString::fromUtf8(data.readAll());
  // The language files are read straight from the skin folder without going through the
  // ResourceManager instance, so this test needs no fixture.
  const QString skin = QString::fromStdString(platform::Folders::SkinFolder());
  for (const char* file : {"lang/lan_en.xml", "lang/lan_cn.xml"}) {
    QFile lang(skin + file);
    ASSERT_TRUE(lang.open(QIODevice::ReadOnly)) << file;
    QHash<QString, QString> texts;
    // ParseLanguage fills a fresh map for each file, and a file that fails to parse stops the test
    // with its name.
    ASSERT_TRUE(ui::ResourceManager::ParseLanguage(lang.readAll(), &texts, nullptr)) << file;
    int ids = 0;
    // A JSON string "light_name_ring" gives the key light_name_ring. The surrounding quotes are
    // required but are not part of the captured key.
    QRegularExpression id(R"re("(light_(?:name|area)_[A-Za-z0-9_]+)")re");
    // The loop header increments ids once per match, so it counts matches, duplicates included.
    for (auto m = id.globalMatch(json); m.hasNext(); ++ids) {
      const QString key = m.next().captured(1);
      EXPECT_TRUE(texts.contains(key)) << file << ": " << key.toStdString();
    }
    // Each language pass must find at least one id, so a renamed key prefix or an empty data file
    // cannot pass silently.
    EXPECT_GT(ids, 0);
  }
}

}  // namespace
