/*
 * Keeps the headset sound page, the audio chip and the profile in step. Each page event goes to
 * HeadsetAudio first, and only when the chip takes it is the view updated, the profile's system
 * stages read, changed and written back, and the save callback run. ApplyProfile goes the other
 * way: it pushes the stored stages to the chip and reads the chip back through ShowChip. Custom
 * curves live in m_curves, which LoadCurves fills from the profile and StoreCurves writes back
 * whole; m_view.curveIndex names the chosen curve, or -1 when none is chosen.
 */
#include "devices/HeadsetSoundModel.h"

#include <algorithm>

namespace devices {

namespace {
// Copies as many values as both the fixed band array and v hold. With three stored values, bands
// 0..2 take them and the rest stay 0; extra values are dropped.
HeadsetSoundModel::Bands ToBands(const std::vector<int32_t>& v) {
  HeadsetSoundModel::Bands b{};
  for (size_t i = 0; i < b.size() && i < v.size(); ++i) b[i] = v[i];
  return b;
}
}  // namespace

HeadsetSoundModel::HeadsetSoundModel(HeadsetAudio& audio, profiles::CHs6533Profiledata& profile,
                                     std::function<void()> save)
    : m_audio(audio), m_profile(profile), m_save(std::move(save)) {}

// With no callback the profile changes only in memory.
void HeadsetSoundModel::Save() {
  if (m_save) m_save();
}

void HeadsetSoundModel::LoadCurves() {
  const std::vector<std::string> names = m_profile.GetCustomEqNames();
  std::vector<std::vector<int>> values;
  // Only rows that have both a name and a value row are loaded, so 4 names with 3 value rows load
  // 3 curves.
  const size_t rows = std::min(names.size(), m_profile.CustomEqValueCount());
  for (size_t i = 0; i < rows; ++i) {
    const std::vector<int32_t> v = m_profile.GetCustomEqValues(static_cast<int>(i));
    values.emplace_back(v.begin(), v.end());
  }
  m_curves.Load(names, values);
  // The view takes its names from m_curves after Load, not from the profile's list.
  m_view.curveNames = m_curves.Names();
}

// Writes the whole list back in one call; callers run Save afterwards themselves.
void HeadsetSoundModel::StoreCurves() {
  m_profile.SetCustomEqs(m_curves.Names(), m_curves.Values());
  m_view.curveNames = m_curves.Names();
}

// The view's bands change only when the chip took them, so a failed write leaves the page showing
// the previous curve.
bool HeadsetSoundModel::PlayBands(const Bands& bands) {
  if (!m_audio.SetEqualiser(bands)) return false;
  m_view.bands = bands;
  return true;
}

// Leaves eqType, curve names and curveIndex as they are; only chip-held values are copied,
// decibels turned into text.
void HeadsetSoundModel::ShowChip() {
  const HeadsetAudio::State& s = m_audio.Current();
  m_view.micOn = s.micOn;
  m_view.micLevel = s.micLevel;
  m_view.micDb = HeadsetAudio::DecibelText(s.micDb);
  m_view.monitorOn = s.monitorOn;
  m_view.monitorLevel = s.monitorLevel;
  m_view.monitorDb = HeadsetAudio::DecibelText(s.monitorDb);
  m_view.magicOn = s.magicOn;
  m_view.magicVoice = s.magicVoice;
  m_view.bands = s.bands;
}

void HeadsetSoundModel::ApplyProfile() {
  profiles::HeadsetSystemSetStages st = m_profile.GetSystemSetStages();
  // Curves must be loaded before the stored index is checked against them, because the custom
  // branch below indexes m_curves.Curves() with the result.
  LoadCurves();
  m_view.curveIndex = m_curves.Checked(st.CustomEqSeletIndex);
  m_view.eqType = st.EqType;
  m_view.customEnabled = st.EqType == kCustomEq;

  m_audio.SetMicOn(st.MicInSelect != 0);
  m_audio.SetMicLevel(st.MicInValue);
  m_audio.SetMonitorOn(st.MicMoniterSelect != 0);
  m_audio.SetMonitorLevel(st.MicMoniterValue);
  // The magic voice is written only when the chip supports it, and a stored type outside
  // 1..kMagicVoices leaves the chip's voice unchanged.
  if (m_audio.MagicVoiceSupported()) {
    m_audio.SetMagicOn(st.MagicEnable != 0);
    if (st.MagicType >= 1 && st.MagicType <= HeadsetAudio::kMagicVoices) m_audio.SetMagicVoice(st.MagicType);
  }
  // EqType 1..12 picks preset EqType-1 (3 gives Presets()[2]), 13 plays the chosen curve or the
  // user bands, and anything else turns the equaliser off and shows 0.
  if (st.EqType >= 1 && st.EqType < kCustomEq) {
    m_audio.SetEqualiser(HeadsetAudio::Presets()[static_cast<size_t>(st.EqType - 1)]);
  } else if (st.EqType == kCustomEq) {
    const Bands bands = m_view.curveIndex >= 0 ? m_curves.Curves()[static_cast<size_t>(m_view.curveIndex)].bands
                                               : ToBands(m_profile.GetUserBands());
    m_audio.SetEqualiser(bands);
  } else {
    m_view.eqType = 0;
    m_audio.SetEqualiserOff();
  }
  // The setters' results are not checked here; Refresh and ShowChip make the view show what the
  // chip reports after them.
  m_audio.Refresh();
  ShowChip();
}

bool HeadsetSoundModel::MicOption(bool on) {
  if (!m_audio.SetMicOn(on)) return false;
  m_view.micOn = on;
  auto st = m_profile.GetSystemSetStages();
  st.MicInSelect = on ? 1 : 0;
  m_profile.SetSystemSetStages(st);
  Save();
  return true;
}

bool HeadsetSoundModel::MicSlider(int level) {
  if (!m_audio.SetMicLevel(level)) return false;
  // The level shown and stored is the one the chip reports after the write, not the argument.
  m_view.micLevel = m_audio.Current().micLevel;
  m_view.micDb = HeadsetAudio::DecibelText(m_audio.Current().micDb);
  auto st = m_profile.GetSystemSetStages();
  st.MicInValue = m_view.micLevel;
  m_profile.SetSystemSetStages(st);
  Save();
  return true;
}

bool HeadsetSoundModel::MonitorOption(bool on) {
  if (!m_audio.SetMonitorOn(on)) return false;
  m_view.monitorOn = on;
  auto st = m_profile.GetSystemSetStages();
  st.MicMoniterSelect = on ? 1 : 0;
  m_profile.SetSystemSetStages(st);
  Save();
  return true;
}

bool HeadsetSoundModel::MonitorSlider(int level) {
  if (!m_audio.SetMonitorLevel(level)) return false;
  m_view.monitorLevel = m_audio.Current().monitorLevel;
  m_view.monitorDb = HeadsetAudio::DecibelText(m_audio.Current().monitorDb);
  auto st = m_profile.GetSystemSetStages();
  st.MicMoniterValue = m_view.monitorLevel;
  m_profile.SetSystemSetStages(st);
  Save();
  return true;
}

bool HeadsetSoundModel::MagicEnable(bool on) {
  if (!m_audio.SetMagicOn(on)) return false;
  m_view.magicOn = on;
  auto st = m_profile.GetSystemSetStages();
  st.MagicEnable = on ? 1 : 0;
  m_profile.SetSystemSetStages(st);
  Save();
  return true;
}

bool HeadsetSoundModel::MagicOption(int voice) {
  if (!m_audio.SetMagicVoice(voice)) return false;
  m_view.magicVoice = voice;
  auto st = m_profile.GetSystemSetStages();
  st.MagicType = voice;
  m_profile.SetSystemSetStages(st);
  Save();
  return true;
}

bool HeadsetSoundModel::EqOption(int n) {
  // 0 is refused, kCustomEq selects custom, anything above it means off, and 1..12 pick a preset.
  if (n == 0) return false;
  auto st = m_profile.GetSystemSetStages();
  if (n == kCustomEq) {
    m_view.eqType = kCustomEq;
    m_view.customEnabled = true;
    st.EqType = kCustomEq;
    m_profile.SetSystemSetStages(st);
    // With a curve chosen, ChooseCurve plays it, stores it and saves, and its result is returned.
    if (m_view.curveIndex >= 0) return ChooseCurve(m_view.curveIndex);
    // No curve chosen: the bands the user set last.
    PlayBands(ToBands(m_profile.GetUserBands()));
    Save();
    return true;
  }
  if (n > kCustomEq) {
    if (!m_audio.SetEqualiserOff()) return false;
    m_view.eqType = 0;
    m_view.bands = {};
    m_view.customEnabled = false;
    st.EqType = 0;
    m_profile.SetSystemSetStages(st);
    Save();
    return true;
  }
  // Preset n is index n-1. Once the chip takes it, the preset's bands are also stored as the
  // profile's values for n.
  const Bands& preset = HeadsetAudio::Presets()[static_cast<size_t>(n - 1)];
  if (!PlayBands(preset)) return false;
  m_view.eqType = n;
  m_view.customEnabled = false;
  st.EqType = n;
  m_profile.SetSystemSetStages(st);
  m_profile.SetEqValues(n, preset);
  Save();
  return true;
}

bool HeadsetSoundModel::ChooseCurve(int index) {
  if (!m_curves.IsValid(index)) return false;
  const Bands bands = m_curves.Curves()[static_cast<size_t>(index)].bands;
  if (!PlayBands(bands)) return false;
  m_view.curveIndex = index;
  m_view.eqType = kCustomEq;
  m_view.customEnabled = true;
  auto st = m_profile.GetSystemSetStages();
  st.EqType = kCustomEq;
  st.CustomEqSeletIndex = index;
  m_profile.SetSystemSetStages(st);
  // The curve's bands become the user bands, so a later custom choice without a curve replays
  // them.
  m_profile.SetUserBands(bands);
  Save();
  return true;
}

bool HeadsetSoundModel::BandMoved(int band, int value) {
  if (band < 0 || band >= EqCurveList::kBands) return false;
  // Moving a band while a preset or off is shown switches to custom with no curve chosen, so the
  // stored selection becomes -1.
  if (m_view.eqType != kCustomEq) {
    m_view.eqType = kCustomEq;
    m_view.curveIndex = -1;
    m_view.customEnabled = true;
  }
  // Starts from the view's bands, so the other bands keep what the page shows.
  Bands bands = m_view.bands;
  bands[static_cast<size_t>(band)] = value;
  // With the equaliser off a band alone would not be heard.
  const bool ok = m_audio.Current().eqOn ? m_audio.SetBand(band, value) : m_audio.SetEqualiser(bands);
  if (!ok) return false;
  m_view.bands = bands;
  auto st = m_profile.GetSystemSetStages();
  st.EqType = kCustomEq;
  st.CustomEqSeletIndex = m_view.curveIndex;
  m_profile.SetSystemSetStages(st);
  m_profile.SetUserBands(bands);
  Save();
  return true;
}

HeadsetSoundModel::SaveResult HeadsetSoundModel::SaveCurve(const std::string& name) {
  // An empty name overwrites the chosen curve with the shown bands; a refusal leaves the profile
  // and the view untouched.
  if (name.empty()) {
    if (!m_curves.Overwrite(m_view.curveIndex, m_view.bands)) return SaveResult::Refused;
    StoreCurves();
    Save();
    return SaveResult::Overwritten;
  }
  if (!m_curves.Add(name, m_view.bands)) return SaveResult::Refused;
  StoreCurves();
  // The new curve is taken to be the last one, so with three curves after the add it becomes index
  // 2.
  m_view.curveIndex = m_curves.Count() - 1;
  m_view.eqType = kCustomEq;
  m_view.customEnabled = true;
  auto st = m_profile.GetSystemSetStages();
  st.EqType = kCustomEq;
  st.CustomEqSeletIndex = m_view.curveIndex;
  m_profile.SetSystemSetStages(st);
  Save();
  return SaveResult::Added;
}

bool HeadsetSoundModel::DeleteCurve() {
  if (!m_curves.Remove(m_view.curveIndex)) return false;
  StoreCurves();
  m_view.curveIndex = -1;
  // The stored selection is set to -1 before a new choice, so the profile never points at the
  // removed row even if ChooseCurve fails.
  auto st = m_profile.GetSystemSetStages();
  st.CustomEqSeletIndex = -1;
  m_profile.SetSystemSetStages(st);
  // With curves left the first one is chosen and played; otherwise preset 1 is applied.
  if (m_curves.Count() > 0) {
    ChooseCurve(0);
  } else {
    EqOption(1);
  }
  Save();
  return true;
}

}  // namespace devices
