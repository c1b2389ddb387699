#pragma once
// "ScreenFrame.json" in the user device folder: the frame list with the path
// of each frame's picture and its pen and background colours. Paths are only
// taken relative to the folder, without "..": a hostile list cannot make the
// program read or write elsewhere. The per-pixel array is never written
// (nothing reads it back, and it would soon pass the JSON reader's size cap).
#include <cstdint>
#include <string>
#include <vector>

#include <json/json.h>

namespace keyboard {

struct FrameEntry {
  std::string picture;  // stored path, backslashes as written; empty when unusable
  uint32_t pen = 0xFFFFFF;
  uint32_t background = 0x000000;
  friend bool operator==(const FrameEntry&, const FrameEntry&) = default;
};

class FrameIndex {
 public:
  static constexpr char kFileName[] = "ScreenFrame.json";
  static constexpr char kPictureFolder[] = "ScreenFamres";
  static constexpr char kDefaultPicture[] = "midefault.bmp";

  enum class ReadResult { Ok, Missing, Bad };

  // "ScreenFamres\<i>.bmp", as stored in the list.
  static std::string PictureEntry(int index);
  // folder + the stored path with its separators converted; false (and no
  // path) for an empty, absolute or ".."-holding path.
  static bool ResolvePicture(const std::string& folder, const std::string& stored, std::string* full);

  // At most `limit` entries of the list in `path`. An unreadable or
  // wrong-shaped document is moved aside to ".bad" (Bad); a missing file is
  // Missing. Entries that are not objects keep their place with defaults;
  // colour parts are held to 0..255.
  static ReadResult Read(const std::string& path, size_t limit, std::vector<FrameEntry>* out);
  static Json::Value ToJson(const std::vector<FrameEntry>& entries);
  static bool Write(const std::string& path, const std::vector<FrameEntry>& entries);

  static uint32_t ColourOf(const Json::Value& object, uint32_t fallback);
  static Json::Value ColourJson(uint32_t rgb);
};

}  // namespace keyboard
