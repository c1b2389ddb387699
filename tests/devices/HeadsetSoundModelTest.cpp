#include <gtest/gtest.h>

#include <json/json.h>

#include <string>
#include <vector>

#include "RecordingConfLib.h"
#include "devices/HeadsetSoundModel.h"

using devices::HeadsetAudio;
using devices::HeadsetSoundModel;

namespace {

constexpr int P = platform::kPlaybackFlow, R = platform::kRecordingFlow;
using Bands = HeadsetSoundModel::Bands;

// Builds one curve row for the profile: each band becomes an object with a value field, the form
// CustomEQHzValueInfo holds.
Json::Value BandRow(const Bands& b) {
  Json::Value row(Json::arrayValue);
  for (int v : b) {
    Json::Value e;
    e["value"] = v;
    row.append(e);
  }
  return row;
}

class SoundModel : public ::testing::Test {
 protected:
  void SetUp() override {
    Json::Value section;
    Json::Value& st = section["SystemSetStages"];
    st["MagicEnable"] = 0;
    st["MagicType"] = 2;
    st["EqType"] = 0;
    st["CustomEqSeletIndex"] = -1;
    st["MicInSelect"] = 1;
    st["MicInValue"] = 60;
    st["MicMoniterSelect"] = 0;
    st["MicMoniterValue"] = 30;
    section["CustomEQNameInfo"] = Json::Value(Json::arrayValue);
    section["CustomEQHzValueInfo"] = Json::Value(Json::arrayValue);
    profile.SetSection(section);
    ASSERT_EQ(audio.Begin(), HeadsetAudio::Start::Ready);
  }
  // Appends n curves named c0, c1 and so on, with every band of curve i set to i, so a curve's
  // bands show which one it is.
  void AddCurves(int n) {
    Json::Value section = profile.Section();
    for (int i = 0; i < n; ++i) {
      Json::Value name;
      name["Name"] = "c" + std::to_string(i);
      section["CustomEQNameInfo"].append(name);
      section["CustomEQHzValueInfo"].append(BandRow({i, i, i, i, i, i, i, i, i, i}));
    }
    profile.SetSection(section);
  }
  // Reads the ten band properties back from the playback flow, EQ_Slider1 to EQ_Slider10.
  Bands ChipBands() const {
    Bands b{};
    for (int i = 0; i < 10; ++i) b[static_cast<size_t>(i)] = std::stoi(lib.store.Get(P, "EQ_Slider" + std::to_string(i + 1)));
    return b;
  }

  // Declared in dependency order: audio uses lib, and model is built last from audio, profile and
  // the save counter.
  devtest::RecordingConfLib lib;
  HeadsetAudio audio{&lib};
  profiles::CHs6533Profiledata profile;
  int saves = 0;
  HeadsetSoundModel model{audio, profile, [this] { ++saves; }};
};

TEST_F(SoundModel, ThePresetSetsTheTenBandsOnTheChipThePageAndTheProfile) {
  model.ApplyProfile();
  ASSERT_TRUE(model.EqOption(4));
  const Bands preset4 = {2, 1, -2, -3, -5, -7, 0, 4, 9, 8};
  EXPECT_EQ(ChipBands(), preset4);
  EXPECT_EQ(lib.store.Get(P, "Enable_EQ_GFX"), "1");
  EXPECT_EQ(model.GetView().bands, preset4);
  EXPECT_EQ(model.GetView().eqType, 4);
  EXPECT_FALSE(model.GetView().customEnabled);
  EXPECT_EQ(profile.GetSystemSetStages().EqType, 4);
  EXPECT_EQ(profile.GetEqValues(4), std::vector<int32_t>(preset4.begin(), preset4.end()));
  EXPECT_EQ(saves, 1);
  // Preset 0 is refused without a save; presets are numbered from 1, since Presets()[0] is what
  // eqType 1 puts on the chip.
  EXPECT_FALSE(model.EqOption(0));
  EXPECT_EQ(saves, 1);
}

TEST_F(SoundModel, MovingABandUnderAPresetSwitchesToCustomBeforeTheBandIsWritten) {
  model.ApplyProfile();
  model.EqOption(4);
  const size_t from = lib.calls.size();
  ASSERT_TRUE(model.BandMoved(2, 5));
  // Only the moved band is written, EQ_Slider3 for index 2; switching to custom writes no other
  // property.
  EXPECT_EQ(lib.Properties(from), std::vector<std::string>{"P EQ_Slider3 set 5"});
  EXPECT_EQ(model.GetView().eqType, 13);
  EXPECT_EQ(model.GetView().curveIndex, -1);
  EXPECT_TRUE(model.GetView().customEnabled);
  // Kept, so that a restart plays the same sound.
  EXPECT_EQ(profile.GetUserBands(), (std::vector<int32_t>{2, 1, 5, -3, -5, -7, 0, 4, 9, 8}));
  EXPECT_EQ(profile.GetSystemSetStages().EqType, 13);
}

TEST_F(SoundModel, ARestartPlaysTheCustomBandsTheUserSet) {
  model.ApplyProfile();
  model.BandMoved(0, 9);
  model.BandMoved(9, -4);
  devtest::RecordingConfLib fresh;
  HeadsetAudio audio2(&fresh);
  audio2.Begin();
  HeadsetSoundModel again(audio2, profile, {});
  again.ApplyProfile();
  EXPECT_EQ(fresh.store.Get(P, "EQ_Slider1"), "9");
  EXPECT_EQ(fresh.store.Get(P, "EQ_Slider10"), "-4");
  EXPECT_EQ(fresh.store.Get(P, "Enable_EQ_GFX"), "1");
  EXPECT_EQ(again.GetView().eqType, 13);
}

TEST_F(SoundModel, TheProfileIsAppliedToTheChipAndThePageShowsWhatTheChipHolds) {
  model.ApplyProfile();
  // Levels go to the chip as hundredths, so 60 becomes 0.60 and monitoring 30 becomes 0.30. A
  // microphone that is on writes mute 0.
  EXPECT_EQ(lib.store.Get(R, "VolumeScalarControl", -1), "0.60");
  EXPECT_EQ(lib.store.Get(R, "AAVolumeScalarControl", 0), "0.30");
  EXPECT_EQ(lib.store.Get(R, "MuteControl"), "0");
  EXPECT_EQ(lib.store.Get(R, "MagicVoice_Selection"), "1");
  EXPECT_EQ(model.GetView().micLevel, 60);
  EXPECT_EQ(model.GetView().micDb, "-8.80 dB");
  EXPECT_EQ(model.GetView().magicVoice, 2);
  // A chip that refuses the level keeps its own, and the page shows that one.
  devtest::RecordingConfLib stubborn;
  stubborn.store.FailProperty("VolumeScalarControl");
  HeadsetAudio audio2(&stubborn);
  audio2.Begin();
  // With the level write refused, the view shows the level read back from the chip, 0, not the
  // profile's 60.
  HeadsetSoundModel shown(audio2, profile, {});
  shown.ApplyProfile();
  EXPECT_EQ(shown.GetView().micLevel, 0);
}

TEST_F(SoundModel, AFailedWriteStoresNothing) {
  model.ApplyProfile();
  lib.store.FailProperty("MuteControl");
  lib.store.FailProperty("AAVolumeScalarControl");
  const auto before = profile.GetSystemSetStages();
  // Both writes are refused, so both calls report false.
  EXPECT_FALSE(model.MicOption(false));
  EXPECT_FALSE(model.MonitorSlider(90));
  EXPECT_TRUE(model.GetView().micOn);
  EXPECT_EQ(model.GetView().monitorLevel, 30);
  EXPECT_EQ(profile.GetSystemSetStages(), before);
  EXPECT_EQ(saves, 0);
}

TEST_F(SoundModel, MicrophoneLevelIsStoredWithItsDecibelText) {
  model.ApplyProfile();
  ASSERT_TRUE(model.MicSlider(40));
  // Each step of 20 in level moves the text by 10.40 dB: 80, 60 and 40 give 1.60, -8.80 and
  // -19.20.
  EXPECT_EQ(model.GetView().micDb, "-19.20 dB");
  EXPECT_EQ(profile.GetSystemSetStages().MicInValue, 40);
  ASSERT_TRUE(model.MagicOption(4));
  EXPECT_EQ(profile.GetSystemSetStages().MagicType, 4);
  // There is one save per accepted change, here the level and the magic type.
  EXPECT_EQ(saves, 2);
}

TEST_F(SoundModel, CurvesAreSavedChosenOverwrittenAndRefusedByTheRules) {
  model.ApplyProfile();
  // The band move makes the curve custom with no curve selected.
  model.BandMoved(0, 3);
  EXPECT_EQ(model.SaveCurve(""), HeadsetSoundModel::SaveResult::Refused);  // nothing selected to overwrite
  EXPECT_EQ(model.SaveCurve("warm"), HeadsetSoundModel::SaveResult::Added);
  // A taken name is refused even though that curve is now the selected one.
  EXPECT_EQ(model.SaveCurve("warm"), HeadsetSoundModel::SaveResult::Refused);
  EXPECT_EQ(model.GetView().curveNames, std::vector<std::string>{"warm"});
  EXPECT_EQ(model.GetView().curveIndex, 0);
  // Choosing a preset and then moving a band gives a new, unselected custom curve to save as a
  // second one.
  model.EqOption(2);
  model.BandMoved(1, -6);
  ASSERT_EQ(model.SaveCurve("bright"), HeadsetSoundModel::SaveResult::Added);
  ASSERT_TRUE(model.ChooseCurve(0));
  EXPECT_EQ(ChipBands()[0], 3);
  EXPECT_EQ(profile.GetSystemSetStages().CustomEqSeletIndex, 0);
  model.BandMoved(4, 11);
  EXPECT_EQ(model.GetView().curveIndex, 0);  // still custom: the selection stays for an overwrite
  // An empty name overwrites the selected curve.
  EXPECT_EQ(model.SaveCurve(""), HeadsetSoundModel::SaveResult::Overwritten);
  EXPECT_EQ(profile.GetCustomEqValues(0)[4], 11);
  EXPECT_EQ(profile.GetCustomEqNames(), (std::vector<std::string>{"warm", "bright"}));
  EXPECT_EQ(profile.CustomEqValueCount(), 2u);
  // Index 2 is past the two curves.
  EXPECT_FALSE(model.ChooseCurve(2));
}

TEST_F(SoundModel, ATwentyFirstCurveIsRefused) {
  // Twenty curves are already the limit, so the next save is refused whatever its name.
  AddCurves(20);
  model.ApplyProfile();
  EXPECT_EQ(model.SaveCurve("one more"), HeadsetSoundModel::SaveResult::Refused);
  EXPECT_EQ(profile.GetCustomEqNames().size(), 20u);
}

TEST_F(SoundModel, DeleteRemovesThePairAndShowsTheFirstCurveOrPresetOne) {
  AddCurves(2);
  model.ApplyProfile();
  EXPECT_FALSE(model.DeleteCurve());  // nothing selected
  EXPECT_EQ(profile.GetCustomEqNames().size(), 2u);
  ASSERT_TRUE(model.ChooseCurve(0));
  ASSERT_TRUE(model.DeleteCurve());
  EXPECT_EQ(profile.GetCustomEqNames(), std::vector<std::string>{"c1"});
  EXPECT_EQ(profile.CustomEqValueCount(), 1u);
  // After curve 0 is deleted, c1 moves to index 0 and is shown; its bands are all 1 because
  // AddCurves fills curve i with i.
  EXPECT_EQ(model.GetView().curveIndex, 0);
  EXPECT_EQ(ChipBands(), (Bands{1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
  ASSERT_TRUE(model.DeleteCurve());
  EXPECT_TRUE(profile.GetCustomEqNames().empty());
  EXPECT_EQ(profile.CustomEqValueCount(), 0u);
  // With no curves left, the model falls back to preset 1.
  EXPECT_EQ(model.GetView().eqType, 1);
  EXPECT_EQ(ChipBands(), HeadsetAudio::Presets()[0]);
}

TEST_F(SoundModel, MismatchedCurveArraysArePairedUpToTheShorterAndAWildSelectionIsNone) {
  Json::Value section = profile.Section();
  for (const char* n : {"a", "b", "c"}) {
    Json::Value e;
    e["Name"] = n;
    section["CustomEQNameInfo"].append(e);
  }
  section["CustomEQHzValueInfo"].append(BandRow({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  // There are three names but only two band rows, and the second row is empty. The selection 5
  // points past all of them.
  section["CustomEQHzValueInfo"].append(BandRow({}));
  section["SystemSetStages"]["EqType"] = 13;
  section["SystemSetStages"]["CustomEqSeletIndex"] = 5;
  profile.SetSection(section);
  model.ApplyProfile();
  // Names are paired with rows up to the shorter array, so c drops out; the empty row still pairs
  // with b.
  EXPECT_EQ(model.GetView().curveNames, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(model.GetView().curveIndex, -1);
  // An out-of-range selection counts as none, so there is nothing to delete.
  EXPECT_FALSE(model.DeleteCurve());
  EXPECT_EQ(model.GetView().curveNames.size(), 2u);
}

}  // namespace
