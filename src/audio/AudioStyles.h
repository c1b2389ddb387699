#pragma once
// The music-rhythm styles and their file, "AudioFile.json": an object whose
// "Device" member holds "AudioLightInfo" (nAudioStyle, nStyleName1..4,
// nStyleR0/G0/B0..nStyleR3/G3/B3). The main window keeps the "Device" object
// as its audio document.
//
// Read with type checks: a value of the wrong type reads as its default and
// numbers are clamped (style 0..3, levels 0..9). A data file that does not
// parse is kept as "AudioFile.json.bad" and the default copy is used. Writes
// are atomic; a reset writes the default copy only when it parses.
#include <json/json.h>

#include <string>

#include "audio/AudioStyleRecord.h"

namespace audio {

class AudioStyles {
 public:
  static constexpr const char kFileName[] = "AudioFile.json";

  // The name shown for style `index` (0..3) when its own is empty.
  static std::string DefaultName(int index);
  // The record held by a "Device" object; defaults (all zero, empty names) where it says nothing usable.
  static AudioStyleRecord FromDevice(const Json::Value& device);
  // The record written into the "AudioLightInfo" of a "Device" object (other members stay).
  static void ToDevice(const AudioStyleRecord& record, Json::Value& device);

  // The data folder's file and the default copy.
  void SetPaths(const std::string& userFile, const std::string& defaultFile);
  // Reads the data file (or the default copy when it is missing or broken).
  void Load();
  const AudioStyleRecord& Record() const { return m_record; }
  const Json::Value& Document() const { return m_device; }
  // The record into the document, and the document into the data file.
  bool Save(const AudioStyleRecord& record);
  // The default copy over the data file, when the copy parses; the styles are read again.
  bool Reset();

 private:
  static bool ReadDevice(const std::string& text, Json::Value* device);

  std::string m_userFile;
  std::string m_defaultFile;
  Json::Value m_device{Json::objectValue};
  AudioStyleRecord m_record;
};

}  // namespace audio
