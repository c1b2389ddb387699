/*
 * Turns a device type and a lighting mode into a LightLayout of panel flags, and maps modes to and
 * from the five shared effect types. For hands the mode to one builder per device class. Each
 * builder is an if-chain over mode numbers, and any mode it does not list falls to its last
 * branch. The shared-type lookups go through ModesOf, which picks one five-entry mode list per
 * device class and returns nullptr for any other type.
 */
#include "editors/LightLayoutTable.h"

#include <initializer_list>

#include "device/InterfaceTable.h"

namespace editors {

namespace {

// Linear membership test, used to group the modes that share one layout.
bool In(int mode, std::initializer_list<int> modes) {
  for (int m : modes)
    if (m == mode) return true;
  return false;
}

// The seven flags in table order: 7C, CL, PAL, DIR, BRI, SPD.
LightLayout Row(bool c7, bool cl, bool pal, bool dir, bool bri, bool spd) {
  // Starts from the LightLayout defaults, so colourLayout, touchesColourLayout, the direction
  // texts and the extra flags keep their default values unless the caller sets them afterwards.
  LightLayout l;
  l.multiColour = c7;
  l.colour = cl;
  l.palette = pal;
  l.direction = dir;
  l.brightness = bri;
  l.speed = spd;
  return l;
}

LightLayout Keyboard(int mode) {
  LightLayout l;
  // Copies only the six Row flags plus colourLayout into l, so fields set on l after the call,
  // such as sameMode or the texts, survive, and fields never set keep their defaults.
  auto set = [&](bool c7, bool cl, bool pal, bool dir, bool bri, bool spd, bool lcl) {
    const LightLayout r = Row(c7, cl, pal, dir, bri, spd);
    l.multiColour = r.multiColour;
    l.colour = r.colour;
    l.palette = r.palette;
    l.direction = r.direction;
    l.brightness = r.brightness;
    l.speed = r.speed;
    l.colourLayout = lcl;
  };
  // Modes not listed below, including 0, 28, negatives and anything above 30, reach the final
  // branch, where every panel is off except the colour layout.
  if (mode == 1) {
    set(1, 1, 1, 0, 1, 0, 1);
    l.sameMode = true;
  } else if (In(mode, {2, 23})) {
    set(1, 1, 1, 0, 1, 1, 1);
    l.sameMode = true;
  } else if (mode == 3) {
    set(0, 0, 0, 0, 1, 1, 0);
    l.sameMode = true;
  } else if (In(mode, {4, 5, 6, 7, 8, 11, 12, 25, 30})) {
    set(1, 1, 1, 0, 1, 1, 1);
  } else if (In(mode, {9, 10})) {
    set(1, 1, 1, 1, 1, 1, 1);
  } else if (In(mode, {13, 24})) {
    set(1, 1, 1, 1, 1, 1, 1);
    // Same flags as modes 9 and 10; only the direction texts differ.
    l.leftText = "light_set_clockwise_text";
    l.rightText = "light_set_anticlockwise_text";
  } else if (mode == 14) {
    set(0, 0, 0, 1, 1, 1, 0);
    l.leftText = "light_set_down_to_up_text";
    l.rightText = "light_set_up_to_down_text";
  } else if (In(mode, {15, 26})) {
    set(0, 0, 0, 0, 1, 1, 0);
  } else if (mode == 16) {
    set(1, 1, 1, 0, 1, 0, 1);
  } else if (mode == 17) {
    set(0, 0, 0, 0, 1, 1, 0);
    l.speedHidden = true;
    l.zzccShown = true;
  } else if (mode == 18) {
    set(0, 0, 0, 1, 1, 0, 0);
    l.leftText = "light_set_outside_to_inside_text";
    l.rightText = "light_set_inside_to_outside_text";
  } else if (mode == 19) {
    set(0, 1, 1, 0, 1, 0, 1);
    l.customShown = true;
    l.speedHidden = true;
  } else if (mode == 20) {
    set(0, 0, 0, 0, 0, 0, 0);
    l.sameMode = true;
  } else if (mode == 21) {
    set(1, 1, 1, 1, 1, 0, 1);
    l.speedHidden = true;
    l.audioShown = true;
    // Mode 21 is the only keyboard mode that selects the music colour tab.
    l.colourTab = 1;
  } else if (mode == 22) {
    set(0, 0, 0, 0, 1, 0, 0);
  } else if (mode == 27) {
    set(0, 0, 0, 0, 1, 1, 1);
  } else if (mode == 29) {
    set(1, 1, 1, 1, 1, 1, 1);
    l.leftText = "light_set_up_to_down_text";
    l.rightText = "light_set_down_to_up_text";
  } else {  // 0, 28, above 30
    set(0, 0, 0, 0, 0, 0, 1);
  }
  return l;
}

LightLayout Mouse(int mode) {
  // Unlike the keyboard builder, each branch replaces l with a fresh Row, so every field outside
  // the six flags starts from its default.
  LightLayout l;
  if (In(mode, {0, 5}))
    l = Row(1, 1, 1, 1, 1, 1);
  else if (mode == 1) {
    l = Row(0, 0, 0, 0, 1, 1);
    l.sameMode = true;
  } else if (In(mode, {2, 4, 6})) {
    l = Row(1, 1, 1, 0, 1, 1);
    l.sameMode = true;
  } else if (mode == 3) {
    l = Row(0, 1, 1, 0, 1, 0);
    l.sameMode = true;
  } else if (In(mode, {7, 8})) {
    l = Row(0, 0, 0, 0, 1, 1);
  } else if (mode == 9) {
    l = Row(0, 0, 0, 0, 0, 0);
    l.sameMode = true;
  } else {
    l = Row(0, 0, 0, 0, 0, 0);
  }
  // Set after every branch, so a mouse layout never changes light_color_layout.
  l.touchesColourLayout = false;
  return l;
}

LightLayout PadOrHeadset(int mode) {
  LightLayout l;
  // Same shape as Mouse, but mouse modes 5, 6, 7 and 9 are not listed here and fall to the all-off
  // branch without sameMode; on a pad or headset, mode 8 is the all-off mode that keeps sameMode.
  if (mode == 0)
    l = Row(1, 1, 1, 1, 1, 1);
  else if (mode == 1) {
    l = Row(0, 0, 0, 0, 1, 1);
    l.sameMode = true;
  } else if (In(mode, {2, 4})) {
    l = Row(1, 1, 1, 0, 1, 1);
    l.sameMode = true;
  } else if (mode == 3) {
    l = Row(0, 1, 1, 0, 1, 0);
    l.sameMode = true;
  } else if (mode == 8) {
    l = Row(0, 0, 0, 0, 0, 0);
    l.sameMode = true;
  } else {
    l = Row(0, 0, 0, 0, 0, 0);
  }
  l.touchesColourLayout = false;
  return l;
}

// Mode of each shared type 0..4, by device class.
constexpr int kKeyboardModes[LightLayoutTable::kSharedTypes] = {2, 1, 23, 3, 20};
// Entry t is the device's mode for shared type t; for example, shared type 4 is mode 9 on a mouse
// and mode 8 on a pad or headset.
constexpr int kMouseModes[LightLayoutTable::kSharedTypes] = {2, 3, 4, 1, 9};
constexpr int kPadModes[LightLayoutTable::kSharedTypes] = {2, 3, 4, 1, 8};

// Returns nullptr for any device type other than the four listed; the two callers turn that into
// kNoType or -1.
const int* ModesOf(int deviceType) {
  switch (deviceType) {
    case device::kTypeKeyboard:
      return kKeyboardModes;
    case device::kTypeMouse:
      return kMouseModes;
    case device::kTypeMousePad:
    case device::kTypeHeadset:
      return kPadModes;
    default:
      return nullptr;
  }
}

}  // namespace

LightLayout LightLayoutTable::For(int deviceType, int mode) {
  switch (deviceType) {
    case device::kTypeKeyboard:
      return Keyboard(mode);
    case device::kTypeMouse:
      return Mouse(mode);
    case device::kTypeMousePad:
    case device::kTypeHeadset:
      return PadOrHeadset(mode);
    // An unknown device type gets every panel off and leaves the colour layout as it is.
    default: {
      LightLayout l = Row(0, 0, 0, 0, 0, 0);
      l.touchesColourLayout = false;
      return l;
    }
  }
}

int LightLayoutTable::SharedType(int deviceType, int mode) {
  const int* modes = ModesOf(deviceType);
  if (!modes) return kNoType;
  // Returns the first type whose mode matches; no mode appears twice in a list. A mode that sets
  // sameMode but is not in the list, such as mouse mode 6, still yields kNoType.
  for (int t = 0; t < kSharedTypes; ++t)
    if (modes[t] == mode) return t;
  return kNoType;
}

int LightLayoutTable::ModeForType(int deviceType, int sharedType) {
  const int* modes = ModesOf(deviceType);
  // Bounds check before indexing the five-entry list.
  if (!modes || sharedType < 0 || sharedType >= kSharedTypes) return -1;
  return modes[sharedType];
}

// Keyboards get 5 and every other type, known or not, gets 4.
int LightLayoutTable::MaxBrightness(int deviceType) { return deviceType == device::kTypeKeyboard ? 5 : 4; }
int LightLayoutTable::MaxSpeed(int deviceType) { return deviceType == device::kTypeKeyboard ? 5 : 4; }

}  // namespace editors
