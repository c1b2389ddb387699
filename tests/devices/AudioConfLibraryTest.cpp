/*
 * Checks the loader for the headset configuration library: how its path is built under a program
 * folder, how relative paths, missing files and libraries without the ConfLibInit entry point are
 * refused and leave it unloaded, and how a test build of the library serves a full HeadsetAudio
 * start-up and then writes its property store to a JSON file that the last test reads back.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "devices/HeadsetAudio.h"
#include "platform/AudioConfLibrary.h"

using platform::AudioConfLibrary;

namespace {

// Absolute only if CORVANE_BIN_DIR is, and Open refuses anything that is not absolute.
const std::string kFake = std::string(CORVANE_BIN_DIR) + "/libcorvane_fakeconf.so";

TEST(AudioConfLibrary, ThePathIsTheArchitecturesFolderOfTheProgram) {
  EXPECT_EQ(AudioConfLibrary::PathIn("/opt/corvane/"),
            std::string("/opt/corvane/SDK/") + AudioConfLibrary::Architecture() + "/libosConfLib.so");
  // A trailing slash on the folder makes no difference to the path built.
  EXPECT_EQ(AudioConfLibrary::PathIn("/opt/corvane"), AudioConfLibrary::PathIn("/opt/corvane/"));
}

TEST(AudioConfLibrary, RefusesAnythingButAnAbsolutePath) {
  for (const std::string& path : {std::string("libcorvane_fakeconf.so"), std::string("./libcorvane_fakeconf.so"),
                                 std::string("")}) {
    AudioConfLibrary lib;
    std::string error;
    EXPECT_FALSE(lib.Open(path, &error)) << path;
    EXPECT_NE(error.find("absolute"), std::string::npos) << error;
    EXPECT_FALSE(lib.IsOpen());
    // While nothing is loaded, calls into the library fail with a nonzero result.
    EXPECT_NE(lib.ConfLibInit(), 0);
  }
}

TEST(AudioConfLibrary, AMissingFileOrEntryPointLeavesItUnloaded) {
  AudioConfLibrary missing;
  std::string error;
  EXPECT_FALSE(missing.Open("/nonexistent/libosConfLib.so", &error));
  EXPECT_FALSE(error.empty());

  // A real library that is not this one.
  Dl_info info{};
  // dladdr on std::cos names the shared object that defines it, a real loadable library that has
  // no ConfLibInit; the cast selects the double overload.
  ASSERT_NE(dladdr(reinterpret_cast<void*>(static_cast<double (*)(double)>(&std::cos)), &info), 0);
  AudioConfLibrary other;
  EXPECT_FALSE(other.Open(info.dli_fname, &error));
  EXPECT_NE(error.find("ConfLibInit"), std::string::npos) << error;
  EXPECT_FALSE(other.IsOpen());
  uint32_t count = 7;
  // An unloaded library's call fails and leaves its out value alone, so count keeps its 7.
  EXPECT_NE(other.GetDeviceCount(0, &count), 0);
  EXPECT_EQ(count, 7u);
}

TEST(AudioConfLibrary, TheFakeLibraryRunsTheStartUpAndDumpsItsStore) {
  const std::string dump = ::testing::TempDir() + "fakeconf_dump.json";
  // Removed first so a dump left by an earlier run cannot satisfy the checks.
  std::remove(dump.c_str());
  ::setenv("CORVANE_FAKECONF_DUMP", dump.c_str(), 1);
  AudioConfLibrary lib;
  std::string error;
  ASSERT_TRUE(lib.Open(kFake, &error)) << error;
  devices::HeadsetAudio audio(&lib);
  ASSERT_EQ(audio.Begin(), devices::HeadsetAudio::Start::Ready);
  EXPECT_TRUE(audio.MagicVoiceSupported());
  ASSERT_TRUE(audio.SetEqualiser(devices::HeadsetAudio::Presets()[3]));
  ASSERT_TRUE(audio.SetMicLevel(40));
  EXPECT_EQ(devices::HeadsetAudio::DecibelText(audio.Current().micDb), "-19.20 dB");
  ::unsetenv("CORVANE_FAKECONF_DUMP");
  std::ifstream in(dump);
  std::stringstream text;
  text << in.rdbuf();
  // The dump must hold the fourth preset's sixth band (-7, as in the audio tests' kPreset4) and
  // the 40% microphone level written as 0.40.
  EXPECT_NE(text.str().find("\"EQ_Slider6\": \"-7\""), std::string::npos) << text.str();
  EXPECT_NE(text.str().find("\"VolumeScalarControl@-1\": \"0.40\""), std::string::npos) << text.str();
}

}  // namespace
