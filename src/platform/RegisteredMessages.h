#pragma once
// Process-wide message ids registered by name, the way cross-process window
// messages are: the same name always gives the same id (0xC000 and up).
#include <string>

namespace platform {

class RegisteredMessages {
 public:
  static unsigned Register(const std::string& name);
  // The id of a name registered before, 0 when it never was.
  static unsigned Find(const std::string& name);
  // The name of a registered id, empty when unknown.
  static std::string NameOf(unsigned id);
};

// Names shared with companion programs.
inline constexpr const char* kPeerMessageNames[4] = {
    "{4695579F-999A-41d4-9FAF-EFFCE93EBF15}", "{4695579F-999A-41d4-9FAF-EFFCE93EBF16}",
    "{4695579F-999A-41d4-9FAF-EFFCE93EBF17}", "{4695579F-999A-41d4-9FAF-EFFCE93EBF18}"};
inline constexpr const char* kGameMessageNames[4] = {"Game_Start", "Game_End", "Game_Kill", "Game_Death"};
inline constexpr const char* kHookMessageNames[14] = {
    "WM_HOOK_KEY_SINGLEKEY_MSG",        "WM_HOOK_KEY_HITKEY_MSG",         "WM_HOOK_KEY_KBMACRO_MSG",
    "WM_HOOK_KEY_MSMACRO_MSG",          "WM_HOOK_KEY_KBMACROSINGLE_MSG",  "WM_HOOK_KEY_KBMACROPREVIOUS_MSG",
    "WM_HOOK_KEY_KBMACROLATER_MSG",     "WM_HOOK_KEY_MSMACROSINGLE_MSG",  "WM_HOOK_KEY_MSMACROPREVIOUS_MSG",
    "WM_HOOK_KEY_MSMACROLATER_MSG",     "WM_HOOK_MOU_SINGLEKEY_MSG",      "WM_HOOK_MOU_HITKEY_MSG",
    "WM_HOOK_MOU_KBMACRO_MSG",          "WM_HOOK_MOU_MSMACRO_MSG"};
inline constexpr const char* kMouseRelayMessageNames[5] = {
    "UWM_MOUSELBUTTONDOWN_USER_MSG", "UWM_MOUSELBUTTONUP_USER_MSG", "UWM_MOUSERBUTTONDOWN_USER_MSG",
    "UWM_MOUSERBUTTONUP_USER_MSG", "UWM_MOUSEMOVE_USER_MSG"};

}  // namespace platform
