/*
 * Computes per-key LED colours for the keyboard's lighting modes. The mirror's SelectItem picks
 * the mode. Pass advances the tick counter and, once the mode's threshold is reached, runs that
 * mode's generator into m_leds; the overlays are then applied on every pass that advanced. Key
 * events, music levels and external values only fill state buffers (m_level, m_hue, m_press,
 * m_music, m_aux, m_planes), and the generators read them later. StartMode clears that state and
 * seeds some modes, so it should follow a mode change.
 */
#include "keyboard/LightingEngine.h"

#include <algorithm>
#include <atomic>

#include "device/EffectTables.h"
#include "device/FadeRing.h"

namespace keyboard {

using device::LedColor;
using device::Rgb;
using device::Stepper;
using device::WheelColor;
namespace L = lighting;

namespace {

// One beat accumulator for the whole process (music style 2).
std::atomic<int> g_beatCounter{0};

constexpr int kWheel = device::kWheelSize;
constexpr int kPlanes = 4;
// Each plane holds one byte per column with one bit per row. MovePlanes moves the left plane
// toward column 0, the right plane toward the last column, the up plane toward row 0 and the down
// plane toward higher rows.
enum Plane { kLeft = 0, kRight = 1, kUp = 2, kDown = 3 };

// The double modulo keeps the result in 0..kWheel-1 even when delta is negative: for hue 2 and
// delta -5, -3 % kWheel is -3, and adding kWheel gives kWheel-3.
uint8_t AddHue(int hue, int delta) { return static_cast<uint8_t>(((hue + delta) % kWheel + kWheel) % kWheel); }
// The division by 256 means full level slightly dims: brightness 200 at level 255 gives 199, and
// at level 128 it gives 100.
uint8_t Scale(int brightness, int level) { return static_cast<uint8_t>(std::clamp(brightness * level / 256, 0, 255)); }
int ClampInt(int v, int lo, int hi) { return std::clamp(v, lo, hi); }

// The band levels summed in consecutive groups, one per key row, a third of each sum.
std::array<int, L::kRows> RowGroups(const LightingEngine::Levels& levels, const std::array<int, L::kRows>& sizes) {
  // Levels are consumed in order, group after group. With sizes {2,3,3,4,5,7}, row 0 takes levels
  // 0–1 and row 1 takes levels 2–4. A group that runs past the end of the levels sums only what
  // remains.
  std::array<int, L::kRows> groups{};
  size_t at = 0;
  for (int g = 0; g < L::kRows; ++g) {
    int sum = 0;
    for (int i = 0; i < sizes[static_cast<size_t>(g)] && at < levels.size(); ++i) sum += levels[at++];
    groups[static_cast<size_t>(g)] = sum / 3;
  }
  return groups;
}

}  // namespace

LightingEngine::Audio LightingEngine::AudioFrom(const device::AudioLightInfo& info) {
  // Byte b comes from words[b / 4], low byte first; for example, byte 5 is bits 8..15 of words[1].
  auto byte = [&info](int b) { return static_cast<uint8_t>(info.words[b / 4] >> (8 * (b % 4))); };
  Audio a;
  a.mode = byte(0);
  a.background = {byte(1), byte(2), byte(3)};
  a.foreground = {byte(4), byte(5), byte(6)};
  a.sevenColour = byte(7);
  a.colourType = byte(8);
  return a;
}

// Running StartMode here initialises every buffer for the mirror's starting mode.
LightingEngine::LightingEngine() { StartMode(); }

// The beat counter is a process-wide atomic, so all engines in the process share it.
int LightingEngine::BeatCounter() { return g_beatCounter.load(); }
void LightingEngine::ResetBeatCounter() { g_beatCounter = 0; }

uint32_t LightingEngine::Random() {
  // A xorshift32 step with shifts 13, 17 and 5. A state of zero stays zero forever.
  uint32_t x = m_random;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  return m_random = x;
}

uint8_t LightingEngine::Bright() const { return device::BrightnessLevel(m_mirror.Light); }

device::EffectParams LightingEngine::Params() const {
  device::EffectParams p;
  p.light = m_mirror.Light;
  p.speed = m_mirror.Speed;
  p.fx = m_mirror.Fx;
  p.multiColor = m_mirror.MultiColor;
  p.red = m_mirror.Red;
  p.green = m_mirror.Green;
  p.blue = m_mirror.Blue;
  return p;
}

int LightingEngine::Height(int level, bool clampAbove) {
  // Louder means lower. Level 0 gives 600, and half of kMaxMusicLevel gives 300. With clampAbove
  // set, a level above kMaxMusicLevel (which would go below 0) gives 500 instead.
  level = std::clamp(level, 0, kLevelCeiling);
  const int scaled = static_cast<int>(static_cast<int64_t>(level) * 600 / kMaxMusicLevel);
  if (clampAbove && scaled > 600) return 500;
  return 600 - scaled;
}

uint8_t LightingEngine::KeyAt(int column, int row, bool layout5) {
  // Out-of-range positions return kNoKey. This is why neighbour lookups at column −1 or row −1
  // elsewhere need no bounds check.
  if (column < 0 || column >= L::kColumns || row < 0 || row >= L::kRows) return L::kNoKey;
  const auto& m = layout5 ? L::kKeyMatrixLayout5 : L::kKeyMatrix;
  return m[static_cast<size_t>(column)][static_cast<size_t>(row)];
}

bool LightingEngine::PlaceOf(int keyIndex, int* column, int* row, bool layout5) {
  if (!Valid(keyIndex)) return false;
  // The scan goes column by column and returns the first match; a key that is not in the matrix
  // gives false.
  for (int c = 0; c < L::kColumns; ++c)
    for (int r = 0; r < L::kRows; ++r)
      if (KeyAt(c, r, layout5) == keyIndex) {
        *column = c;
        *row = r;
        return true;
      }
  return false;
}

int LightingEngine::KeyOrderIndex(int keyIndex) {
  // The scan stops at the first kNoKey entry, so positions after it are never found; a key that is
  // not found returns -1.
  for (int i = 0; i < L::kKeys && L::kKeyOrder[static_cast<size_t>(i)] != L::kNoKey; ++i)
    if (L::kKeyOrder[static_cast<size_t>(i)] == keyIndex) return i;
  return -1;
}

// ---- shared steps --------------------------------------------------------------

void LightingEngine::Fade(int key, int mode) {
  if (!Valid(key)) return;
  uint8_t& v = m_level[static_cast<size_t>(key)];
  v = device::FadeRing::Faded(v, mode);
}

void LightingEngine::FadeAll(int mode) {
  for (int k = 0; k < kKeys; ++k) Fade(k, mode);
}

void LightingEngine::ClearPlanes() {
  for (auto& p : m_planes) p.fill(0);
  // The move counter restarts along with the planes.
  m_planeCounter = 0;
}

void LightingEngine::SeedPlanes(int column, int row) {
  // Rows above 7 do not fit in a byte. Seeding every plane makes the spot spread in all four
  // directions on the next moves.
  if (column < 0 || column >= L::kColumns || row < 0 || row > 7) return;
  for (auto& p : m_planes) p[static_cast<size_t>(column)] |= static_cast<uint8_t>(1u << row);
}

bool LightingEngine::PlanesEmpty() const {
  for (const auto& p : m_planes)
    for (uint8_t b : p)
      if (b) return false;
  return true;
}

void LightingEngine::MovePlanes(bool bounce, bool wrap) {
  auto& left = m_planes[kLeft];
  auto& right = m_planes[kRight];
  const uint8_t leftOut = left[0];
  const uint8_t rightOut = right[L::kColumns - 1];
  for (int i = 0; i + 1 < L::kColumns; ++i) left[static_cast<size_t>(i)] = left[static_cast<size_t>(i + 1)];
  // The byte leaving column 0 comes back at the far end when `wrap` is set, and is dropped
  // otherwise.
  left[L::kColumns - 1] = wrap ? leftOut : 0;
  for (int i = L::kColumns - 1; i > 0; --i) right[static_cast<size_t>(i)] = right[static_cast<size_t>(i - 1)];
  right[0] = wrap ? rightOut : 0;
  if (bounce) {
    // What reached an edge comes back the other way.
    right[0] |= leftOut;
    left[L::kColumns - 1] |= rightOut;
  }
  // With `wrap`, the row-0 bit of the up plane moves to row kRows-1.
  for (auto& b : m_planes[kUp]) b = static_cast<uint8_t>(wrap ? ((b >> 1) | ((b & 1) << (L::kRows - 1))) : b >> 1);
  for (auto& b : m_planes[kDown])
    b = static_cast<uint8_t>(wrap ? (((b << 1) & 0x3F) | (b >> (L::kRows - 1) & 1)) : (b << 1) & 0xFF);
  ++m_planeCounter;
}

void LightingEngine::LightUnderPlanes() {
  for (int c = 0; c < L::kColumns; ++c) {
    uint8_t bits = 0;
    // All four planes are ORed together, so where spots overlap the key is lit once, at level 255.
    // The Fade calls handle the decay afterwards.
    for (const auto& p : m_planes) bits |= p[static_cast<size_t>(c)];
    for (int r = 0; r < L::kRows; ++r) {
      if (!(bits & (1u << r))) continue;
      const uint8_t key = KeyAt(c, r);
      if (key != L::kNoKey) m_level[key] = 255;
    }
  }
}

void LightingEngine::SpreadHues() {
  int h = 0;
  for (int k = 0; k < kKeys; ++k) {
    m_hue[static_cast<size_t>(k)] = static_cast<uint8_t>(h);
    int next = h + 33;
    // Hues advance by 33, but a step that would land in 160..222 jumps by 97 instead. For example,
    // from 132 the next hue is 229 rather than 165, before the modulo by kWheel.
    if (next >= 160 && next <= 222) next = h + 97;
    h = next % kWheel;
  }
}

void LightingEngine::DrawLevels() {
  const uint8_t bright = Bright();
  for (int k = 0; k < kKeys; ++k) {
    // In multi-colour mode each key uses its own hue; otherwise every key uses the single colour.
    // The alpha is the brightness scaled by the key's level.
    const Rgb colour = Multi() ? WheelColor(m_hue[static_cast<size_t>(k)]) : Single();
    m_leds[static_cast<size_t>(k)] = device::MakeLedColor(colour, Scale(bright, m_level[static_cast<size_t>(k)]));
  }
}

// ---- mode start and dispatch -----------------------------------------------------

void LightingEngine::StartMode() {
  m_phase = m_phase2 = 0;
  m_run = 0;
  ClearPlanes();
  m_columnBusy.fill(false);
  // Every per-mode buffer is cleared here; m_aux restarts at 1 rather than 0.
  m_level.fill(0);
  m_hue.fill(0);
  m_level2.fill(0);
  m_hue2.fill(0);
  m_press.fill(0);
  m_music.fill(0);
  m_aux.fill(1);
  m_step = device::EffectState{};
  m_ticks.Reset();
  switch (m_mirror.SelectItem) {
    case 5:
      for (int c = 0; c < L::kColumns; ++c)
        for (int r = 0; r < L::kRows; ++r)
          if (const uint8_t k = KeyAt(c, r); k != L::kNoKey) m_level[k] = static_cast<uint8_t>((c * 13 + r * 7) % 192);
      break;
    case 12:
      // These seeds match the places where modes 12 and 16 reseed once their planes empty.
      SeedPlanes(9, 6);
      break;
    case 16:
      SeedPlanes(1, 0);
      break;
    case 30:
      for (int c = 0; c < L::kColumns; ++c)
        for (int r = 0; r < L::kRows; ++r)
          if (const uint8_t k = KeyAt(c, r); k != L::kNoKey) m_level2[k] = static_cast<uint8_t>((c * 8) % 192);
      SpreadHues();
      break;
    default:
      SpreadHues();
      break;
  }
}

bool LightingEngine::Pass(uint32_t tickMs, uint32_t realMs) {
  // When the tick has not advanced, nothing runs, not even the overlays.
  if (!m_ticks.Advance(tickMs)) return false;
  const int mode = m_mirror.SelectItem;
  if (mode == L::kMusicMode) {
    // Music mode runs its generator once every second tick, then restarts the count.
    if (m_ticks.Count() > 1) {
      m_ticks.Reset();
      RunGenerator(realMs);
    }
  } else if (const int threshold = L::TickThreshold(mode, Speed()); threshold >= 0) {
    if (m_ticks.Reached(threshold)) RunGenerator(realMs);
  } else {
    m_sequence.Run(m_leds, realMs);
  }
  // Overlays go on top of whatever the generator or the sequence wrote, on every pass that
  // advanced.
  m_overlays.Apply(m_leds, realMs);
  return true;
}

void LightingEngine::RunGenerator(uint32_t realMs) {
  const device::EffectParams params = Params();
  // Mode numbers without a case, such as 28, fall back to the sequence.
  switch (m_mirror.SelectItem) {
    case 1:
      return Mode1Static();
    case 2:
      return Mode2Breathing();
    case 3:
      device::StepSpectrum(m_step, params, m_leds);
      return;
    case 4:
      return Mode4Reactive();
    case 5:
      return Mode5Twinkle();
    case 6:
      return Mode6Ripple();
    case 7:
      return Mode7Raindrops();
    case 8:
      return Mode8KeyFade();
    case 9:
      return Mode9ColumnWave();
    case 10:
      return Mode10ColumnRainbow();
    case 11:
      return Mode11Script();
    case 12:
      return Mode12RippleLoop();
    case 13:
      return Mode13KeyOrderWave();
    case 14:
      return Mode14RowWave();
    case 15:
      return Mode15PerKeyRainbow();
    case 16:
      return Mode16Spin();
    case 17:
      return Mode17Preset();
    case 18:
      return Mode18Rings();
    case 19:
      return Mode19Custom();
    case 20:
      device::StepOff(m_leds);
      return;
    case 21:
      return Music();
    case 22:
      return Mode22Screen();
    case 23:
      device::StepFlash(m_step, params, realMs, m_leds);
      return;
    case 24:
      return Mode24Comet();
    case 25:
      return Mode25PressRipple();
    case 26:
      device::StepBreathingFourColors(m_step, params, m_leds);
      return;
    case 27:
      device::StepFlashFourColors(m_step, params, realMs, m_leds);
      return;
    case 29:
      return Mode29Sweep();
    case 30:
      return Mode30RandomBreathing();
    default:
      m_sequence.Run(m_leds, realMs);
      return;
  }
}

// ---- key events -------------------------------------------------------------------

void LightingEngine::OnKeyEvent(int keyIndex, bool pressed) {
  if (!Valid(keyIndex)) return;
  const auto k = static_cast<size_t>(keyIndex);
  int column = 0, row = 0;
  switch (m_mirror.SelectItem) {
    case 25:
      // Mode 25 keeps a key marked only while it is held.
      m_press[k] = pressed ? 1 : 0;
      break;
    case 6:
      // Mode 6 always uses the plain matrix; mode 4 uses the layout-5 matrix when the layout index
      // is kSwappedLayout.
      if (pressed && PlaceOf(keyIndex, &column, &row)) SeedPlanes(column, row);
      break;
    case 8:
      // In mode 8, both presses and releases relight the key at full level with a random hue. The
      // press flag then decides whether Mode8KeyFade holds the key up (1) or lets it fade (2).
      m_level[k] = 255;
      m_hue[k] = static_cast<uint8_t>(Random() % kWheel);
      m_press[k] = pressed ? 1 : 2;
      break;
    case 4:
      if (pressed && PlaceOf(keyIndex, &column, &row, m_layoutIndex == L::kSwappedLayout)) SeedPlanes(column, row);
      break;
    default:
      break;
  }
}

void LightingEngine::OnMusicLevels(const int* levels, int count) {
  // Whatever the count: at most the 25 expected, the rest zero.
  const int n = levels ? std::clamp(count, 0, L::kMusicLevels) : 0;
  for (int i = 0; i < L::kMusicLevels; ++i)
    m_music[static_cast<size_t>(i)] = i < n ? std::clamp(levels[i], 0, kLevelCeiling) : 0;
  // Beats accumulate only in music mode with style 2. TakeMusicLevels clears the buffer, so these
  // levels are consumed here and not by the generator.
  if (m_mirror.SelectItem != L::kMusicMode || m_audio.mode != 2) return;
  const Levels taken = TakeMusicLevels();
  int sum = 0;
  for (int level : taken) sum += Height(level, true);
  // A lower average height (louder music) adds more. Silence, with an average of 600, adds 0; an
  // average of 300 adds 25 − 12 = 13; an average of 0 adds 25.
  const int add = 25 - (sum / L::kMusicLevels) * 25 / 600;
  // fetch_add returns the old total, so old + add is the new total. Reaching kBeatThreshold resets
  // the counter and seeds a ripple at kBeatKey, which MusicBeatRipples then spreads.
  if (g_beatCounter.fetch_add(add) + add >= kBeatThreshold) {
    g_beatCounter = 0;
    int column = 0, row = 0;
    if (PlaceOf(kBeatKey, &column, &row)) SeedPlanes(column, row);
  }
}

void LightingEngine::OnExternalValues(const uint32_t* values, int count) {
  const int n = values ? std::clamp(count, 0, L::kAuxLevels) : 0;
  for (int i = 0; i < L::kAuxLevels; ++i) m_aux[static_cast<size_t>(i)] = i < n ? values[i] : 0;
}

// ---- generators -------------------------------------------------------------------

void LightingEngine::Mode1Static() {
  const uint8_t bright = Bright();
  if (!Multi()) {
    std::fill(m_leds.begin(), m_leds.end(), device::MakeLedColor(Single(), bright));
    return;
  }
  std::fill(m_leds.begin(), m_leds.end(), LedColor{0, 0, 0, bright});
  // Ring r gets hue 138 − 12r, so neighbouring rings differ by 12; ring 2, for example, is 114.
  for (int r = 0; r < L::kRings; ++r)
    for (uint8_t key : L::kRingTable[static_cast<size_t>(r)])
      if (key != L::kNoRingKey && key < kKeys) m_leds[key] = device::MakeLedColor(WheelColor(138 - 12 * r), bright);
}

void LightingEngine::Mode2Breathing() {
  // The phase cycles over kBreathingSteps, and the breathing curve sets the alpha at that phase.
  m_phase = static_cast<uint8_t>((m_phase + 1) % device::kBreathingSteps);
  const uint8_t alpha = Scale(Bright(), device::kBreathingCurve[m_phase]);
  std::fill(m_leds.begin(), m_leds.end(), device::MakeLedColor(Multi() ? WheelColor(0) : Single(), alpha));
  // The whole strip is filled first, including LEDs outside the matrix. Keys in the matrix then
  // get the column hue 7c when multi-colour is on.
  for (int c = 0; c < L::kColumns; ++c)
    for (int r = 0; r < L::kRows; ++r)
      if (const uint8_t k = KeyAt(c, r); k != L::kNoKey)
        m_leds[k] = device::MakeLedColor(Multi() ? WheelColor(7 * c) : Single(), alpha);
}

void LightingEngine::Mode4Reactive() {
  FadeAll(4);
  for (int c = 0; c < L::kColumns; ++c) {
    uint8_t bits = 0;
    for (const auto& p : m_planes) bits |= p[static_cast<size_t>(c)];
    for (int r = 0; r < L::kRows; ++r) {
      if (!(bits & (1u << r))) continue;
      const uint8_t k = KeyAt(c, r, m_layoutIndex == L::kSwappedLayout);
      if (k == L::kNoKey) continue;
      m_level[k] = 255;
      if (Multi()) m_hue[k] = static_cast<uint8_t>(Random() % kWheel);
    }
  }
  // The planes are cleared straight after lighting, so in mode 4 a press lights only its own key
  // and never spreads.
  ClearPlanes();
  DrawLevels();
}

void LightingEngine::Mode5Twinkle() {
  const uint8_t bright = Bright();
  for (int k = 0; k < kKeys; ++k) {
    const auto i = static_cast<size_t>(k);
    int level = m_level[i] + 2;
    // The level climbs by 2 on each pass and restarts at 0 with a new hue once it passes 191, so a
    // twinkle lasts 96 passes.
    if (level > 191) {
      level = 0;
      m_hue[i] = static_cast<uint8_t>(Random() % kWheel);
    }
    m_level[i] = static_cast<uint8_t>(level);
    const Rgb colour = Multi() ? WheelColor(m_hue[i]) : Single();
    m_leds[i] = device::MakeLedColor(colour, Scale(bright, L::kFadeCurve[std::min<size_t>(m_level[i], 191)]));
  }
}

void LightingEngine::Mode6Ripple() {
  FadeAll(6);
  LightUnderPlanes();
  MovePlanes(false, false);
  for (auto& h : m_hue) h = AddHue(h, 7);
  DrawLevels();
}

void LightingEngine::Mode7Raindrops() {
  FadeAll(7);
  // Picks can repeat or hit kNoKey, so fewer than six keys may light on a pass.
  for (int i = 0; i < 6; ++i) {
    const uint8_t k = L::kKeyOrder[Random() % L::kKeyOrderLength];
    if (k == L::kNoKey) continue;
    m_level[k] = 255;
    m_hue[k] = static_cast<uint8_t>(Random() % kWheel);
  }
  DrawLevels();
}

void LightingEngine::Mode8KeyFade() {
  for (int k = 0; k < kKeys; ++k) {
    const auto i = static_cast<size_t>(k);
    // A held key ramps up by 15 per pass, reaching 255 from 0 in 17 passes. A released key drops
    // by 5 per pass, taking 51 passes from 255, and then goes idle.
    if (m_press[i] == 1) {
      m_level[i] = static_cast<uint8_t>(std::min(255, m_level[i] + 15));
    } else if (m_press[i] == 2) {
      m_level[i] = static_cast<uint8_t>(std::max(0, m_level[i] - 5));
      if (m_level[i] == 0) m_press[i] = 0;
    }
  }
  DrawLevels();
}

void LightingEngine::Mode9ColumnWave() {
  m_phase = Stepper(Forward(), Multi() ? kWheel : kWheel / 2, m_phase, 1);
  const uint8_t bright = Bright();
  for (int c = 0; c < L::kColumns; ++c) {
    const LedColor colour =
        Multi() ? device::MakeLedColor(WheelColor(AddHue(m_phase, 2 * c)), bright)
                : device::MakeLedColor(
                      Single(), Scale(bright, L::kFadeCurve[static_cast<size_t>((m_phase * 2 + 192 - 8 * c) % 192)]));
    for (int r = 0; r < L::kRows; ++r)
      if (const uint8_t k = KeyAt(c, r); k != L::kNoKey) m_leds[k] = colour;
  }
}

void LightingEngine::Mode10ColumnRainbow() {
  m_phase = Stepper(Forward(), kWheel, m_phase, 1);
  const uint8_t bright = Bright();
  for (int c = 0; c < L::kColumns; ++c) {
    const LedColor colour = Multi()
                                ? device::MakeLedColor(WheelColor(AddHue(m_phase, 7 * c)), bright)
                                : device::MakeLedColor(Single(), Scale(bright, L::kFadeCurve[AddHue(m_phase, 7 * c)]));
    for (int r = 0; r < L::kRows; ++r)
      if (const uint8_t k = KeyAt(c, r); k != L::kNoKey) m_leds[k] = colour;
  }
}

void LightingEngine::Mode11Script() {
  // 20 steps of six keys along the key-order path, 16 steps of key pairs
  // across the columns, then a ripple from the centre until the last key faded.
  constexpr int kSixes = 20, kPairs = 16;
  FadeAll(11);
  // Steps 0..19 light six consecutive key-order positions each, continuing from the position of
  // the previous step.
  if (m_run < kSixes) {
    for (int i = 0; i < 6; ++i) {
      const uint8_t k = L::kKeyOrder[static_cast<size_t>((m_run * 6 + i) % L::kKeyOrderLength)];
      if (k != L::kNoKey) m_level[k] = 255;
    }
  } else if (m_run < kSixes + kPairs) {
    // Steps 20..35 walk the columns from 2, lighting rows 1 and 4. The modulo wraps step 35 back
    // to column 2.
    const int c = 2 + (m_run - kSixes) % 15;
    for (int r : {1, 4})
      if (const uint8_t k = KeyAt(c, r); k != L::kNoKey) m_level[k] = 255;
  } else {
    if (m_run == kSixes + kPairs) SeedPlanes(9, 2);  // key 49
    LightUnderPlanes();
    MovePlanes(false, false);
    // Once the ripple has died out and key 115 has faded, m_run becomes −1; the increment below
    // turns it into 0, and the script starts over.
    if (PlanesEmpty() && m_level[115] == 0) m_run = -1;
  }
  ++m_run;
  DrawLevels();
}

void LightingEngine::Mode12RippleLoop() {
  FadeAll(12);
  LightUnderPlanes();
  MovePlanes(true, false);
  // Reseeding keeps the ripple looping. Bounce makes it reflect at the left and right edges.
  if (PlanesEmpty()) SeedPlanes(9, 6);
  DrawLevels();
}

void LightingEngine::Mode13KeyOrderWave() {
  m_phase = Stepper(Forward(), kWheel, m_phase, 1);
  const uint8_t bright = Bright();
  for (int p = 0; p < L::kKeyOrderLength; ++p) {
    const uint8_t k = L::kKeyOrder[static_cast<size_t>(p)];
    if (k == L::kNoKey) continue;
    // In multi-colour mode the hue moves 5 per key-order position. In single-colour mode the same
    // offset, reversed, indexes the fade curve.
    m_leds[k] = Multi() ? device::MakeLedColor(WheelColor(AddHue(m_phase, 5 * p)), bright)
                        : device::MakeLedColor(Single(), Scale(bright, L::kFadeCurve[AddHue(m_phase, 192 - 5 * p)]));
  }
}

void LightingEngine::Mode14RowWave() {
  m_phase = Stepper(Forward(), kWheel, m_phase, 1);
  const uint8_t bright = Bright();
  for (int c = 0; c < L::kColumns; ++c)
    for (int r = 0; r < L::kRows; ++r)
      if (const uint8_t k = KeyAt(c, r); k != L::kNoKey)
        m_leds[k] = device::MakeLedColor(WheelColor(AddHue(m_phase, 24 * r)), bright);
}

void LightingEngine::Mode15PerKeyRainbow() {
  const uint8_t bright = Bright();
  for (int k = 0; k < kKeys; ++k) {
    const auto i = static_cast<size_t>(k);
    // Each key advances its own hue, so the offsets that SpreadHues gave at the start persist.
    m_hue[i] = AddHue(m_hue[i], 1);
    m_leds[i] = device::MakeLedColor(WheelColor(m_hue[i]), bright);
  }
}

void LightingEngine::Mode16Spin() {
  FadeAll(16);
  LightUnderPlanes();
  // Wrapping carries the spot round the edges instead of letting it leave; it is reseeded only if
  // the planes still empty out.
  MovePlanes(false, true);
  if (PlanesEmpty()) SeedPlanes(1, 0);
  for (auto& h : m_hue) h = AddHue(h, 3);
  DrawLevels();
}

void LightingEngine::Mode17Preset() {
  // Fx values 1 to 3 choose a fixed hue index; any other value gives 174.
  int index = 174;
  switch (m_mirror.Fx) {
    case 1:
      index = 25;
      break;
    case 2:
      index = 70;
      break;
    case 3:
      index = 95;
      break;
    default:
      break;
  }
  std::fill(m_leds.begin(), m_leds.end(), device::MakeLedColor(WheelColor(index), Bright()));
}

void LightingEngine::Mode18Rings() {
  m_phase = Stepper(Forward(), kWheel, m_phase, 1);
  const uint8_t bright = Bright();
  for (int r = 0; r < L::kRings; ++r)
    for (uint8_t key : L::kRingTable[static_cast<size_t>(r)])
      if (key != L::kNoRingKey && key < kKeys)
        m_leds[key] = device::MakeLedColor(WheelColor(AddHue(m_phase, 7 * (r + 1))), bright);
}

void LightingEngine::Mode19Custom() {
  const uint8_t bright = Bright();
  for (int k = 0; k < kKeys; ++k) {
    const auto i = static_cast<size_t>(k);
    // The custom colours use the mode's brightness, not any brightness stored with them.
    m_leds[i] = {m_custom[i].red, m_custom[i].green, m_custom[i].blue, bright};
  }
}

void LightingEngine::Mode22Screen() {
  std::fill(m_leds.begin(), m_leds.end(), device::MakeLedColor(m_screen, Bright()));
}

void LightingEngine::Mode24Comet() {
  // 52 groups: the keys on one diagonal of the matrix each.
  constexpr int kGroups = 52;
  m_phase = Stepper(Forward(), kGroups, m_phase, 1);
  for (int k = 0; k < kKeys; ++k) {
    const auto i = static_cast<size_t>(k);
    m_level[i] = static_cast<uint8_t>(std::max(0, m_level[i] - 5));
    m_hue[i] = AddHue(m_hue[i], 3);
  }
  // The 52 phases map onto diagonals 2..21. For example, phase 26 gives 2 + 10 = 12, which lights
  // the keys where column + row is 12, at most 12 of them.
  const int diagonal = 2 + m_phase * 20 / kGroups;
  int lit = 0;
  for (int c = 0; c < L::kColumns && lit < 12; ++c) {
    const uint8_t k = KeyAt(c, diagonal - c);
    if (k == L::kNoKey) continue;
    m_level[k] = 255;
    m_hue[k] = 0;
    ++lit;
  }
  const uint8_t bright = Bright();
  for (int k = 0; k < kKeys; ++k) {
    const auto i = static_cast<size_t>(k);
    // In multi-colour mode, any key with a level above 0 shows at full brightness in its hue, so
    // the trail stays bright until it reaches 0.
    if (Multi())
      m_leds[i] = m_level[i] ? device::MakeLedColor(WheelColor(m_hue[i]), bright) : LedColor{};
    else
      m_leds[i] = device::MakeLedColor(Single(), Scale(bright, m_level[i]));
  }
}

void LightingEngine::Mode25PressRipple() {
  std::array<bool, kKeys> near{};
  for (int k = 0; k < kKeys; ++k) {
    int c = 0, r = 0;
    if (!m_press[static_cast<size_t>(k)] || !PlaceOf(k, &c, &r)) continue;
    // Each held key marks the keys within 2 columns and 1 row of it. Marked keys gain 51 per pass
    // (5 passes to 255) and the others lose 17 (15 passes to 0).
    for (int dc = -2; dc <= 2; ++dc)
      for (int dr = -1; dr <= 1; ++dr)
        if (const uint8_t n = KeyAt(c + dc, r + dr); n != L::kNoKey) near[n] = true;
  }
  for (int k = 0; k < kKeys; ++k) {
    const auto i = static_cast<size_t>(k);
    m_level[i] = static_cast<uint8_t>(near[i] ? std::min(255, m_level[i] + 51) : std::max(0, m_level[i] - 17));
  }
  DrawLevels();
}

void LightingEngine::Mode29Sweep() {
  FadeAll(29);
  const int p = m_run % L::kKeyOrderLength;
  // One key-order position lights per pass, walked forward or in reverse depending on Forward().
  // Its hue is 5 per position.
  const uint8_t k = L::kKeyOrder[static_cast<size_t>(Forward() ? p : L::kKeyOrderLength - 1 - p)];
  if (k != L::kNoKey) {
    m_level[k] = 255;
    m_hue[k] = AddHue(0, 5 * p);
  }
  m_run = (m_run + 1) % L::kKeyOrderLength;
  DrawLevels();
}

void LightingEngine::Mode30RandomBreathing() {
  const uint8_t bright = Bright();
  for (int k = 0; k < kKeys; ++k) {
    const auto i = static_cast<size_t>(k);
    int phase = m_level2[i] + 1;
    if (phase >= 88) {  // the curve is dark from here on: the breath is over
      phase = 0;
      m_hue2[i] = static_cast<uint8_t>(Random() % kWheel);
    }
    m_level2[i] = static_cast<uint8_t>(phase);
    const Rgb colour = Multi() ? WheelColor(m_hue2[i]) : Single();
    m_leds[i] = device::MakeLedColor(colour, Scale(bright, L::kFadeCurve[m_level2[i]]));
  }
}

// ---- music rhythm -----------------------------------------------------------------

LightingEngine::Levels LightingEngine::TakeMusicLevels() {
  // Copying and then clearing means each batch of levels is used once; a generator that finds no
  // new batch sees zeros.
  const Levels levels = m_music;
  m_music.fill(0);
  return levels;
}

void LightingEngine::MusicDraw(int key, Rgb styleColour, bool useWheel) {
  if (!Valid(key)) return;
  const auto i = static_cast<size_t>(key);
  // A key at or above kLitLevel shows the style colour when seven-colour is on, otherwise the
  // foreground, with its alpha scaled by its level. Any dimmer key shows the background at full
  // brightness.
  if (m_level[i] >= kLitLevel) {
    m_leds[i] = device::MakeLedColor(useWheel ? styleColour : m_audio.foreground, Scale(Bright(), m_level[i]));
  } else {
    m_leds[i] = device::MakeLedColor(m_audio.background, Bright());
  }
}

void LightingEngine::Music() {
  // Audio modes outside the known styles fall back to style 0.
  int style = m_audio.mode < kMusicStyles ? m_audio.mode : 0;
  switch (style) {
    case 0:
      MusicColumnBars(TakeMusicLevels());
      break;
    case 1:
      MusicSplitBars(TakeMusicLevels());
      break;
    case 2:
      MusicBeatRipples();
      break;
    case 3:
      MusicRings(TakeMusicLevels());
      break;
    case 4:
      MusicPeaks(TakeMusicLevels());
      break;
    case 5:
      MusicRowBars(TakeMusicLevels());
      break;
    case 6:
      MusicAlternatingRows(TakeMusicLevels());
      break;
    default:
      break;
  }
}

void LightingEngine::MusicColumnBars(const Levels& levels) {
  const bool seven = m_audio.sevenColour != 0;
  for (int c = 0; c < L::kColumns; ++c) {
    const int h = Height(levels[static_cast<size_t>(c)], false);
    // top = (h + 100) · 6 / 600, and rows at or below that index light. h = 300 gives top 4; h = 0
    // (loudest) gives top 1; silence gives 7.
    const int top = std::max(0, (h + 100) * 6 / 600);
    const Rgb colour = WheelColor(AddHue(m_phase, 10 * (c + 1)));
    for (int r = 0; r < L::kRows; ++r) {
      const uint8_t k = KeyAt(c, r);
      if (k == L::kNoKey) continue;
      if (r >= top) {
        m_level[k] = 255;
      } else {
        const uint8_t above = KeyAt(c, r - 1);
        // A key above the bar fades only when row 0 is reached or the key above it is no longer
        // lit, so the bar drains from the top down.
        if (r == 0 || above == L::kNoKey || m_level[above] < kLitLevel) Fade(k, 21);
      }
      MusicDraw(k, colour, seven);
    }
  }
  m_phase = Stepper(Forward(), kWheel, m_phase, 1);
}

void LightingEngine::MusicSplitBars(const Levels& levels) {
  const bool seven = m_audio.sevenColour != 0;
  m_phase2 = Stepper(Forward(), 25, m_phase2, 1);
  for (int r = 0; r < L::kRows; ++r) {
    // The left half reads a rotating level index that m_phase2 moves each pass; the right half
    // always reads level 2r + 1.
    const int leftLevel = levels[static_cast<size_t>((m_phase2 + 3 * (r + 1)) % 25)];
    // Columns from t1 up to 8 light. h = 0 gives t1 = 2, and silence gives 14, which lights
    // nothing on the left.
    const int t1 = ClampInt((Height(leftLevel, true) + 100) * 12 / 600, 0, 23);
    for (int c = 0; c <= 8; ++c) {
      const uint8_t k = KeyAt(c, r);
      if (k == L::kNoKey) continue;
      if (c >= t1) {
        m_level[k] = 255;
      } else {
        const uint8_t left = KeyAt(c - 1, r);
        if (left == L::kNoKey || m_level[left] < kLitLevel) Fade(k, 21);
      }
      MusicDraw(k, WheelColor(AddHue(m_phase, 7 * (c + 1))), seven);
    }
    const int t2 = ClampInt((Height(levels[static_cast<size_t>(2 * r + 1)], true) + 100) * 12 / 600, 0, 23);
    for (int c = L::kColumns - 1; c >= 9; --c) {
      const uint8_t k = KeyAt(c, r);
      if (k == L::kNoKey) continue;
      // The right bar lights columns 9 up to 21 − t2, never column 21 or beyond; keys from column
      // 21 on always fade.
      if (c <= 21 - t2 && c < 21) {
        m_level[k] = 255;
      } else {
        const uint8_t right = KeyAt(c + 1, r);
        if (c >= 21 || right == L::kNoKey || m_level[right] < kLitLevel) Fade(k, 21);
      }
      MusicDraw(k, WheelColor(AddHue(m_phase, 7 * (c + 1))), seven);
    }
  }
  m_phase = Stepper(Forward(), kWheel, m_phase, 1);
}

void LightingEngine::MusicBeatRipples() {
  // The levels are only discarded here; beats from OnMusicLevels seed the ripples.
  TakeMusicLevels();
  LightUnderPlanes();
  MovePlanes(false, false);
  FadeAll(21);
  const bool seven = m_audio.sevenColour != 0;
  for (int k = 0; k < kKeys; ++k) {
    const auto i = static_cast<size_t>(k);
    // The hue steps by 9 and restarts at 0 once it would reach kWheel, instead of wrapping with a
    // modulo.
    m_hue[i] = static_cast<uint8_t>(m_hue[i] + 9 >= kWheel ? 0 : m_hue[i] + 9);
    MusicDraw(k, WheelColor(m_hue[i]), seven);
  }
  m_phase = Stepper(Forward(), kWheel, m_phase, 1);
}

void LightingEngine::MusicRings(const Levels& levels) {
  int sum = 0;
  for (int level : levels) sum += Height(level, true);
  // Silence (average 600) gives m = 20, which lights no ring and turns the phase 20 per pass. The
  // loudest input gives m = 0, which lights rings 0..19 and leaves the phase still.
  const int m = ClampInt((sum / L::kMusicLevels) * 20 / 600, 0, 20);
  m_phase = Stepper(Forward(), kWheel, m_phase, m);
  const uint8_t bright = Bright();
  for (int r = 0; r < L::kRings; ++r) {
    const Rgb colour = WheelColor(AddHue(m_phase, 9 * (r + 1)));
    for (uint8_t key : L::kRingTable[static_cast<size_t>(r)]) {
      if (key == L::kNoRingKey || key >= kKeys || KeyOrderIndex(key) < 0) continue;
      if (r < 20 - m) {
        m_level[key] = 255;
        // The colour is set with alpha 0 here; the line after the branch always overwrites the
        // brightness from the key's level.
        m_leds[key] = device::MakeLedColor(colour, 0);
      } else {
        Fade(key, 0);
      }
      m_leds[key].brightness = Scale(bright, m_level[key]);
    }
  }
}

void LightingEngine::MusicPeaks(const Levels& levels) {
  const bool seven = m_audio.sevenColour != 0;
  for (int c = 0; c < L::kColumns; ++c) {
    const int h = Height(levels[static_cast<size_t>((m_phase2 + c + 1) % 24)], false);
    const int top = std::max(0, (h + 100) * 6 / 600);
    const uint8_t bottom = KeyAt(c, L::kRows - 1);
    bool& busy = m_columnBusy[static_cast<size_t>(c)];
    for (int r = 0; r < L::kRows; ++r) {
      // A column stays busy until its bottom key drops below kLitLevel; while it is busy, no new
      // peak lights in that column.
      if (bottom == L::kNoKey || m_level[bottom] < kLitLevel) busy = false;
      const uint8_t k = KeyAt(c, r);
      if (k == L::kNoKey) continue;
      if (!busy && r >= top) {
        m_level[k] = 255;
        busy = true;
      } else {
        const uint8_t above = KeyAt(c, r - 1);
        if (r == 0 || above == L::kNoKey || m_level[above] < 5) Fade(k, 21);
      }
      MusicDraw(k, WheelColor(m_hue[k]), seven);
    }
  }
  m_phase = Stepper(Forward(), kWheel, m_phase, 1);
}

void LightingEngine::MusicRowBars(const Levels& levels) {
  const std::array<int, L::kRows> groups = RowGroups(levels, {2, 3, 3, 4, 5, 7});
  const bool seven = m_audio.sevenColour != 0;
  for (int r = 0; r < L::kRows; ++r) {
    // Row r is driven by group 5 − r. h = 0 gives last = 23 − 3 = 20, lighting columns 0..20, and
    // silence clamps to −1, lighting nothing.
    const int last = ClampInt(23 - (Height(groups[5 - r], true) + 100) * 23 / 600, -1, 22);
    for (int c = L::kColumns - 1; c >= 0; --c) {
      const uint8_t k = KeyAt(c, r);
      if (k == L::kNoKey) continue;
      if (c <= last && c < 21) {
        m_level[k] = 255;
      } else {
        const uint8_t right = KeyAt(c + 1, r);
        if (c >= 21 || right == L::kNoKey || m_level[right] < kLitLevel) Fade(k, 21);
      }
      MusicDraw(k, WheelColor(AddHue(m_phase, 3 * (c + 1))), seven);
    }
  }
  m_phase = Stepper(Forward(), kWheel, m_phase, 1);
}

void LightingEngine::MusicAlternatingRows(const Levels& levels) {
  const std::array<int, L::kRows> groups = RowGroups(levels, {2, 2, 3, 4, 5, 5});
  const bool seven = m_audio.sevenColour != 0;
  for (int r = 0; r < L::kRows; ++r) {
    // t6 = h · 23 / 600. Even rows light from column max(t6, 2) rightwards; odd rows light from
    // column 0 up to min(22, 23 − t6), never past column 20.
    const int t6 = ClampInt(Height(groups[r], true) * 23 / 600, 0, 23);
    const bool even = r % 2 == 0;
    if (even) {
      for (int c = 0; c < L::kColumns; ++c) {
        const uint8_t k = KeyAt(c, r);
        if (k == L::kNoKey) continue;
        if (c >= t6 && c >= 2) {
          m_level[k] = 255;
        } else {
          const uint8_t left = KeyAt(c - 1, r);
          if (c <= 1 || left == L::kNoKey || m_level[left] < kLitLevel) Fade(k, 21);
        }
      }
    } else {
      const int last = std::min(22, 23 - t6);
      for (int c = L::kColumns - 1; c >= 0; --c) {
        const uint8_t k = KeyAt(c, r);
        if (k == L::kNoKey) continue;
        if (c <= last && c < 21) {
          m_level[k] = 255;
        } else {
          const uint8_t right = KeyAt(c + 1, r);
          if (c >= 21 || right == L::kNoKey || m_level[right] < kLitLevel) Fade(k, 21);
        }
      }
    }
    uint8_t hue = m_phase;
    for (int c = 0; c < L::kColumns; ++c) {
      const uint8_t k = KeyAt(c, r);
      if (k == L::kNoKey) continue;
      MusicDraw(k, WheelColor(hue), seven);
      // The hue moves by 2 only across lit keys, so the colour runs along each bar while unlit
      // keys keep the current hue.
      if (m_level[k] >= kLitLevel) hue = AddHue(hue, 2);
    }
  }
  m_phase = Stepper(Forward(), kWheel, m_phase, 1);
}

}  // namespace keyboard
