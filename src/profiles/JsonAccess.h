#pragma once
// Type-checked access to JSON documents read from disk. jsoncpp asserts (and
// throws) when a value is used as the wrong type, so every read of outside
// data goes through these: a value of the wrong type reads as missing, and
// writers replace a container of the wrong type by an empty one.
#include <json/json.h>

#include <cstdint>
#include <optional>
#include <string>

namespace profiles {

class JsonAccess {
 public:
  // Member of an object; a shared null value when `value` is no object or lacks the key.
  static const Json::Value& Member(const Json::Value& value, const char* key);
  // Element of an array; null when `value` is no array or too short.
  static const Json::Value& Element(const Json::Value& value, size_t index);
  // Number size of an array, 0 for anything else.
  static size_t ArraySize(const Json::Value& value);

  // Integer (booleans count as 0 and 1; fractions are truncated); nullopt for
  // strings, objects, arrays, null and non-finite or out-of-range numbers.
  static std::optional<int64_t> Integer(const Json::Value& value);
  // Boolean: a boolean, or a number compared with zero; nullopt otherwise.
  static std::optional<bool> Flag(const Json::Value& value);
  // String as valid UTF-8 (invalid sequences replaced); nullopt when not a string.
  static std::optional<std::string> Text(const Json::Value& value);

  // Shorthands: missing or wrong-typed members read as 0 / false.
  static int64_t IntegerOr0(const Json::Value& object, const char* key);
  static bool FlagOrFalse(const Json::Value& object, const char* key);

  // `parent` made an object (when it is not), then its member made an object / array.
  static Json::Value& ObjectMember(Json::Value& parent, const char* key);
  static Json::Value& ArrayMember(Json::Value& parent, const char* key);
  // `array` made an array, then its element `index` (extending the array with nulls).
  static Json::Value& ArrayElement(Json::Value& array, size_t index);
  // Ensures `value` is an object.
  static Json::Value& AsObject(Json::Value& value);

  // Puts `model`'s value wherever `value` holds a value of another JSON type
  // than `model` has at the same place (members of objects by name, elements
  // of arrays by position; numbers and booleans count as one type, and a
  // number no integer getter can read counts as wrong). A null array element
  // stays (it is an unused slot); members and elements `model` lacks stay
  // as they are. Returns how many values were replaced.
  static size_t ReplaceWrongTypes(Json::Value& value, const Json::Value& model);

  // `text` with every invalid UTF-8 sequence replaced by U+FFFD.
  static std::string ValidUtf8(const std::string& text);
  static bool IsValidUtf8(const std::string& text);
};

}  // namespace profiles
