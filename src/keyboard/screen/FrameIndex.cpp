/*
 * Reads and writes the frame list through CJsonFile, converting each entry's picture path and its
 * two colour objects to and from FrameEntry. Read keeps only stored paths that ResolvePicture
 * accepts and clamps colour parts, falling back to the entry's default one part at a time. ToJson
 * writes every field back.
 */
#include "keyboard/screen/FrameIndex.h"

#include <algorithm>
#include <filesystem>

#include "profiles/CJsonFile.h"

namespace keyboard {

namespace {
int Part(const Json::Value& v, const char* key, int fallback) {
  const Json::Value& p = v[key];
  // Signed integers are clamped, so -5 gives 0 and 300 gives 255. An integer that fits only as
  // unsigned lies above that range, so it gives 255.
  if (p.isInt64()) return static_cast<int>(std::clamp<Json::Int64>(p.asInt64(), 0, 255));
  if (p.isUInt64()) return 255;
  // Doubles are clamped and then truncated, so 12.9 gives 12; strings, nulls and bools take the
  // fallback.
  if (p.isDouble()) return static_cast<int>(std::clamp(p.asDouble(), 0.0, 255.0));
  return fallback;
}
}  // namespace

std::string FrameIndex::PictureEntry(int index) { return std::string(kPictureFolder) + "\\" + std::to_string(index) + ".bmp"; }

bool FrameIndex::ResolvePicture(const std::string& folder, const std::string& stored, std::string* full) {
  std::string rel = stored;
  std::replace(rel.begin(), rel.end(), '\\', '/');
  // Backslashes become slashes first so that the checks see one separator; a colon rejects
  // drive-qualified paths.
  if (rel.empty() || rel.front() == '/' || rel.find(':') != std::string::npos || rel.find('\0') != std::string::npos)
    return false;
  const std::filesystem::path p(rel);
  // Every component is checked, so a/../../x is refused even though it starts relative.
  for (const auto& part : p)
    if (part == "..") return false;
  if (full) *full = folder + rel;
  return true;
}

uint32_t FrameIndex::ColourOf(const Json::Value& object, uint32_t fallback) {
  if (!object.isObject()) return fallback;
  const int r = Part(object, "Red", fallback >> 16 & 0xFF);
  const int g = Part(object, "Green", fallback >> 8 & 0xFF);
  const int b = Part(object, "Blue", fallback & 0xFF);
  return static_cast<uint32_t>(r << 16 | g << 8 | b);
}

Json::Value FrameIndex::ColourJson(uint32_t rgb) {
  Json::Value c(Json::objectValue);
  c["Red"] = static_cast<int>(rgb >> 16 & 0xFF);
  c["Green"] = static_cast<int>(rgb >> 8 & 0xFF);
  c["Blue"] = static_cast<int>(rgb & 0xFF);
  return c;
}

FrameIndex::ReadResult FrameIndex::Read(const std::string& path, size_t limit, std::vector<FrameEntry>* out) {
  out->clear();
  profiles::CJsonFile json;
  Json::Value doc;
  const auto status = json.ReadJson(path, &doc);
  if (status == profiles::CJsonFile::ReadStatus::Missing) return ReadResult::Missing;
  if (status != profiles::CJsonFile::ReadStatus::Ok || !doc.isObject() || !doc["Frame"].isArray()) {
    profiles::CJsonFile::KeepAside(path, false);
    return ReadResult::Bad;
  }
  for (const Json::Value& f : doc["Frame"]) {
    if (out->size() >= limit) break;
    FrameEntry e;
    if (f.isObject()) {
      // Checked against an empty folder only for its shape; the stored string is kept with its
      // backslashes.
      if (f["SaveFameDir"].isString() && ResolvePicture(std::string(), f["SaveFameDir"].asString(), nullptr))
        e.picture = f["SaveFameDir"].asString();
      e.pen = ColourOf(f["PenColor"], e.pen);
      e.background = ColourOf(f["BkGroundColor"], e.background);
    }
    out->push_back(e);
  }
  return ReadResult::Ok;
}

Json::Value FrameIndex::ToJson(const std::vector<FrameEntry>& entries) {
  Json::Value doc(Json::objectValue);
  Json::Value frames(Json::arrayValue);
  for (const FrameEntry& e : entries) {
    Json::Value f(Json::objectValue);
    f["SaveFameDir"] = e.picture;
    f["PenColor"] = ColourJson(e.pen);
    f["BkGroundColor"] = ColourJson(e.background);
    frames.append(f);
  }
  doc["Frame"] = frames;
  return doc;
}

bool FrameIndex::Write(const std::string& path, const std::vector<FrameEntry>& entries) {
  return profiles::CJsonFile().WriteJson(path, ToJson(entries)) == 0;
}

}  // namespace keyboard
