#pragma once
// Which panels of the lighting editor a mode enables, by device type code
// (1 keyboard, 2 mouse, 3 mousepad, 7 headset), and the same-mode table that
// maps a device's mode to the shared effect type and back. Plain tables,
// written once; the editor and the main window read them.
#include <cstdint>

namespace editors {

struct LightLayout {
  bool multiColour = false;  // "deng_7color_check"
  bool colour = false;       // "deng_color_layout"
  bool palette = false;      // "colorpallet_layout"
  bool direction = false;    // "deng_fx_layout"
  bool brightness = false;   // "deng_light_layout"
  bool speed = false;        // "deng_speed_layout" enabled
  bool colourLayout = true;  // "light_color_layout" (keyboard only)
  bool sameMode = false;     // "deng_same_mode" may show
  bool speedHidden = false;
  bool zzccShown = false;
  bool customShown = false;
  bool audioShown = false;
  int colourTab = 0;  // "light_color_tablayout": 0 normal colours, 1 music colours
  // Text ids of the two direction choices ("deng_FXL_check", "deng_FXR_check").
  const char* leftText = "light_set_right_to_left_text";
  const char* rightText = "light_set_left_to_right_text";
  bool touchesColourLayout = true;  // false: "light_color_layout" is left as it is
};

class LightLayoutTable {
 public:
  static constexpr int kSharedTypes = 5;
  static constexpr int kNoType = -1;

  static LightLayout For(int deviceType, int mode);
  // The shared type of a device's mode, kNoType when the mode has none.
  static int SharedType(int deviceType, int mode);
  // The device's mode for a shared type, -1 when the type or the device has none.
  static int ModeForType(int deviceType, int sharedType);
  // Slider maxima (brightness, speed) of a device type.
  static int MaxBrightness(int deviceType);
  static int MaxSpeed(int deviceType);
};

}  // namespace editors
