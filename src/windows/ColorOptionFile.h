#pragma once
// "color_option_info.config": the palette window's 20 preset colours, its 20
// collected-colour entries and which of each was selected last. Read with type
// checks: a "color" counts only as exactly eight hexadecimal digits, indexes
// only in range; a file that does not parse is kept aside as ".bad" and the
// shipped default copy takes its place.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include <json/json.h>

namespace windows {

struct CollectedSlot {
  uint32_t colour = 0xFFFFFFFF;
  std::string userData;  // "1" for a filled slot
  bool IsFilled() const;
  friend bool operator==(const CollectedSlot&, const CollectedSlot&) = default;
};

struct ColorOptions {
  static constexpr int kSlots = 20;
  bool hasInfo = false;  // the document has "coloroptioninfo"
  std::array<std::optional<uint32_t>, kSlots> presets;
  std::optional<int> presetSelected;
  std::array<std::optional<CollectedSlot>, kSlots> collected;
  bool hasCollectedSelected = false;
};

class ColorOptionFile {
 public:
  static constexpr char kFileName[] = "color_option_info.config";

  // Exactly eight hexadecimal digits (either case); false for anything else.
  static bool ParseColour(const Json::Value& v, uint32_t* argb);
  // Eight upper-case digits, most significant first.
  static std::string ColourText(uint32_t argb);
  static ColorOptions FromJson(const Json::Value& doc);

  // The user's document; when it is missing, empty or unreadable (a damaged
  // one is kept as ".bad"), the default copy, which is then written to the
  // user's folder unchanged. Null when neither gives a document.
  static Json::Value Load(const std::string& userPath, const std::string& defaultPath);
  // The document with the preset colours and selection, or the collected entries, put in.
  static void PutPresets(Json::Value& doc, const std::array<std::optional<uint32_t>, ColorOptions::kSlots>& presets,
                         int selected);
  static void PutCollected(Json::Value& doc,
                           const std::array<std::optional<CollectedSlot>, ColorOptions::kSlots>& entries, int selected);
  static bool Save(const std::string& userPath, const Json::Value& doc);
};

}  // namespace windows
