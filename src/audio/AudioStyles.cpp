/*
 * Reads and writes the music-rhythm styles kept in the audio file. FromDevice and ToDevice convert
 * between a "Device" JSON object and an AudioStyleRecord, clamping in both directions. Load, Save
 * and Reset keep m_device and m_record in step with the data file, falling back to the default
 * copy. SetPaths must come first, because all three use the two paths it stores.
 */
#include "audio/AudioStyles.h"

#include <QLoggingCategory>
#include <algorithm>
#include <filesystem>

#include "profiles/CJsonFile.h"
#include "profiles/JsonAccess.h"

Q_LOGGING_CATEGORY(lcAudioStyles, "corvane.audio.styles", QtWarningMsg)

namespace audio {

using profiles::CJsonFile;
using profiles::JsonAccess;

namespace {
const char* const kDefaultNames[AudioStyleRecord::kStyles] = {"第一组", "第二组", "第三组", "第四组"};
const char kInfo[] = "AudioLightInfo";
const char kColourKeys[3] = {'R', 'G', 'B'};

// Style and channel pick the key: style 2 with channel 1 gives "nStyleG2".
std::string ColourKey(int style, int channel) {
  return std::string("nStyle") + kColourKeys[channel] + std::to_string(style);
}
// Name keys are numbered from 1, so style 0 reads "nStyleName1".
std::string NameKey(int style) { return "nStyleName" + std::to_string(style + 1); }

// A missing or non-integer value reads as 0, and an integer is held to 0..max: -5 reads as 0, and
// 12 with max 9 reads as 9.
uint8_t Clamped(const Json::Value& v, int max) {
  const auto n = JsonAccess::Integer(v);
  return static_cast<uint8_t>(n ? std::clamp<int64_t>(*n, 0, max) : 0);
}
}  // namespace

std::string AudioStyles::DefaultName(int index) {
  return index >= 0 && index < AudioStyleRecord::kStyles ? kDefaultNames[index] : std::string();
}

AudioStyleRecord AudioStyles::FromDevice(const Json::Value& device) {
  AudioStyleRecord r;
  const Json::Value& info = JsonAccess::Member(device, kInfo);
  // Without an info object every style keeps its defaults: current 0, empty names and all levels
  // 0.
  if (!info.isObject()) return r;
  r.current = Clamped(JsonAccess::Member(info, "nAudioStyle"), AudioStyleRecord::kStyles - 1);
  for (int s = 0; s < AudioStyleRecord::kStyles; ++s) {
    // A missing or non-text name reads as empty, and DefaultName can stand in for it when shown.
    r.names[s] = JsonAccess::Text(JsonAccess::Member(info, NameKey(s).c_str())).value_or(std::string());
    for (int c = 0; c < 3; ++c)
      r.colours[s][c] = Clamped(JsonAccess::Member(info, ColourKey(s, c).c_str()), AudioStyleRecord::kMaxLevel);
  }
  return r;
}

void AudioStyles::ToDevice(const AudioStyleRecord& record, Json::Value& device) {
  Json::Value& info = JsonAccess::ObjectMember(device, kInfo);
  // Values out of range are clamped on the way out as well, so a current style of 6 is stored as 3
  // and a level of 12 as 9. Names are written as given.
  info["nAudioStyle"] = std::min<int>(record.current, AudioStyleRecord::kStyles - 1);
  for (int s = 0; s < AudioStyleRecord::kStyles; ++s) {
    info[NameKey(s)] = record.names[s];
    for (int c = 0; c < 3; ++c)
      info[ColourKey(s, c)] = std::min<int>(record.colours[s][c], AudioStyleRecord::kMaxLevel);
  }
}

void AudioStyles::SetPaths(const std::string& userFile, const std::string& defaultFile) {
  m_userFile = userFile;
  m_defaultFile = defaultFile;
}

bool AudioStyles::ReadDevice(const std::string& text, Json::Value* device) {
  Json::Value doc;
  // Empty text, text that does not parse, or a top level that is not an object is refused. An
  // object without a usable "Device" member gives an empty device and still succeeds.
  if (text.empty() || !CJsonFile::ParseText(text, &doc) || !doc.isObject()) return false;
  const Json::Value& d = JsonAccess::Member(doc, "Device");
  *device = d.isObject() ? d : Json::Value(Json::objectValue);
  return true;
}

void AudioStyles::Load() {
  CJsonFile file;
  Json::Value device;
  std::error_code ec;
  if (!m_userFile.empty() && std::filesystem::exists(m_userFile, ec)) {
    // A file of ours that does not parse is kept aside before anything replaces it.
    const Json::Value doc = file.ReadJsonKeepingBad(m_userFile);
    if (doc.isObject()) {
      const Json::Value& d = JsonAccess::Member(doc, "Device");
      device = d.isObject() ? d : Json::Value(Json::objectValue);
    } else {
      // Parsed but of another shape: kept aside as well, since the next save replaces it.
      if (!doc.isNull()) CJsonFile::KeepAside(m_userFile, false);
      // Reached both when the file did not parse (null) and when it parsed to a non-object.
      qCWarning(lcAudioStyles) << "unreadable" << m_userFile.c_str() << "kept aside; the default styles are used";
    }
  }
  // The default copy is read only when the user file was missing or held no object. If the default
  // copy fails too, the styles start from an empty device, that is, all defaults.
  if (device.isNull() && !ReadDevice(file.ReadFileText(m_defaultFile), &device)) device = Json::objectValue;
  m_device = device;
  m_record = FromDevice(m_device);
}

bool AudioStyles::Save(const AudioStyleRecord& record) {
  ToDevice(record, m_device);
  // Reading the record back from the document keeps m_record equal to what is stored, including
  // the clamped values.
  m_record = FromDevice(m_device);
  Json::Value doc(Json::objectValue);
  doc["Device"] = m_device;
  // Even when the write fails, the document and record in memory already hold the new styles.
  if (CJsonFile().WriteJson(m_userFile, doc) != 0) {
    qCWarning(lcAudioStyles) << "cannot write" << m_userFile.c_str();
    return false;
  }
  return true;
}

bool AudioStyles::Reset() {
  const std::string text = CJsonFile().ReadFileText(m_defaultFile);
  Json::Value device;
  if (!ReadDevice(text, &device)) {
    // A broken default never replaces what the user has.
    qCWarning(lcAudioStyles) << "default styles" << m_defaultFile.c_str() << "unreadable; nothing reset";
    return false;
  }
  // The default text is copied byte for byte rather than re-serialised. Memory changes only after
  // the write succeeds, so a failed write leaves both the file and the styles as they were.
  if (!CJsonFile::WriteFileAtomically(m_userFile, text)) {
    qCWarning(lcAudioStyles) << "cannot write" << m_userFile.c_str();
    return false;
  }
  m_device = device;
  m_record = FromDevice(m_device);
  return true;
}

}  // namespace audio
