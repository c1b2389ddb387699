#pragma once

namespace platform {

// One name for the window title, the instance lock and socket, the tray tip,
// the settings key and the per-user data folder.
inline constexpr const char kProductName[] = "Corvane ZN40-LX MECHANICAL GAMING KEYBOARD";
inline constexpr const char kProgramVersion[] = "0.1.0";

}  // namespace platform
