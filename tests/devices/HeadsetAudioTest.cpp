/*
 * Drives HeadsetAudio against RecordingConfLib, a test library that logs each call as a text line
 * and keeps a property store the tests can seed, garble, fail or erase. The tests compare the
 * exact call log of Begin, the device each flow picks, how the supported-feature answer gates
 * magic voice, the property lines each setter writes, and how read-back values are parsed and held
 * in range. The last tests cover the strict text and number parsing of AudioConfText.
 */
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "RecordingConfLib.h"
#include "devices/AudioConfText.h"
#include "devices/HeadsetAudio.h"

using devices::AudioConfText;
using devices::HeadsetAudio;
using devtest::RecordingConfLib;

namespace {

constexpr int P = platform::kPlaybackFlow, R = platform::kRecordingFlow;

// The ten equaliser band lines of the playback flow, EQ_Slider1 to EQ_Slider10, each followed by
// the given text such as " get" or " set 0".
std::vector<std::string> Bands(const char* prefix) {
  std::vector<std::string> out;
  for (int b = 1; b <= 10; ++b) out.push_back(std::string("P EQ_Slider") + std::to_string(b) + prefix);
  return out;
}

// Concatenates the lists in order, so a golden log can mix literal lines with Bands output.
std::vector<std::string> Join(std::initializer_list<std::vector<std::string>> parts) {
  std::vector<std::string> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

TEST(HeadsetAudioStart, CallsTheLibraryInTheStartUpOrder) {
  RecordingConfLib lib;
  HeadsetAudio audio(&lib);
  ASSERT_EQ(audio.Begin(), HeadsetAudio::Start::Ready);
  // Begin runs init, the device list, then the count and descriptors of each flow, the feature
  // query, each effect control read and, when unreadable, written 0, the equaliser bands and the
  // recording values; the second block rereads limits and levels. The comparison is exact, so any
  // reordering fails it.
  const std::vector<std::string> expected = Join({
      {"ConfLibInit", "CreateDeviceList", "GetDeviceCount 0", "GetDeviceById 0 0", "GetDeviceById 0 1",
       "GetDeviceCount 1", "GetDeviceById 1 0", "P GetSupportFeature get", "R GetSupportFeature get",
       // unreadable at start: written 0
       "P VirtualSurroundEffectControl {4,-1,0} get", "P VirtualSurroundEffectControl {4,-1,0} set 0",
       "R Enable_ENC_LFX {4,-1,0} get", "R Enable_ENC_LFX {4,-1,0} set 0", "P Enable_RFX_GFX get",
       "P Enable_RFX_GFX set 0", "P RFX_ENVIRONMENT get", "P RFX_ENVIRONMENT set 0", "P RFX_ROOMSIZE get",
       "P RFX_ROOMSIZE set 0", "P Enable_EQ_GFX get"},
      Bands(" get"),
      {"R MuteControl get", "R VolumeScalarControl @-1 get", "R AAVolumeControl @0 get", "R AAMuteControl get",
       "R AAVolumeScalarControl @0 get", "R Enable_MAGICVOICE get", "R MagicVoice_Selection get",
       // read back from the headset
       "R GetMaxVol get", "R GetMinVol get", "R GetVolStep get", "R VolumeControl @-1 get", "R MuteControl get",
       "R VolumeScalarControl @-1 get", "R GetAAMaxVol get", "R GetAAMinVol get", "R GetAAVolStep get",
       "R AAVolumeControl @0 get", "R AAMuteControl get", "R AAVolumeScalarControl @0 get",
       "R Enable_MAGICVOICE get", "R MagicVoice_Selection get"},
  });
  EXPECT_EQ(lib.calls, expected);
  EXPECT_EQ(audio.Playback().descriptor.id, 12);
  EXPECT_EQ(audio.Recording().descriptor.id, 21);
  EXPECT_TRUE(audio.MagicVoiceSupported());
  const HeadsetAudio::State& s = audio.Current();
  EXPECT_TRUE(s.micOn);
  EXPECT_EQ(s.micLevel, 80);
  EXPECT_FALSE(s.monitorOn);
  EXPECT_EQ(s.monitorLevel, 50);
  EXPECT_EQ(HeadsetAudio::DecibelText(s.monitorDb), "-14.00 dB");
}

TEST(HeadsetAudioStart, AnInitFailureStopsTheSequence) {
  RecordingConfLib lib;
  // A nonzero init result stops Begin at once: only ConfLibInit is logged, and later setters fail
  // without reaching the library, so the log keeps one line.
  lib.store.SetInitResult(5);
  HeadsetAudio audio(&lib);
  EXPECT_EQ(audio.Begin(), HeadsetAudio::Start::InitFailed);
  EXPECT_EQ(lib.calls, std::vector<std::string>{"ConfLibInit"});
  EXPECT_FALSE(audio.SetMicOn(true));
  EXPECT_FALSE(audio.SetEqualiser({}));
  EXPECT_EQ(lib.calls.size(), 1u);
}

TEST(HeadsetAudioStart, WithoutALibraryNothingActs) {
  // A null library is accepted: Begin reports NoLibrary and every setter returns false.
  HeadsetAudio audio(nullptr);
  EXPECT_EQ(audio.Begin(), HeadsetAudio::Start::NoLibrary);
  EXPECT_FALSE(audio.SetMicLevel(10));
  EXPECT_FALSE(audio.SetBand(0, 1));
  EXPECT_FALSE(audio.HasPlayback());
}

struct ChoiceCase {
  const char* name;
  std::vector<platform::AudioConfDescriptor> playback, recording;
  int playbackId, recordingId;  // 0: none
};
void PrintTo(const ChoiceCase& c, std::ostream* os) { *os << c.name; }

class HeadsetAudioChoice : public ::testing::TestWithParam<ChoiceCase> {};

// The cases show the choice: for playback, type 1 beats 4 and 7, and 12 beats 7 and 4; an entry is
// taken only when its fourth value is 1, so 0 and 2 are passed over. For recording, type 2 beats
// 3, and the lone entry in speakers_before_others is taken although its fourth value is 0.
TEST_P(HeadsetAudioChoice, TakesTheFirstActiveDeviceOfThePreferredType) {
  const ChoiceCase& c = GetParam();
  RecordingConfLib lib;
  lib.store.SetDevices(P, c.playback);
  lib.store.SetDevices(R, c.recording);
  HeadsetAudio audio(&lib);
  const auto start = audio.Begin();
  EXPECT_EQ(audio.HasPlayback(), c.playbackId != 0);
  EXPECT_EQ(audio.HasRecording(), c.recordingId != 0);
  if (c.playbackId) {
    EXPECT_EQ(audio.Playback().descriptor.id, c.playbackId);
  }
  if (c.recordingId) {
    EXPECT_EQ(audio.Recording().descriptor.id, c.recordingId);
  }
  // Ready when either flow has a device; NoDevice only when neither has.
  EXPECT_EQ(start, c.playbackId || c.recordingId ? HeadsetAudio::Start::Ready : HeadsetAudio::Start::NoDevice);
  // A flow without its device is never addressed.
  for (const auto& line : lib.Properties()) {
    if (!c.playbackId) {
      EXPECT_NE(line.rfind("P ", 0), 0u) << line;
    }
    if (!c.recordingId) {
      EXPECT_NE(line.rfind("R ", 0), 0u) << line;
    }
  }
  // Microphone writes need the recording device and band writes need the playback device.
  EXPECT_EQ(audio.SetMicOn(false), c.recordingId != 0);
  EXPECT_EQ(audio.SetBand(3, 4), c.playbackId != 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeadsetAudioChoice,
    ::testing::Values(ChoiceCase{"speakers_before_others", {{1, 4, 0, 1}, {2, 7, 0, 1}, {3, 1, 0, 1}}, {{9, 2, 0, 0}}, 3, 9},
                      ChoiceCase{"type_12_before_7_and_4", {{1, 4, 0, 1}, {2, 7, 0, 1}, {3, 12, 0, 1}}, {}, 3, 0},
                      ChoiceCase{"inactive_skipped", {{1, 1, 0, 0}, {2, 4, 0, 1}}, {{8, 3, 0, 1}, {9, 2, 0, 1}}, 2, 9},
                      ChoiceCase{"no_matching_playback", {{1, 3, 0, 1}, {2, 1, 0, 2}}, {{9, 2, 0, 1}}, 0, 9},
                      ChoiceCase{"nothing", {}, {}, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct FeatureCase {
  const char* name;
  const char* answer;  // nullptr: an unterminated answer
  bool complete, magic;
};
void PrintTo(const FeatureCase& c, std::ostream* os) { *os << c.name; }

class HeadsetAudioFeatures : public ::testing::TestWithParam<FeatureCase> {};

// The answer is comma-separated, and fewer than seven fields (three, empty, unterminated) make it
// incomplete. Magic voice needs 0x20000 set in the first field: 131072 and 131075 have it, 65536
// does not. Empty later fields are allowed, but a field not in decimal, here 0x20000 written as
// hex, clears support while the answer stays complete.
TEST_P(HeadsetAudioFeatures, MagicVoiceOnlyWithItsBit) {
  const FeatureCase& c = GetParam();
  RecordingConfLib lib;
  if (c.answer) {
    lib.store.Put(R, "GetSupportFeature", c.answer);
  } else {
    lib.store.GarbleProperty("GetSupportFeature");
  }
  HeadsetAudio audio(&lib);
  audio.Begin();
  EXPECT_EQ(audio.FeaturesComplete(), c.complete);
  EXPECT_EQ(audio.MagicVoiceSupported(), c.magic);
  const size_t before = lib.calls.size();
  EXPECT_EQ(audio.SetMagicOn(true), c.magic);
  EXPECT_EQ(audio.SetMagicVoice(2), c.magic);
  if (!c.magic) {
    // When unsupported, both setters return false before any call, so the log neither grows nor
    // names MAGICVOICE.
    EXPECT_EQ(lib.calls.size(), before);
    for (const auto& line : lib.calls) EXPECT_EQ(line.find("MAGICVOICE"), std::string::npos) << line;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, HeadsetAudioFeatures,
                         ::testing::Values(FeatureCase{"bit_set", "131072,0,0,0,0,0,0", true, true},
                                           FeatureCase{"bit_among_others", "131075,1,1,1,1,1,1,9", true, true},
                                           FeatureCase{"bit_clear", "65536,0,0,0,0,0,0", true, false},
                                           FeatureCase{"empty_fields_absent", "131072,,,,,,", true, true},
                                           FeatureCase{"field_not_a_number", "0x20000,0,0,0,0,0,0", true, false},
                                           FeatureCase{"too_few_fields", "131072,0,0", false, false},
                                           FeatureCase{"empty", "", false, false},
                                           FeatureCase{"unterminated", nullptr, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct EventCase {
  const char* name;
  std::function<bool(HeadsetAudio&)> event;
  std::vector<std::string> calls;
};
void PrintTo(const EventCase& c, std::ostream* os) { *os << c.name; }

class HeadsetAudioEvents : public ::testing::TestWithParam<EventCase> {};

TEST_P(HeadsetAudioEvents, WriteTheGoldenProperties) {
  RecordingConfLib lib;
  HeadsetAudio audio(&lib);
  ASSERT_EQ(audio.Begin(), HeadsetAudio::Start::Ready);
  // Only what is logged after Begin is compared with the event's golden lines.
  const size_t from = lib.calls.size();
  EXPECT_TRUE(GetParam().event(audio));
  EXPECT_EQ(lib.Properties(from), GetParam().calls);
}

// The fourth preset: the equaliser is enabled first, then the ten band values are written in band
// order.
const std::vector<std::string> kPreset4 = {"P Enable_EQ_GFX set 1", "P EQ_Slider1 set 2",  "P EQ_Slider2 set 1",
                                           "P EQ_Slider3 set -2",   "P EQ_Slider4 set -3", "P EQ_Slider5 set -5",
                                           "P EQ_Slider6 set -7",   "P EQ_Slider7 set 0",  "P EQ_Slider8 set 4",
                                           "P EQ_Slider9 set 9",    "P EQ_Slider10 set 8"};

// Mic on and off write MuteControl 0 and 1. A level is written as a two-decimal fraction (40 gives
// 0.40, 170 is held to 100 and gives 1.00), and its VolumeControl is then read back. Magic on also
// writes Enable_MICECHO 0. Voice option 4 is stored as selection 3. Equaliser off writes 0 to the
// enable and to every band. SetBand counts bands from zero, so 9 is EQ_Slider10.
INSTANTIATE_TEST_SUITE_P(
    Cases, HeadsetAudioEvents,
    ::testing::Values(
        EventCase{"mic_off", [](HeadsetAudio& a) { return a.SetMicOn(false); }, {"R MuteControl set 1"}},
        EventCase{"mic_on", [](HeadsetAudio& a) { return a.SetMicOn(true); }, {"R MuteControl set 0"}},
        EventCase{"mic_level",
                  [](HeadsetAudio& a) { return a.SetMicLevel(40); },
                  {"R VolumeScalarControl @-1 set 0.40", "R VolumeControl @-1 get"}},
        EventCase{"mic_level_held_to_100",
                  [](HeadsetAudio& a) { return a.SetMicLevel(170); },
                  {"R VolumeScalarControl @-1 set 1.00", "R VolumeControl @-1 get"}},
        EventCase{"monitor_on", [](HeadsetAudio& a) { return a.SetMonitorOn(true); }, {"R AAMuteControl set 0"}},
        // one channel for every monitoring level, written and read
        EventCase{"monitor_level",
                  [](HeadsetAudio& a) { return a.SetMonitorLevel(70); },
                  {"R AAVolumeScalarControl @0 set 0.70", "R AAVolumeControl @0 get"}},
        EventCase{"magic_on",
                  [](HeadsetAudio& a) { return a.SetMagicOn(true); },
                  {"R Enable_MAGICVOICE set 1", "R Enable_MICECHO set 0"}},
        EventCase{"magic_off", [](HeadsetAudio& a) { return a.SetMagicOn(false); }, {"R Enable_MAGICVOICE set 0"}},
        EventCase{"magic_voice_4", [](HeadsetAudio& a) { return a.SetMagicVoice(4); }, {"R MagicVoice_Selection set 3"}},
        EventCase{"preset_4", [](HeadsetAudio& a) { return a.SetEqualiser(HeadsetAudio::Presets()[3]); }, kPreset4},
        EventCase{"equaliser_off", [](HeadsetAudio& a) { return a.SetEqualiserOff(); },
                  Join({{"P Enable_EQ_GFX set 0"}, Bands(" set 0")})},
        EventCase{"band_10", [](HeadsetAudio& a) { return a.SetBand(9, -7); }, {"P EQ_Slider10 set -7"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HeadsetAudio, MicrophoneLevelShowsTheChipsDecibels) {
  RecordingConfLib lib;
  HeadsetAudio audio(&lib);
  audio.Begin();
  ASSERT_TRUE(audio.SetMicLevel(40));
  EXPECT_EQ(lib.store.Get(R, "VolumeScalarControl", -1), "0.40");
  // micDb is taken from the VolumeControl read that follows the write, not worked out from the
  // level.
  EXPECT_EQ(HeadsetAudio::DecibelText(audio.Current().micDb), "-19.20 dB");
  EXPECT_EQ(audio.Current().micLevel, 40);
}

TEST(HeadsetAudio, AFailedWriteChangesNothing) {
  RecordingConfLib lib;
  HeadsetAudio audio(&lib);
  audio.Begin();
  lib.store.FailProperty("MuteControl");
  lib.store.FailProperty("VolumeScalarControl");
  const HeadsetAudio::State before = audio.Current();
  // With both writes failing, the setters return false and the cached mic values stay as they
  // were.
  EXPECT_FALSE(audio.SetMicOn(!before.micOn));
  EXPECT_FALSE(audio.SetMicLevel(10));
  EXPECT_EQ(audio.Current().micOn, before.micOn);
  EXPECT_EQ(audio.Current().micLevel, before.micLevel);
}

struct ReadBackCase {
  const char* name;
  const char* scalar;
  const char* voice;
  int level, magicVoice;
};
void PrintTo(const ReadBackCase& c, std::ostream* os) { *os << c.name; }

class HeadsetAudioReadBack : public ::testing::TestWithParam<ReadBackCase> {};

TEST_P(HeadsetAudioReadBack, ParsesStrictlyAndHoldsLevels) {
  RecordingConfLib lib;
  lib.store.Put(R, "VolumeScalarControl", GetParam().scalar, -1);
  lib.store.Put(R, "MagicVoice_Selection", GetParam().voice);
  HeadsetAudio audio(&lib);
  audio.Begin();
  EXPECT_EQ(audio.Current().micLevel, GetParam().level);
  EXPECT_EQ(audio.Current().magicVoice, GetParam().magicVoice);
}

// A scalar outside 0 to 1 is held at 0 or 100, and 0.25 gives 25. Selection s reads as option s +
// 1, but 9 gives 0. Trailing text such as "0.4x" or "2 " fails the parse like a failed read, so
// start-up writes 0, giving level 0 and option 1.
INSTANTIATE_TEST_SUITE_P(Cases, HeadsetAudioReadBack,
                         ::testing::Values(ReadBackCase{"voice_3_is_option_4", "0.25", "3", 25, 4},
                                           ReadBackCase{"above_one_held", "1.70", "0", 100, 1},
                                           ReadBackCase{"below_zero_held", "-0.20", "1", 0, 2},
                                           // a failed parse is a failed read: written 0 at start
                                           ReadBackCase{"trailing_text", "0.4x", "2 ", 0, 1},
                                           ReadBackCase{"voice_out_of_range", "0.5", "9", 50, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HeadsetAudio, WithoutMonitoringLimitsTheMonitoringValuesAreNotRead) {
  RecordingConfLib lib;
  // Without GetAAMaxVol the monitoring limits are unknown, so Refresh skips every monitoring
  // property and monitorKnown stays false.
  lib.store.Erase(R, "GetAAMaxVol");
  HeadsetAudio audio(&lib);
  audio.Begin();
  const size_t from = lib.calls.size();
  audio.Refresh();
  for (const auto& line : lib.Properties(from)) {
    EXPECT_EQ(line.find("AAVolume"), std::string::npos) << line;
    EXPECT_EQ(line.find("AAMute"), std::string::npos) << line;
  }
  EXPECT_FALSE(audio.Current().monitorKnown);
}

TEST(AudioConfText, TextMustEndInsideTheBuffer) {
  std::vector<uint8_t> buffer(8, 'x');
  EXPECT_FALSE(AudioConfText::Text(buffer.data(), buffer.size()));
  // Eight bytes are four UTF-16 units. Text gives nothing when no terminator lies inside them, and
  // PutText keeps three characters so that its terminator still fits.
  AudioConfText::PutText(buffer.data(), buffer.size(), u"12345");
  EXPECT_EQ(AudioConfText::Text(buffer.data(), buffer.size()), std::u16string(u"123"));
}

struct NumberCase {
  const char16_t* text;
  std::optional<int32_t> integer;
  std::optional<double> number;
};

class AudioConfTextNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(AudioConfTextNumbers, TakeTheWholeTextOrNothing) {
  EXPECT_EQ(AudioConfText::Integer(GetParam().text), GetParam().integer);
  EXPECT_EQ(AudioConfText::Number(GetParam().text), GetParam().number);
}

// Only the whole text counts: a sign is allowed, but a leading space or a stray dot is not.
// 2147483648 is one past INT32_MAX, so only Number accepts it, while -2147483648 fits both.
INSTANTIATE_TEST_SUITE_P(Cases, AudioConfTextNumbers,
                         ::testing::Values(NumberCase{u"40", 40, 40.0}, NumberCase{u"-12", -12, -12.0},
                                           NumberCase{u"+7", 7, 7.0}, NumberCase{u"0.25", std::nullopt, 0.25},
                                           NumberCase{u"-19.20", std::nullopt, -19.2}, NumberCase{u"", {}, {}},
                                           NumberCase{u"-", {}, {}}, NumberCase{u".", {}, {}},
                                           NumberCase{u"1.2.3", {}, {}}, NumberCase{u" 4", {}, {}},
                                           NumberCase{u"2147483648", std::nullopt, 2147483648.0},
                                           NumberCase{u"-2147483648", INT32_MIN, -2147483648.0}));

}  // namespace
