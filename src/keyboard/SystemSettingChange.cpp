/*
 * Maps each of the seven system values to its field of the settings record. Normalise brings an
 * incoming int into the stored range, Apply writes that normalised value into a copy of the
 * settings, and Get reads one field back. Each switch covers every enumerator, so the trailing
 * returns only catch a value outside the enum.
 */
#include "keyboard/SystemSettingChange.h"

#include <algorithm>

namespace keyboard {

uint16_t SystemSettingChange::Normalise(SystemValue which, int value) {
  switch (which) {
    // The repeat rate is clamped at both ends: -4 gives 0 and 70000 gives 65535.
    case SystemValue::Repeat: return static_cast<uint16_t>(std::clamp(value, 0, 0xFFFF));
    // Out-of-range indices fall back to 0 rather than being clamped, so 5 becomes 0, not 3.
    case SystemValue::RepeatDelay: return value < 0 || value > kMaxRepeatDelay ? 0 : static_cast<uint16_t>(value);
    case SystemValue::PollingRate: return value < 0 || value > kMaxPollingRate ? 0 : static_cast<uint16_t>(value);
    case SystemValue::KeyShake: return static_cast<uint16_t>(std::clamp(value, 0, kMaxKeyShake));
    case SystemValue::Key6Flag:
    case SystemValue::WFlag:
    case SystemValue::WinFlag: return value != 0 ? 1 : 0;
  }
  return 0;
}

SystemSettings SystemSettingChange::Apply(SystemSettings s, SystemValue which, int value) {
  const uint16_t v = Normalise(which, value);
  switch (which) {
    case SystemValue::Repeat: s.Repeat = v; break;
    case SystemValue::RepeatDelay: s.RepeatDelay = v; break;
    case SystemValue::Key6Flag: s.Key6Flag = v; break;
    case SystemValue::PollingRate: s.PollingRate = v; break;
    case SystemValue::WFlag: s.WFlag = v; break;
    case SystemValue::WinFlag: s.WinFlag = v; break;
    case SystemValue::KeyShake: s.KeyShake = v; break;
  }
  return s;
}

uint16_t SystemSettingChange::Get(const SystemSettings& s, SystemValue which) {
  switch (which) {
    case SystemValue::Repeat: return s.Repeat;
    case SystemValue::RepeatDelay: return s.RepeatDelay;
    case SystemValue::Key6Flag: return s.Key6Flag;
    case SystemValue::PollingRate: return s.PollingRate;
    case SystemValue::WFlag: return s.WFlag;
    case SystemValue::WinFlag: return s.WinFlag;
    case SystemValue::KeyShake: return s.KeyShake;
  }
  return 0;
}

}  // namespace keyboard
