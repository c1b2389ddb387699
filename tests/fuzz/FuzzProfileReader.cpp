// The profile reader fed arbitrary documents: the text is parsed, its first
// Device element goes through every getter and setter of the three profile
// classes and the light name tables, the same bytes are loaded from a file as
// a user profile, and they are read and repaired as a profile list. Nothing
// may throw, crash or grow without bound, whatever the setters leave must be
// written as a document that parses again, and a repaired list is usable.
#include <unistd.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "profiles/CHs6533Profiledata.h"
#include "profiles/CJsonFile.h"
#include "profiles/CKeyboardProfiledata.h"
#include "profiles/CMouseProfiledata.h"
#include "profiles/JsonAccess.h"
#include "profiles/LightNameTable.h"
#include "profiles/ProfileFolders.h"
#include "profiles/ProfileList.h"

namespace {

using namespace profiles;

constexpr int kColours = 12;

void Require(bool condition) {
  if (!condition) std::abort();
}

void RequireWritable(const Json::Value& section) {
  Json::Value back;
  Require(CJsonFile::ParseText(CJsonFile::StyledText(section), &back));
}

void Basic(CBasicProfiledata& p) {
  const device::LightInfo li = p.GetLightInfo();
  const device::AudioLightInfo ali = p.GetAudioLightInfo();
  Require(GetAudioByte(ali, kColorTypeFlags) <= 1);
  const auto lights = p.GetLightList();
  Require(lights.size() <= CBasicProfiledata::kMaxListEntries);
  auto keys = p.GetKeyList();
  Require(keys.size() <= CBasicProfiledata::kMaxListEntries);
  p.SetLightInfo(li);
  p.SetAudioLightInfo(ali);
  p.SetKeyList(keys);
  Require(p.GetKeyList() == keys);
}

void Keyboard(const Json::Value& section) {
  CKeyboardProfiledata p;
  p.SetSection(section);
  Basic(p);
  const KeyboardSystemStages s = p.GetSystemStages();
  p.SetSystemStages(s);
  Require(p.GetSystemStages() == s);
  p.SetFrameIntervalTime(p.GetFrameIntervalTime());
  const int group = p.GetCustomGroupIndex();
  // Few colours per group: the paths are the same as with a full keyboard, at a fraction of the cost.
  const auto colours = p.GetCustomLightColors(group, kColours);
  Require(colours.empty() || colours.size() == kColours);
  const auto byRecord = p.GetCustomLightColors(p.CachedLightInfo().CustomGroup, kColours);
  p.SetCustomLightColors(byRecord, p.CachedLightInfo().CustomGroup);
  p.SetCustomGroupIndex(group);
  RequireWritable(p.Section());
}

void Mouse(const Json::Value& section) {
  CMouseProfiledata p;
  p.SetSection(section);
  Basic(p);
  const auto stages = p.GetDpiStages();
  Require(stages.size() <= CMouseProfiledata::kMaxStages);
  p.SetDpiStages(stages);
  p.SetActiveStage(p.GetActiveStage());
  p.SetMouseSystem(p.GetMouseSystem());
  p.GetCorrectInfo();
  RequireWritable(p.Section());
}

void Headset(const Json::Value& section) {
  CHs6533Profiledata p;
  p.SetSection(section);
  Basic(p);
  const HeadsetSystemSetStages s = p.GetSystemSetStages();
  p.SetSystemSetStages(s);
  for (int type : {s.EqType, s.CustomEqSeletIndex, 0, 13}) {
    const auto values = p.GetEqValues(type);
    Require(values.empty() || values.size() == CHs6533Profiledata::kBands);
  }
  p.GetCustomEqValues(s.CustomEqSeletIndex);
  p.SetCustomEqNames(p.GetCustomEqNames());
  RequireWritable(p.Section());
}

// A scratch folder on a memory file system when there is one, removed at exit.
struct ScratchFolder {
  std::string path;
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

const std::string& Scratch() {
  static const ScratchFolder folder{[] {
    std::error_code ec;
    std::filesystem::path base =
        std::filesystem::exists("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path(ec);
    std::filesystem::path dir = base / ("fuzz_profile_reader_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir, ec);
    return dir.string() + "/";
  }()};
  return folder.path;
}

void FromFile(const uint8_t* data, size_t size) {
  const std::string profile = Scratch() + "p.Json";
  const std::string defaults = Scratch() + "d.Json";
  {
    std::ofstream out(profile, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  {
    std::ofstream out(defaults, std::ios::binary | std::ios::trunc);
    out << R"({"Device": [{"LightInfo": {"SelectItem": 3}}]})";
  }
  CKeyboardProfiledata p;
  p.SetDefaultPath(defaults);
  p.SetProfilePath(profile);
  const Json::Value section = p.Load(profile);
  // After a load the file always holds a readable document with the section.
  Json::Value disk;
  Require(CJsonFile().ReadJson(profile, &disk) == CJsonFile::ReadStatus::Ok);
  Require(JsonAccess::Element(JsonAccess::Member(disk, "Device"), 0) == section);
  Require(p.Save());
  std::error_code ec;
  std::filesystem::remove(profile + ".bad", ec);
}

void AsProfileList(const Json::Value& document, const uint8_t* data, size_t size) {
  const ProfileList::Parsed parsed = ProfileList::Parse(document);
  Require(parsed.entries.size() <= ProfileList::kMaxProfiles);
  for (const ProfileEntry& e : parsed.entries) Require(ProfileFolders::IsSafeFileStem(e.uuid));

  const std::string folder = Scratch() + "list/";
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder, ec);
  {
    std::ofstream out(folder + ProfileList::kFileName, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  ProfileList list(folder, Scratch() + "d.Json");
  list.LoadAndRepair();
  // Whatever the list held, a usable profile is selected and the list reads back clean.
  Require(list.Count() >= 1 && list.Count() <= ProfileList::kMaxProfiles);
  Require(ProfileFolders::IsSafeFileStem(list.SelectedId()));
  ProfileList again(folder, Scratch() + "d.Json");
  Require(again.Load());
  Require(again.Entries() == list.Entries() && again.Selected() == list.Selected());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  Json::Value document;
  CJsonFile::ParseText(text, &document);
  const Json::Value& section = JsonAccess::Element(JsonAccess::Member(document, "Device"), 0);
  Keyboard(section);
  Mouse(section);
  Headset(section);
  // Also the whole document as a section, so that deeper shapes are reached.
  Keyboard(document);
  for (int type = 0; type < 4; ++type) {
    LightNameTable::FromDocument(document, type);
    LightNameTable::CustomLightNames(document, type);
  }
  FromFile(data, size);
  AsProfileList(document, data, size);
  return 0;
}
