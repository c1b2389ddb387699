#pragma once
// The keyboard's lighting engine: a colour for every key index at each
// counted tick, for every mode 1..30, the key reactions, the music styles of
// mode 21, screen follow (mode 22), the custom colours (mode 19), the custom
// effect sequence (modes outside the table) and the per-key overlays.
// Effects are functions of the state and the counted ticks; the engine has no
// lock of its own: the keyboard holds its light lock around every call.
#include <array>
#include <cstdint>

#include "device/EffectSequence.h"
#include "device/EffectSteps.h"
#include "device/LedColor.h"
#include "device/LightInfo.h"
#include "device/LightOverlays.h"
#include "device/TickCounter.h"
#include "keyboard/LightingTables.h"

namespace keyboard {

class LightingEngine {
 public:
  static constexpr int kKeys = lighting::kKeys;
  static constexpr int kCustomColourMode = 19;
  static constexpr int kScreenFollowMode = 22;
  static constexpr int kMusicStyles = 7;
  static constexpr int kBeatThreshold = 71;
  static constexpr int kBeatKey = 51;
  static constexpr int kMaxMusicLevel = 2000;
  // Levels are taken within 0..this, so no sum or product of them can overflow.
  static constexpr int kLevelCeiling = 1000000;
  static constexpr int kLitLevel = 10;

  using Leds = std::array<device::LedColor, kKeys>;
  using Levels = std::array<int32_t, lighting::kMusicLevels>;

  // The nine music-rhythm bytes.
  struct Audio {
    uint8_t mode = 0;
    device::Rgb background;
    device::Rgb foreground;
    uint8_t sevenColour = 0;
    uint8_t colourType = 0;
  };
  static Audio AudioFrom(const device::AudioLightInfo& info);

  LightingEngine();

  // The mirror of `LightInfo` the effects read; the layout index picks the key-press matrix.
  void SetMirror(const device::LightInfo& info) { m_mirror = info; }
  const device::LightInfo& Mirror() const { return m_mirror; }
  void SetAudio(const Audio& audio) { m_audio = audio; }
  const Audio& GetAudio() const { return m_audio; }
  void SetLayoutIndex(int index) { m_layoutIndex = index; }
  // Mode 19's colours (alpha ignored: the generator sets it to the brightness).
  void SetCustomColours(const Leds& colours) { m_custom = colours; }
  void SetScreenColour(device::Rgb colour) { m_screen = colour; }
  device::Rgb ScreenColour() const { return m_screen; }
  void SeedRandom(uint32_t seed) { m_random = seed ? seed : 1; }

  // Clears the effect state and prepares the mirror's mode.
  void StartMode();
  // One pass of the lighting thread: counts the tick-clock reading and runs
  // the mode's generator when it is due, then the overlays. True when the
  // reading was counted (the colours may have changed).
  bool Pass(uint32_t tickMs, uint32_t realMs);
  // The mirror mode's generator, once.
  void RunGenerator(uint32_t realMs);

  // A key press or release of a key index (the keyboard finds it from the matrix code).
  void OnKeyEvent(int keyIndex, bool pressed);
  // At most 25 levels are taken; missing ones are 0. Mode 21 style 2 consumes them at once.
  void OnMusicLevels(const int* levels, int count);
  void OnExternalValues(const uint32_t* values, int count);

  const Leds& Colours() const { return m_leds; }
  Leds& Colours() { return m_leds; }
  const Levels& MusicLevels() const { return m_music; }
  const std::array<uint32_t, lighting::kAuxLevels>& AuxLevels() const { return m_aux; }
  uint8_t Level(int key) const { return Valid(key) ? m_level[static_cast<size_t>(key)] : 0; }
  uint8_t Hue(int key) const { return Valid(key) ? m_hue[static_cast<size_t>(key)] : 0; }
  uint8_t Phase() const { return m_phase; }
  uint8_t SecondPhase() const { return m_phase2; }
  void SetSecondPhase(uint8_t s) { m_phase2 = s; }
  static int BeatCounter();
  static void ResetBeatCounter();
  uint8_t Plane(int plane, int column) const {
    return m_planes[static_cast<size_t>(plane)][static_cast<size_t>(column)];
  }

  device::LightOverlays& Overlays() { return m_overlays; }
  device::EffectSequence& Sequence() { return m_sequence; }

  // Music level to height, as each style reads it.
  static int Height(int level, bool clampAbove);
  // Key index at a matrix place, kNoKey outside it.
  static uint8_t KeyAt(int column, int row, bool layout5 = false);
  // The key's place in the matrix; false when it has none.
  static bool PlaceOf(int keyIndex, int* column, int* row, bool layout5 = false);
  // The key's place on the key-order path, or -1.
  static int KeyOrderIndex(int keyIndex);

 private:
  static bool Valid(int key) { return key >= 0 && key < kKeys; }
  uint32_t Random();
  int Speed() const { return m_mirror.Speed; }
  bool Forward() const { return m_mirror.Fx != 0; }
  bool Multi() const { return m_mirror.MultiColor != 0; }
  device::Rgb Single() const { return {m_mirror.Red, m_mirror.Green, m_mirror.Blue}; }
  uint8_t Bright() const;
  device::EffectParams Params() const;

  void Fade(int key, int mode);
  void FadeAll(int mode);
  void ClearPlanes();
  void SeedPlanes(int column, int row);
  void MovePlanes(bool bounce, bool wrap);
  bool PlanesEmpty() const;
  void LightUnderPlanes();
  void SpreadHues();
  // Level-driven colour: colour of the key's hue (multi) or the single colour, alpha by level.
  void DrawLevels();

  void Mode1Static();
  void Mode2Breathing();
  void Mode4Reactive();
  void Mode5Twinkle();
  void Mode6Ripple();
  void Mode7Raindrops();
  void Mode8KeyFade();
  void Mode9ColumnWave();
  void Mode10ColumnRainbow();
  void Mode11Script();
  void Mode12RippleLoop();
  void Mode13KeyOrderWave();
  void Mode14RowWave();
  void Mode15PerKeyRainbow();
  void Mode16Spin();
  void Mode17Preset();
  void Mode18Rings();
  void Mode19Custom();
  void Mode22Screen();
  void Mode24Comet();
  void Mode25PressRipple();
  void Mode29Sweep();
  void Mode30RandomBreathing();

  void Music();
  void MusicDraw(int key, device::Rgb styleColour, bool useWheel);
  void MusicColumnBars(const Levels& levels);
  void MusicSplitBars(const Levels& levels);
  void MusicBeatRipples();
  void MusicRings(const Levels& levels);
  void MusicPeaks(const Levels& levels);
  void MusicRowBars(const Levels& levels);
  void MusicAlternatingRows(const Levels& levels);
  Levels TakeMusicLevels();

  device::LightInfo m_mirror;
  Audio m_audio;
  int m_layoutIndex = 0;
  Leds m_leds{};
  Leds m_custom{};
  device::Rgb m_screen;
  std::array<uint8_t, kKeys> m_level{};
  std::array<uint8_t, kKeys> m_hue{};
  std::array<uint8_t, kKeys> m_level2{};
  std::array<uint8_t, kKeys> m_hue2{};
  std::array<uint8_t, kKeys> m_press{};
  std::array<std::array<uint8_t, lighting::kColumns>, 4> m_planes{};
  std::array<bool, lighting::kColumns> m_columnBusy{};
  uint8_t m_planeCounter = 0;
  uint8_t m_phase = 0;
  uint8_t m_phase2 = 0;
  int m_run = 0;
  Levels m_music{};
  std::array<uint32_t, lighting::kAuxLevels> m_aux{};
  device::EffectState m_step;
  device::TickCounter m_ticks;
  uint32_t m_random = 0x2545F491u;
  device::LightOverlays m_overlays;
  device::EffectSequence m_sequence;
};

}  // namespace keyboard
