// Where each control notification of the main window and the device pages
// goes. Rows whose handler is null name features that are not built yet: they
// still claim their names, so the first-match order stays what it will be.
#include "app/CMainWnd.h"

namespace app {

// Each array is one notification type's table. A row holds a control name, how that name is
// matched, a feature label, and the CMainWnd member to call. The struct only gives the tables a
// scope. Static constexpr members are inline, so the spans handed out below point at storage that
// lasts for the whole program.
struct MainWndRoutes {
  using H = CMainWnd::Handler;
  using Route = CMainWnd::Route;
  // A row holding kNone still matches its control name but has nothing to call. Calling a null
  // member pointer is undefined, so whoever takes a route must test the handler before calling it.
  static constexpr H kNone = nullptr;

  // Several rows share one handler: the three caption buttons, the six macro row buttons, the many
  // screen buttons, and both colour-option prefixes. The handler gets only the notification and an
  // int, so it must tell controls apart by the sender name carried in the notification. Five rows
  // match by prefix, including the still-unhandled windowdeviceset_. Five use NameExact. The rest
  // use Name.
  static constexpr Route kClick[] = {
      {"closebtn", Match::Name, "close to tray", &CMainWnd::OnCloseBtn},
      {"nodevice_ok_btn", Match::Name, "hide main window", &CMainWnd::OnNoDeviceOk},
      {"control_light_status", Match::Name, "lighting control", &CMainWnd::OnControlLightStatus},
      {"minbtn", Match::Name, "caption", &CMainWnd::OnCaptionButton},
      {"maxbtn", Match::Name, "caption", &CMainWnd::OnCaptionButton},
      {"restorebtn", Match::Name, "caption", &CMainWnd::OnCaptionButton},
      {"skinbtn", Match::Name, "skin window", &CMainWnd::OnSkinBtn},
      {"setbtn", Match::Name, "settings window", &CMainWnd::OnSetBtn},
      {"key_", Match::Prefix, "key button", &CMainWnd::OnKeyButton},
      {"color_option_", Match::Prefix, "lighting colour", &CMainWnd::OnLightEditor},
      {"audiocolor_option_", Match::Prefix, "music colour", &CMainWnd::OnLightEditor},
      {"windowdeviceset_", Match::Prefix, "system device settings", kNone},
      {"DPI_color_option_", Match::Prefix, "DPI colour", &CMainWnd::OnDpiColour},
      {"default_btn", Match::Name, "default profile", &CMainWnd::OnProfileDefault},
      {"reset_repeat_btn", Match::Name, "keyboard repeat reset", &CMainWnd::OnResetRepeat},
      {"device_add_btn", Match::Name, "profile list", &CMainWnd::OnProfileAdd},
      {"device_sub_btn", Match::Name, "profile list", &CMainWnd::OnProfileDelete},
      {"device_export_btn", Match::Name, "profile list", &CMainWnd::OnProfileExport},
      {"device_import_btn", Match::Name, "profile list", &CMainWnd::OnProfileImport},
      {"device_copy_btn", Match::Name, "profile list", &CMainWnd::OnProfileCopy},
      {"device_reset_btn", Match::Name, "profile list", &CMainWnd::OnProfileReset},
      {"device_profile_edit_save_btn", Match::Name, "profile list", &CMainWnd::OnProfileRename},
      {"key_butt_keysave", Match::Name, "key assignment", &CMainWnd::OnKeySetSave},
      {"key_butt_keydefalut", Match::Name, "key assignment", &CMainWnd::OnKeySetDefault},
      {"key_butt_keycancel", Match::Name, "key assignment", &CMainWnd::OnKeySetCancel},
      {"key_butt_prosave", Match::Name, "key assignment", &CMainWnd::OnKeySetWriteToDevice},
      {"macro_btn_starredio", Match::Name, "macro recording", &CMainWnd::OnMacroRecordStart},
      {"macro_btn_stopredio", Match::Name, "macro recording", &CMainWnd::OnMacroRecordStop},
      {"macro_btn_name_add", Match::Name, "macro editor", &CMainWnd::OnMacroAdd},
      {"macro_btn_name_sub", Match::Name, "macro editor", &CMainWnd::OnMacroDelete},
      {"macro_btn_name_edit", Match::Name, "macro editor", &CMainWnd::OnMacroRename},
      {"macro_btn_save", Match::Name, "macro editor", &CMainWnd::OnMacroSave},
      {"macro_btn_cancel", Match::Name, "macro editor", &CMainWnd::OnMacroCancel},
      {"macro_btn_export", Match::Name, "macro editor", &CMainWnd::OnMacroExport},
      {"macro_btn_import", Match::Name, "macro editor", &CMainWnd::OnMacroImport},
      {"macro_btn_up", Match::Name, "macro editor", &CMainWnd::OnMacroRowButton},
      {"macro_btn_down", Match::Name, "macro editor", &CMainWnd::OnMacroRowButton},
      {"macro_btn_uptop", Match::Name, "macro editor", &CMainWnd::OnMacroRowButton},
      {"macro_btn_downbottom", Match::Name, "macro editor", &CMainWnd::OnMacroRowButton},
      {"macro_btn_delete", Match::Name, "macro editor", &CMainWnd::OnMacroRowButton},
      {"macro_btn_deleteall", Match::Name, "macro editor", &CMainWnd::OnMacroRowButton},
      {"shootdate_save_btn", Match::Name, "shoot editor", &CMainWnd::OnShootControl},
      {"shootdate_reset_btn", Match::Name, "shoot editor", &CMainWnd::OnShootControl},
      {"shootdate_import_btn", Match::Name, "shoot editor", &CMainWnd::OnShootControl},
      {"shootdate_export_btn", Match::Name, "shoot editor", &CMainWnd::OnShootControl},
      {"bullet_selected_prev", Match::Name, "shoot editor", &CMainWnd::OnShootControl},
      {"bullet_selected_next", Match::Name, "shoot editor", &CMainWnd::OnShootControl},
      {"custom_bright_color_btn", Match::Name, "lighting editor", &CMainWnd::OnLightEditor},
      {"custom_off_color_btn", Match::Name, "lighting editor", &CMainWnd::OnLightEditor},
      {"deng_same_mode", Match::Name, "lighting editor", &CMainWnd::OnLightEditor},
      {"hs_EQ_btn_save", Match::Name, "headset equaliser", &CMainWnd::OnHeadsetControl},
      {"hs_EQ_btn_delete", Match::Name, "headset equaliser", &CMainWnd::OnHeadsetControl},
      {"profile_fun_spread_btn", Match::NameExact, "profile list", &CMainWnd::OnProfileMenu},
      {"macro_inset_moveleftkey_btn", Match::NameExact, "macro editor", &CMainWnd::OnMacroMove},
      {"macro_inset_moverightkey_btn", Match::NameExact, "macro editor", &CMainWnd::OnMacroMove},
      {"macro_inset_moveupkey_btn", Match::NameExact, "macro editor", &CMainWnd::OnMacroMove},
      {"macro_inset_movedownkey_btn", Match::NameExact, "macro editor", &CMainWnd::OnMacroMove},
      {"device_select_prev", Match::Name, "device list", &CMainWnd::OnDeviceSelectPrevNext},
      {"device_select_next", Match::Name, "device list", &CMainWnd::OnDeviceSelectPrevNext},
      {"Close_bkColor_btn", Match::Name, "lighting editor", &CMainWnd::OnLightEditor},
      {"music_setting_btn", Match::Name, "music rhythm", &CMainWnd::OnMusicSettingBtn},
      {"uploading_frame_btn", Match::Name, "screen upload", &CMainWnd::OnScreenButton},
      {"uploading_all_frame_btn", Match::Name, "screen upload", &CMainWnd::OnScreenButton},
      {"add_frame_btn", Match::Name, "screen frames", &CMainWnd::OnScreenButton},
      {"import_pictrue_btn", Match::Name, "screen frames", &CMainWnd::OnScreenButton},
      {"import_gif_btn", Match::Name, "screen frames", &CMainWnd::OnScreenButton},
      {"reversal_frame_btn", Match::Name, "screen frames", &CMainWnd::OnScreenButton},
      {"reversal_all_frame_btn", Match::Name, "screen frames", &CMainWnd::OnScreenButton},
      {"delete_frame_btn", Match::Name, "screen frames", &CMainWnd::OnScreenButton},
      {"clear_frame_btn", Match::Name, "screen frames", &CMainWnd::OnScreenButton},
      {"clear_all_frame_btn", Match::Name, "screen frames", &CMainWnd::OnScreenButton},
      {"save_frame_btn", Match::Name, "screen frames", &CMainWnd::OnScreenButton},
      {"save_all_frame_btn", Match::Name, "screen frames", &CMainWnd::OnScreenButton},
      {"screen_undo_btn", Match::Name, "screen frames", &CMainWnd::OnScreenButton},
      {"save_to_bin", Match::Name, "screen frames", &CMainWnd::OnScreenButton},
      {"save_pictrue_btn", Match::Name, "screen frames", &CMainWnd::OnScreenButton},
      {"save_gif_btn", Match::Name, "screen frames", &CMainWnd::OnScreenButton},
      {"Pen_Color_Opation", Match::Name, "screen editor", &CMainWnd::OnScreenButton},
      {"Bkground_Color_Opation", Match::Name, "screen editor", &CMainWnd::OnScreenButton},
  };

  // All mouse rows here go to OnMouseControl, which hands the type, name and wParam to the mouse
  // object. A new mouse check box therefore needs only a row here plus handling in the mouse. The
  // polling_rate_option_ rows go to OnKeyboardSystemSetting, not to the mouse handler.
  // frame_option_ (prefix) and frame_option (name) are separate rows with the same handler.
  // synchro_device_select has no handler.
  static constexpr Route kSelectChanged[] = {
      {"DPI_enable_check_", Match::Prefix, "mouse", &CMainWnd::OnMouseControl},
      {"DPI_select_check_", Match::Prefix, "mouse", &CMainWnd::OnMouseControl},
      {"polling_rate_option_", Match::Prefix, "polling rate", &CMainWnd::OnKeyboardSystemSetting},
      {"mouse_device_seting_option_", Match::Prefix, "mouse", &CMainWnd::OnMouseControl},
      {"pointer_precision_check", Match::Name, "mouse", &CMainWnd::OnMouseControl},
      {"scrolls_page_check", Match::Name, "mouse", &CMainWnd::OnMouseControl},
      {"repeat_delay_check_", Match::Prefix, "keyboard system settings", &CMainWnd::OnKeyboardSystemSetting},
      {"winlockflag_option", Match::Name, "keyboard system settings", &CMainWnd::OnKeyboardSystemSetting},
      {"wflag_option", Match::Name, "keyboard system settings", &CMainWnd::OnKeyboardSystemSetting},
      {"6flag_option", Match::Name, "keyboard system settings", &CMainWnd::OnKeyboardSystemSetting},
      {"shoot_gun_op_", Match::Prefix, "shoot editor", &CMainWnd::OnShootControl},
      {"bullet_op_", Match::Prefix, "shoot editor", &CMainWnd::OnShootControl},
      {"bullet_x_check", Match::Name, "shoot editor", &CMainWnd::OnShootControl},
      {"bullet_y_check", Match::Name, "shoot editor", &CMainWnd::OnShootControl},
      {"magic_option_", Match::Prefix, "headset", &CMainWnd::OnHeadsetControl},
      {"6533_eq_option_", Match::Prefix, "headset", &CMainWnd::OnHeadsetControl},
      {"magic_enable_option", Match::Name, "headset", &CMainWnd::OnHeadsetControl},
      {"6533_MicIn_option", Match::Name, "headset", &CMainWnd::OnHeadsetControl},
      {"6533_MicMoniter_option", Match::Name, "headset", &CMainWnd::OnHeadsetControl},
      {"key_ComBox_check_", Match::Prefix, "key assignment", &CMainWnd::OnKeySetModifier},
      {"keyboard_key_", Match::Prefix, "key assignment", &CMainWnd::OnKeySetPicker},
      {"frame_option_", Match::Prefix, "screen frames", &CMainWnd::OnScreenSelect},
      {"frame_option", Match::Name, "screen frames", &CMainWnd::OnScreenSelect},
      {"uploading_option", Match::Name, "screen frames", &CMainWnd::OnScreenSelect},
      {"synchro_device_select", Match::Name, "device list", kNone},
      {"device_select", Match::Name, "device list", &CMainWnd::OnDeviceSelect},
      {"deng_Op_tab", Match::Name, "function tab", &CMainWnd::OnFunctionTab},
      {"key_Op_tab", Match::Name, "function tab", &CMainWnd::OnFunctionTab},
      {"macro_Op_tab", Match::Name, "function tab", &CMainWnd::OnFunctionTab},
      {"system_Op_tab", Match::Name, "function tab", &CMainWnd::OnFunctionTab},
      {"cursor_Op_tab", Match::Name, "function tab", &CMainWnd::OnFunctionTab},
      {"6533_voice_Op_tab", Match::Name, "function tab", &CMainWnd::OnFunctionTab},
      {"magic_Op_tab", Match::Name, "function tab", &CMainWnd::OnFunctionTab},
      {"Virtual7.1_Op_tab", Match::Name, "function tab", &CMainWnd::OnFunctionTab},
      {"screen_Op_tab", Match::Name, "function tab", &CMainWnd::OnFunctionTab},
      {"deng_FXL_check", Match::Name, "lighting editor", &CMainWnd::OnLightEditor},
      {"deng_FXR_check", Match::Name, "lighting editor", &CMainWnd::OnLightEditor},
      {"deng_7color_check", Match::Name, "lighting editor", &CMainWnd::OnLightEditor},
      {"deng_7audiocolor_check", Match::Name, "music lighting", &CMainWnd::OnLightEditor},
      {"audio_BkColor_check", Match::Name, "music lighting", &CMainWnd::OnLightEditor},
      {"audio_FgColor_check", Match::Name, "music lighting", &CMainWnd::OnLightEditor},
  };

  // DPI_slider_ appears both here and in the move table. A DPI slider therefore reaches
  // OnMouseControl on both notification types, and the mouse receives msg.type so it can tell
  // which one arrived. The R, G and B sliders go to OnColorSliderLabel rather than to the lighting
  // editor.
  static constexpr Route kValueChanged[] = {
      {"DPI_slider_", Match::Prefix, "mouse", &CMainWnd::OnMouseControl},
      {"pointer_speed_slider", Match::Name, "mouse", &CMainWnd::OnMouseControl},
      {"scroll_speed_slider", Match::Name, "mouse", &CMainWnd::OnMouseControl},
      {"double_click_slider", Match::Name, "mouse", &CMainWnd::OnMouseControl},
      {"6533_eq_hz_slider_", Match::Prefix, "headset", &CMainWnd::OnHeadsetControl},
      {"6533_MicIn_slider", Match::Name, "headset", &CMainWnd::OnHeadsetControl},
      {"6533_MicMoniter_slider", Match::Name, "headset", &CMainWnd::OnHeadsetControl},
      {"repeat_rate_slider", Match::Name, "keyboard system settings", &CMainWnd::OnKeyboardSystemSetting},
      {"key_shake_slider", Match::Name, "keyboard system settings", &CMainWnd::OnKeyboardSystemSetting},
      {"deng_light_slider", Match::Name, "lighting editor", &CMainWnd::OnLightEditor},
      {"deng_speed_slider", Match::Name, "lighting editor", &CMainWnd::OnLightEditor},
      {"R_light_slider", Match::Name, "colour label", &CMainWnd::OnColorSliderLabel},
      {"G_light_slider", Match::Name, "colour label", &CMainWnd::OnColorSliderLabel},
      {"B_light_slider", Match::Name, "colour label", &CMainWnd::OnColorSliderLabel},
  };

  // The tavir_ rows come first, but the order does not decide anything here. A name such as
  // tavir_DPI_slider_2 does not begin with DPI_slider_, so each name matches only one of the three
  // prefixes.
  static constexpr Route kMoveValueChanged[] = {
      {"tavir_DPI_slider_", Match::Prefix, "mouse", &CMainWnd::OnMouseControl},
      {"tavir_DPI_edit_", Match::Prefix, "mouse", &CMainWnd::OnMouseControl},
      {"DPI_slider_", Match::Prefix, "mouse", &CMainWnd::OnMouseControl},
  };

  // Choosing a profile in device_profile_combo only arms the delayed switch in OnProfileCombo. The
  // switch itself happens later. Nine keyset_*_combo rows share OnKeySetSave with the
  // key_butt_keysave click, while the function and macro-mode combos have their own handlers.
  // macro_name_list has no handler.
  static constexpr Route kItemSelect[] = {
      {"device_profile_combo", Match::Name, "profile list", &CMainWnd::OnProfileCombo},
      {"light_combo_modeSelect", Match::Name, "lighting editor", &CMainWnd::OnLightEditor},
      {"light_combo_custommodeSelect", Match::Name, "lighting editor", &CMainWnd::OnLightEditor},
      {"light_combo_ZZCCmodeSelect", Match::Name, "lighting editor", &CMainWnd::OnLightEditor},
      {"light_combo_audiomodeSelect", Match::Name, "lighting editor", &CMainWnd::OnLightEditor},
      {"keyset_function_combo", Match::Name, "key assignment", &CMainWnd::OnKeySetFunction},
      {"keyset_macro_over_combo", Match::Name, "key assignment", &CMainWnd::OnKeySetMacroMode},
      {"keyset_mousekey_combo", Match::Name, "key assignment", &CMainWnd::OnKeySetSave},
      {"keyset_mouseswing_combo", Match::Name, "key assignment", &CMainWnd::OnKeySetSave},
      {"keyset_mousewheel_combo", Match::Name, "key assignment", &CMainWnd::OnKeySetSave},
      {"keyset_mousedpi_combo", Match::Name, "key assignment", &CMainWnd::OnKeySetSave},
      {"keyset_media_combo", Match::Name, "key assignment", &CMainWnd::OnKeySetSave},
      {"keyset_system_combo", Match::Name, "key assignment", &CMainWnd::OnKeySetSave},
      {"keyset_macro_combo", Match::Name, "key assignment", &CMainWnd::OnKeySetSave},
      {"keyset_gunkey_combo", Match::Name, "key assignment", &CMainWnd::OnKeySetSave},
      {"keyset_combokey_combo", Match::Name, "key assignment", &CMainWnd::OnKeySetSave},
      {"macro_name_list", Match::Name, "macro editor", kNone},
      {"custom_eq_name_combo", Match::Name, "headset equaliser", &CMainWnd::OnHeadsetControl},
      {"Screen_tool_combo_Select", Match::Name, "screen editor", &CMainWnd::OnScreenCombo},
      {"Pixel_size_combo_Select", Match::Name, "screen editor", &CMainWnd::OnScreenCombo},
      {"screen_mode_combo_Select", Match::Name, "screen frames", &CMainWnd::OnScreenCombo},
  };

  // Edits are acted on when they lose focus. device_profile_name_edit goes to OnProfileNameEdit,
  // which only updates its tooltip; the rename itself is the device_profile_edit_save_btn click.
  // macro_delay has no handler, while macro_tab_macrodelay_edit goes to OnMacroDelayEdit. The
  // bullet rows' names are spelt eidt and must stay so to match.
  static constexpr Route kKillFocus[] = {
      {"tavir_DPI_edit_", Match::Prefix, "mouse", &CMainWnd::OnMouseControl},
      {"DPI_edit_", Match::Prefix, "mouse", &CMainWnd::OnMouseControl},
      {"deng_edit_R", Match::Name, "lighting editor", &CMainWnd::OnLightEditor},
      {"deng_edit_G", Match::Name, "lighting editor", &CMainWnd::OnLightEditor},
      {"deng_edit_B", Match::Name, "lighting editor", &CMainWnd::OnLightEditor},
      {"deng_audioedit_R", Match::Name, "lighting editor", &CMainWnd::OnLightEditor},
      {"deng_audioedit_G", Match::Name, "lighting editor", &CMainWnd::OnLightEditor},
      {"deng_audioedit_B", Match::Name, "lighting editor", &CMainWnd::OnLightEditor},
      {"frame_interval_time_edit", Match::Name, "screen frames", &CMainWnd::OnScreenInterval},
      {"key_shake_edit", Match::Name, "keyboard system settings", &CMainWnd::OnKeyboardSystemSetting},
      {"keyset_keyboard_text_edit", Match::Name, "key assignment", &CMainWnd::OnKeySetEditDone},
      {"keyset_mouseswing_num_edit", Match::Name, "key assignment", &CMainWnd::OnKeySetEditDone},
      {"keyset_mouseswing_delay_edit", Match::Name, "key assignment", &CMainWnd::OnKeySetEditDone},
      {"keyset_mouseswing_speed_edit", Match::Name, "key assignment", &CMainWnd::OnKeySetEditDone},
      {"keyset_mousewheel_num_edit", Match::Name, "key assignment", &CMainWnd::OnKeySetEditDone},
      {"keyset_mousewheel_delay_edit", Match::Name, "key assignment", &CMainWnd::OnKeySetEditDone},
      {"keyset_mousewheel_speed_edit", Match::Name, "key assignment", &CMainWnd::OnKeySetEditDone},
      {"keyset_mousefire_interval_edit", Match::Name, "key assignment", &CMainWnd::OnKeySetEditDone},
      {"keyset_mousefire_num_edit", Match::Name, "key assignment", &CMainWnd::OnKeySetEditDone},
      {"keyset_macro_cycle_edit", Match::Name, "key assignment", &CMainWnd::OnKeySetEditDone},
      {"device_profile_name_edit", Match::Name, "profile list", &CMainWnd::OnProfileNameEdit},
      {"bullet_x_eidt", Match::Name, "shoot editor", &CMainWnd::OnShootControl},
      {"bullet_y_eidt", Match::Name, "shoot editor", &CMainWnd::OnShootControl},
      {"bullet_delay_eidt", Match::Name, "shoot editor", &CMainWnd::OnShootControl},
      {"macro_delay", Match::Name, "macro editor", kNone},
      {"macro_tab_macrodelay_edit", Match::Name, "macro editor", &CMainWnd::OnMacroDelayEdit},
  };

  // keyset_keyboard_text_edit is also in the kill-focus table. Gaining focus goes to
  // OnKeyCaptureFocus and losing it goes to OnKeySetEditDone.
  static constexpr Route kSetFocus[] = {
      {"keyset_keyboard_text_edit", Match::Name, "key capture", &CMainWnd::OnKeyCaptureFocus},
  };

  // Both colour palettes, the lighting one and the music one, go to the lighting editor.
  static constexpr Route kColorChanged[] = {
      {"deng_Color_Pallet", Match::Name, "lighting editor", &CMainWnd::OnLightEditor},
      {"deng_audioColor_Pallet", Match::Name, "lighting editor", &CMainWnd::OnLightEditor},
  };

  // A context menu asked for on a control.
  static constexpr Route kContextMenu[] = {
      {"macro_action_list", Match::NameExact, "macro editor", &CMainWnd::OnMacroActionMenu},
  };

  // The keyboard and mouse key-light areas share OnKeyLightSelectEnd, which must tell them apart
  // by the sender name.
  static constexpr Route kClickSelectEnd[] = {
      {"device_key_light", Match::Name, "keyboard key lights", &CMainWnd::OnKeyLightSelectEnd},
      {"mouse_device_key_light", Match::Name, "mouse key lights", &CMainWnd::OnKeyLightSelectEnd},
  };

  // Menu item names are reached only through MenuRoutes, never through Routes. Seven rows go to
  // OnMacroRecordMenu: the six recording-time items and macro_action_edit. Fifteen go to
  // OnMacroInsertMouse: five buttons, each with down, up and click.
  static constexpr Route kMenu[] = {
      {"exit", Match::Name, "exit", &CMainWnd::OnMenuExit},
      {"about_menu", Match::Name, "about window", &CMainWnd::OnMenuAbout},
      {"setwnd_menu", Match::Name, "settings window", &CMainWnd::OnMenuSetWnd},
      {"redio_previous_record_time", Match::Name, "macro recording", &CMainWnd::OnMacroRecordMenu},
      {"redio_previous_constant_time", Match::Name, "macro recording", &CMainWnd::OnMacroRecordMenu},
      {"redio_previous_ignore_time", Match::Name, "macro recording", &CMainWnd::OnMacroRecordMenu},
      {"redio_later_record_time", Match::Name, "macro recording", &CMainWnd::OnMacroRecordMenu},
      {"redio_later_constant_time", Match::Name, "macro recording", &CMainWnd::OnMacroRecordMenu},
      {"redio_later_ignore_time", Match::Name, "macro recording", &CMainWnd::OnMacroRecordMenu},
      {"left_down", Match::Name, "macro editor", &CMainWnd::OnMacroInsertMouse},
      {"left_up", Match::Name, "macro editor", &CMainWnd::OnMacroInsertMouse},
      {"left_click", Match::Name, "macro editor", &CMainWnd::OnMacroInsertMouse},
      {"middle_down", Match::Name, "macro editor", &CMainWnd::OnMacroInsertMouse},
      {"middle_up", Match::Name, "macro editor", &CMainWnd::OnMacroInsertMouse},
      {"middle_click", Match::Name, "macro editor", &CMainWnd::OnMacroInsertMouse},
      {"right_down", Match::Name, "macro editor", &CMainWnd::OnMacroInsertMouse},
      {"right_up", Match::Name, "macro editor", &CMainWnd::OnMacroInsertMouse},
      {"right_click", Match::Name, "macro editor", &CMainWnd::OnMacroInsertMouse},
      {"forward_down", Match::Name, "macro editor", &CMainWnd::OnMacroInsertMouse},
      {"forward_up", Match::Name, "macro editor", &CMainWnd::OnMacroInsertMouse},
      {"forward_click", Match::Name, "macro editor", &CMainWnd::OnMacroInsertMouse},
      {"back_down", Match::Name, "macro editor", &CMainWnd::OnMacroInsertMouse},
      {"back_up", Match::Name, "macro editor", &CMainWnd::OnMacroInsertMouse},
      {"back_click", Match::Name, "macro editor", &CMainWnd::OnMacroInsertMouse},
      {"macro_action_edit", Match::Name, "macro editor", &CMainWnd::OnMacroRecordMenu},
  };
};

// The type is compared exactly and case-sensitively against fixed lowercase strings, so "Click"
// finds nothing. Each return turns a whole array into a span of its full length. An unknown type
// gives an empty span, so no route matches.
std::span<const CMainWnd::Route> CMainWnd::Routes(const QString& type) {
  using R = MainWndRoutes;
  if (type == QLatin1String("click")) return R::kClick;
  if (type == QLatin1String("selectchanged")) return R::kSelectChanged;
  if (type == QLatin1String("valuechanged")) return R::kValueChanged;
  if (type == QLatin1String("movevaluechanged")) return R::kMoveValueChanged;
  if (type == QLatin1String("itemselect")) return R::kItemSelect;
  if (type == QLatin1String("killfocus")) return R::kKillFocus;
  if (type == QLatin1String("setfocus")) return R::kSetFocus;
  if (type == QLatin1String("colorchanged")) return R::kColorChanged;
  if (type == QLatin1String("click_select_end")) return R::kClickSelectEnd;
  // A "menu" notification gets the context-menu table, whose only row is macro_action_list. Items
  // chosen from a menu are routed through MenuRoutes instead.
  if (type == QLatin1String("menu")) return R::kContextMenu;
  return {};
}

// This is the only way to reach the menu item table.
std::span<const CMainWnd::Route> CMainWnd::MenuRoutes() { return MainWndRoutes::kMenu; }

}  // namespace app
