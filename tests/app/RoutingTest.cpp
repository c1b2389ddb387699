/*
 * Checks how FindRoute picks a row from the tables CMainWnd gives for each notification type and
 * for the menu. Each RouteCase pairs a notification type and a control name with the feature, key
 * and index of the row that should win; a null feature means no row may take the name. The
 * parameterized table pins case handling, prefix splits and the trailing number. The menu test
 * pins case-insensitive names. The last test probes every row with a name built from its own key
 * and requires that row, not an earlier one, to answer.
 */
#include <gtest/gtest.h>

#include "app/CMainWnd.h"

namespace {

using app::CMainWnd;

// One expectation for FindRoute: `type` selects the table through CMainWnd::Routes, `name` is
// looked up in it, and `index` is the number FindRoute must report, 0 wherever the name has no
// numeric tail.
struct RouteCase {
  const char* type;
  const char* name;
  const char* feature;  // null: no row takes it
  const char* key;      // the row that matched
  int index;
};

class MainWndRouting : public ::testing::TestWithParam<RouteCase> {};

TEST_P(MainWndRouting, FirstMatchingRowWins) {
  const RouteCase& c = GetParam();
  // Starts at -1 so that a match has to write the index: every matching case expects 0 or more.
  int index = -1;
  const CMainWnd::Route* row = app::FindRoute(CMainWnd::Routes(c.type), QString(c.name), &index);
  if (!c.feature) {
    // The streamed key names the row that wrongly took the name, so a failure shows which row is
    // too broad.
    EXPECT_EQ(row, nullptr) << "matched " << (row ? row->key : "");
    return;
  }
  // ASSERT rather than EXPECT, because the lines below read through row.
  ASSERT_NE(row, nullptr);
  EXPECT_STREQ(row->feature, c.feature);
  EXPECT_STREQ(row->key, c.key);
  EXPECT_EQ(index, c.index);
}

// 'key_7', 'key_abc' and 'KEY_12' all reach the 'key_' prefix row, and 'key_abc' gets index 0.
// 'CLOSEBTN' still finds 'closebtn', but the mixed-case profile and upper-case macro names find
// nothing, so rows differ in whether case counts. 'closebtnx' and 'gamemodebtn' match nothing.
// 'key_3' under msenter and textchanged matches nothing, although it matches under click.
INSTANTIATE_TEST_SUITE_P(
    Table, MainWndRouting,
    ::testing::Values(
        RouteCase{"click", "key_7", "key button", "key_", 7},
        RouteCase{"click", "key_abc", "key button", "key_", 0},
        RouteCase{"click", "KEY_12", "key button", "key_", 12},
        // "key_butt_" is not "key_": the split is at the last underscore.
        RouteCase{"click", "key_butt_keysave", "key assignment", "key_butt_keysave", 0},
        RouteCase{"click", "DPI_color_option_3", "DPI colour", "DPI_color_option_", 3},
        RouteCase{"click", "color_option_12", "lighting colour", "color_option_", 12},
        RouteCase{"click", "closebtn", "close to tray", "closebtn", 0},
        RouteCase{"click", "CLOSEBTN", "close to tray", "closebtn", 0},
        RouteCase{"click", "profile_fun_spread_btn", "profile list", "profile_fun_spread_btn", 0},
        RouteCase{"click", "Profile_Fun_Spread_Btn", nullptr, nullptr, 0},
        RouteCase{"click", "macro_inset_moveleftkey_btn", "macro editor", "macro_inset_moveleftkey_btn", 0},
        RouteCase{"click", "MACRO_INSET_MOVELEFTKEY_BTN", nullptr, nullptr, 0},
        RouteCase{"click", "gamemodebtn", nullptr, nullptr, 0},
        RouteCase{"click", "closebtnx", nullptr, nullptr, 0},
        RouteCase{"selectchanged", "polling_rate_option_2", "polling rate", "polling_rate_option_", 2},
        RouteCase{"selectchanged", "keyboard_key_40", "key assignment", "keyboard_key_", 40},
        RouteCase{"selectchanged", "Virtual7.1_Op_tab", "function tab", "Virtual7.1_Op_tab", 0},
        RouteCase{"valuechanged", "DPI_slider_4", "mouse", "DPI_slider_", 4},
        RouteCase{"valuechanged", "R_light_slider", "colour label", "R_light_slider", 0},
        RouteCase{"movevaluechanged", "tavir_DPI_slider_2", "mouse", "tavir_DPI_slider_", 2},
        RouteCase{"itemselect", "light_combo_modeSelect", "lighting editor", "light_combo_modeSelect", 0},
        RouteCase{"killfocus", "tavir_DPI_edit_1", "mouse", "tavir_DPI_edit_", 1},
        RouteCase{"killfocus", "DPI_edit_5", "mouse", "DPI_edit_", 5},
        RouteCase{"colorchanged", "deng_Color_Pallet", "lighting editor", "deng_Color_Pallet", 0},
        RouteCase{"click_select_end", "device_key_light", "keyboard key lights", "device_key_light", 0},
        RouteCase{"msenter", "key_3", nullptr, nullptr, 0},
        RouteCase{"textchanged", "key_3", nullptr, nullptr, 0}));

// 'EXIT' and 'Macro_Action_Edit' find their rows despite the case. 'quit', which no row holds,
// gives null.
TEST(MainWndMenuRouting, NamesAreComparedWithoutCase) {
  int index = 0;
  const auto* row = app::FindRoute(CMainWnd::MenuRoutes(), QString("EXIT"), &index);
  ASSERT_NE(row, nullptr);
  EXPECT_STREQ(row->feature, "exit");
  row = app::FindRoute(CMainWnd::MenuRoutes(), QString("Macro_Action_Edit"), &index);
  ASSERT_NE(row, nullptr);
  EXPECT_STREQ(row->feature, "macro editor");
  EXPECT_EQ(app::FindRoute(CMainWnd::MenuRoutes(), QString("quit"), &index), nullptr);
}

TEST(MainWndRouting, EveryRowIsReachable) {
  // A row hidden behind an earlier one would never get its notifications.
  for (const char* type : {"click", "selectchanged", "valuechanged", "movevaluechanged", "itemselect", "killfocus",
                           "colorchanged", "click_select_end", "setfocus"}) {
    const auto table = CMainWnd::Routes(type);
    // An empty table would pass the loop below without checking anything, so each listed type must
    // have rows.
    ASSERT_FALSE(table.empty()) << type;
    for (const auto& row : table) {
      const bool prefix = row.match == app::Match::Prefix || row.match == app::Match::PrefixExact;
      // For a prefix row such as 'DPI_slider_' the probe is 'DPI_slider_3', so FindRoute must also
      // report index 3.
      const QString name = prefix ? QString(row.key) + "3" : QString(row.key);
      int index = -1;
      const auto* hit = app::FindRoute(table, name, &index);
      ASSERT_NE(hit, nullptr) << type << " " << row.key;
      // Addresses are compared, not keys, so a later row that repeats an earlier key is caught as
      // hidden.
      EXPECT_EQ(hit, &row) << type << ": " << row.key << " is taken by " << hit->key;
      if (prefix) {
        EXPECT_EQ(index, 3);
      }
    }
  }
}

}  // namespace
