/*
 * Collects message numbers and the wParam codes that go with some of them in one table, along with
 * pointer-sized WPARAM, LPARAM and LRESULT aliases. Because the aliases are pointer-sized, a
 * parameter can carry a pointer, as kDpiChanged's lParam carries a QRect pointer to the message
 * windows.
 */
#pragma once
// Window message numbers. System messages keep their well-known values so
// that handlers read like the operations they implement; the program's own
// messages keep their fixed numbers.
#include <cstdint>

namespace ui {

using WPARAM = std::intptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

namespace msg {
// system
inline constexpr unsigned kDestroy = 0x0002;
inline constexpr unsigned kMove = 0x0003;
inline constexpr unsigned kActivate = 0x0006;
inline constexpr unsigned kClose = 0x0010;
inline constexpr unsigned kCopyData = 0x004A;
inline constexpr unsigned kDisplayChange = 0x007E;
inline constexpr unsigned kTimer = 0x0113;
inline constexpr unsigned kSysCommand = 0x0112;
inline constexpr unsigned kMouseMove = 0x0200;
inline constexpr unsigned kLButtonDown = 0x0201;
inline constexpr unsigned kLButtonUp = 0x0202;
inline constexpr unsigned kRButtonDown = 0x0204;
inline constexpr unsigned kRButtonUp = 0x0205;
inline constexpr unsigned kMouseWheel = 0x020A;
inline constexpr unsigned kPowerBroadcast = 0x0218;
inline constexpr unsigned kMouseHover = 0x02A1;
inline constexpr unsigned kMouseLeave = 0x02A3;
inline constexpr unsigned kDpiChanged = 0x02E0;
// Defined with the system values. The program's own numbers below are plain decimal literals
// compared as they stand, not offsets from this one.
inline constexpr unsigned kUser = 0x0400;

// WM_SYSCOMMAND commands
inline constexpr WPARAM kScMinimize = 0xF020;
inline constexpr WPARAM kScMaximize = 0xF030;
inline constexpr WPARAM kScClose = 0xF060;
inline constexpr WPARAM kScRestore = 0xF120;

// WM_POWERBROADCAST events
inline constexpr WPARAM kPbtApmSuspend = 0x0004;
inline constexpr WPARAM kPbtApmResumeAutomatic = 0x0012;

// the program's own messages
inline constexpr unsigned kScreenDraw = 1011;
inline constexpr unsigned kScreenUndoEnable = 1012;
inline constexpr unsigned kScreenAction = 1013;
inline constexpr unsigned kTrayIcon = 1025;
inline constexpr unsigned kHookInstall = 1054;
inline constexpr unsigned kMenuCommand = 1145;
inline constexpr unsigned kDpiNotice = 1224;
inline constexpr unsigned kShowSettingProgress = 3072;
inline constexpr unsigned kApplyLanguage = 3089;
inline constexpr unsigned kInterfaceArrival = 3090;
inline constexpr unsigned kInterfaceRemoval = 3091;
inline constexpr unsigned kOpenSettings = 3093;
inline constexpr unsigned kClearSetButtonImage = 3094;
inline constexpr unsigned kUpdateRelay = 3095;
inline constexpr unsigned kUpdateTarget = 3096;
inline constexpr unsigned kSettingsRelay = 3097;
inline constexpr unsigned kApplyLanguageNoUpload = 3098;
inline constexpr unsigned kShowDeviceItem = 3331;
inline constexpr unsigned kShowScreenPreview = 3332;
inline constexpr unsigned kFirmwareUpdate = 3333;
inline constexpr unsigned kStartClockTimer = 3335;
inline constexpr unsigned kProgress = 18689;
}  // namespace msg

}  // namespace ui
