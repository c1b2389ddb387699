#pragma once
// In-memory records of the profile sections. Plain values; the profile data
// classes fill them from the JSON section and write them back.
#include <cstdint>
#include <string>

#include "device/LightInfo.h"
#include "profiles/KeyCode.h"

namespace profiles {

// One `KeyList` element: the current and the default assignment of a key position.
struct KeyAssignment {
  uint16_t position = 0;
  uint8_t type = 0;
  uint8_t param1 = 0;
  uint8_t param2 = 0;
  uint16_t defaultPosition = 0;
  uint8_t defaultType = 0;
  uint8_t defaultParam1 = 0;
  uint8_t defaultParam2 = 0;

  KeyCode Current() const { return {type, param1, param2}; }
  KeyCode Default() const { return {defaultType, defaultParam1, defaultParam2}; }
  void SetCurrent(KeyCode c) {
    type = c.type;
    param1 = c.param1;
    param2 = c.param2;
  }
  void SetDefault(KeyCode c) {
    defaultType = c.type;
    defaultParam1 = c.param1;
    defaultParam2 = c.param2;
  }
  friend bool operator==(const KeyAssignment&, const KeyAssignment&) = default;
};

// The per-LED overlay entry of `LightList` and the custom effect step of a
// ".light" file are lighting records the devices play; they live with them.
using LightListEntry = device::LightListEntry;
using LedEffectStep = device::LedEffectStep;

struct RgbaColor {
  uint8_t Red = 0;
  uint8_t Green = 0;
  uint8_t Blue = 0;
  uint8_t Alpha = 0;

  friend bool operator==(const RgbaColor&, const RgbaColor&) = default;
};

// Keyboard `SystemStages`: in memory four 32-bit words, low half first.
struct KeyboardSystemStages {
  uint16_t Repeat = 0;
  uint16_t RepeatDelay = 0;
  uint16_t Key6Flag = 0;
  uint16_t PollingRate = 0;
  uint16_t WFlag = 0;
  uint16_t WinFlag = 0;
  uint16_t KeyShake = 0;
  uint16_t unused = 0;

  friend bool operator==(const KeyboardSystemStages&, const KeyboardSystemStages&) = default;
};
static_assert(sizeof(KeyboardSystemStages) == 16);

// Mouse DPI stage (levels, not DPI values).
struct DpiStage {
  uint8_t StageActive = 0;
  uint8_t StageXY = 0;
  uint16_t StageDPIX = 0;
  uint16_t StageDPIY = 0;
  uint8_t StageColorR = 0;
  uint8_t StageColorG = 0;
  uint8_t StageColorB = 0;

  friend bool operator==(const DpiStage&, const DpiStage&) = default;
};

// Mouse `SystemStages` plus the report-rate stage: three 32-bit words.
struct MouseSystemStages {
  uint16_t DoubleClickTime = 0;
  uint16_t MouseSpeed = 0;
  uint16_t PointerPrecision = 0;
  uint16_t ScorllPage = 0;
  uint16_t WheelScorlllinse = 0;
  uint16_t ReportStage = 0;  // `ReportStages`.`StageActive`

  friend bool operator==(const MouseSystemStages&, const MouseSystemStages&) = default;
};
static_assert(sizeof(MouseSystemStages) == 12);

struct CorrectEntry {
  uint8_t CorrectPixThresh = 0;
  uint8_t CorrectMinSq = 0;
  uint8_t CorrectSelect = 0;
  std::string CorrectName;  // valid UTF-8

  friend bool operator==(const CorrectEntry&, const CorrectEntry&) = default;
};

// Headset `SystemSetStages`.
struct HeadsetSystemSetStages {
  int32_t MagicEnable = 0;
  int32_t MagicType = 0;
  int32_t EqType = 0;
  int32_t CustomEqSeletIndex = 0;
  int32_t MicInSelect = 0;
  int32_t MicInValue = 0;
  int32_t MicMoniterSelect = 0;
  int32_t MicMoniterValue = 0;

  friend bool operator==(const HeadsetSystemSetStages&, const HeadsetSystemSetStages&) = default;
};

// Byte positions of the nine-byte music-rhythm record inside its three words.
enum AudioLightByte : int {
  kAudioMode = 0,
  kBkColorR,
  kBkColorG,
  kBkColorB,
  kFgColorR,
  kFgColorG,
  kFgColorB,
  k7ColorFlags,
  kColorTypeFlags,
  kAudioLightBytes
};

inline uint8_t GetAudioByte(const device::AudioLightInfo& info, int byte) {
  if (byte < 0 || byte >= kAudioLightBytes) return 0;
  return static_cast<uint8_t>(info.words[byte / 4] >> (8 * (byte % 4)));
}

inline void SetAudioByte(device::AudioLightInfo& info, int byte, uint8_t value) {
  if (byte < 0 || byte >= kAudioLightBytes) return;
  uint32_t& word = info.words[byte / 4];
  const int shift = 8 * (byte % 4);
  word = (word & ~(0xFFu << shift)) | (static_cast<uint32_t>(value) << shift);
}

}  // namespace profiles
