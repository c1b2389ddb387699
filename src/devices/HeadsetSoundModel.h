#pragma once
// The headset's voice, magic-voice and equaliser settings as the page shows
// them: each page event is written to the chip first and stored in the profile
// only when the chip took it, so the page never shows a value the chip lacks.
#include <functional>
#include <string>
#include <vector>

#include "devices/EqCurveList.h"
#include "devices/HeadsetAudio.h"
#include "profiles/CHs6533Profiledata.h"

namespace devices {

class HeadsetSoundModel {
 public:
  static constexpr int kCustomEq = 13;
  using Bands = EqCurveList::Bands;

  enum class SaveResult { Added, Overwritten, Refused };

  struct View {
    bool micOn = false;
    int micLevel = 0;
    std::string micDb;
    bool monitorOn = false;
    int monitorLevel = 0;
    std::string monitorDb;
    bool magicOn = false;
    int magicVoice = 0;  // 1..4, 0 none
    int eqType = 0;      // 1..12 preset, 13 custom, 0 none
    Bands bands{};
    bool customEnabled = false;  // the custom curve controls act
    std::vector<std::string> curveNames;
    int curveIndex = -1;
  };

  // `save` writes the profile file after a stored change.
  HeadsetSoundModel(HeadsetAudio& audio, profiles::CHs6533Profiledata& profile, std::function<void()> save);

  // The profile's values applied to the chip, then read back into the view.
  void ApplyProfile();
  // The chip's values into the view, the profile's equaliser and curves beside them.
  void ShowChip();

  // Page events; false when nothing changed (the control goes back to the view).
  bool MicOption(bool on);
  bool MicSlider(int level);
  bool MonitorOption(bool on);
  bool MonitorSlider(int level);
  bool MagicEnable(bool on);
  bool MagicOption(int voice);
  bool EqOption(int n);
  bool ChooseCurve(int index);
  bool BandMoved(int band, int value);
  SaveResult SaveCurve(const std::string& name);
  bool DeleteCurve();

  const View& GetView() const { return m_view; }
  const EqCurveList& Curves() const { return m_curves; }

 private:
  void LoadCurves();
  void StoreCurves();
  void Save();
  bool PlayBands(const Bands& bands);

  HeadsetAudio& m_audio;
  profiles::CHs6533Profiledata& m_profile;
  std::function<void()> m_save;
  EqCurveList m_curves;
  View m_view;
};

}  // namespace devices
