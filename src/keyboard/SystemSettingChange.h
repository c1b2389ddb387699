#pragma once
// One user change of a keyboard system setting: which value, what it becomes
// in the seven-value set, and whether the keyboard hears of it. The two repeat
// values only live in the profile; the others travel in the configuration record.
#include <cstdint>

#include "keyboard/SystemSettings.h"

namespace keyboard {

enum class SystemValue { Repeat, RepeatDelay, Key6Flag, PollingRate, WFlag, WinFlag, KeyShake };

struct SystemSettingChange {
  static constexpr int kMaxRepeatDelay = 3;
  static constexpr int kMaxPollingRate = 3;
  static constexpr int kMaxKeyShake = 4;
  static constexpr SystemValue kAllValues[] = {
      SystemValue::Repeat, SystemValue::RepeatDelay, SystemValue::Key6Flag, SystemValue::PollingRate,
      SystemValue::WFlag,  SystemValue::WinFlag,     SystemValue::KeyShake};

  // The value as stored: flags become 0 or 1, indices outside their range 0,
  // a key-shake level is held to 0..4, a repeat rate below 0 is 0.
  static uint16_t Normalise(SystemValue which, int value);
  // `settings` with one value replaced (normalised).
  static SystemSettings Apply(SystemSettings settings, SystemValue which, int value);
  static uint16_t Get(const SystemSettings& settings, SystemValue which);
  // True for the five values the configuration record carries.
  static bool IsSentToKeyboard(SystemValue which) {
    return which != SystemValue::Repeat && which != SystemValue::RepeatDelay;
  }
};

}  // namespace keyboard
