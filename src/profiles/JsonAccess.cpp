/*
 * Provides read helpers that leave the value untouched and map absent or wrongly typed nodes to a
 * shared null or an empty optional. It also provides write helpers that turn any wrongly typed
 * node into an empty object or array before use. Numbers are read leniently: bools read as 0 or 1,
 * and doubles are truncated. ReplaceWrongTypes walks a value alongside a model and overwrites
 * nodes whose kind disagrees. The UTF-8 functions check or repair strings, rejecting overlong
 * forms, surrogates and code points past U+10FFFF.
 */
#include "profiles/JsonAccess.h"

#include <algorithm>
#include <cmath>

namespace profiles {

namespace {
// A shared static null is returned by reference, so Member and Element always hand back a valid
// reference, even when nothing is found.
const Json::Value& NullValue() {
  static const Json::Value null;
  return null;
}

// Length of the valid UTF-8 sequence starting at s[i], 0 when invalid.
size_t Utf8SequenceLength(const std::string& s, size_t i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  if (c < 0x80) return 1;
  size_t n = 0;
  uint32_t cp = 0;
  // Lead bytes C0, C1 and F5 and above are rejected outright, since they can only start overlong
  // or out-of-range sequences. The low bits of the lead byte begin the code point.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
    cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    cp = c & 0x07;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the string is invalid.
  if (i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    const unsigned char t = byte(i + k);
    if ((t & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (t & 0x3F);
  }
  // Overlong 3- and 4-byte forms are rejected, as are code points past U+10FFFF. Example: E0 80 80
  // decodes to 0, which is below 0x800, so it gives 0.
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF))) return 0;
  // Surrogates encoded directly are invalid, such as ED A0 80, which decodes to 0xD800.
  if (cp >= 0xD800 && cp <= 0xDFFF) return 0;
  return n;
}
}  // namespace

const Json::Value& JsonAccess::Member(const Json::Value& value, const char* key) {
  if (!value.isObject()) return NullValue();
  // find with an explicit end looks the key up without inserting it, unlike operator[].
  const Json::Value* found = value.find(key, key + std::char_traits<char>::length(key));
  return found ? *found : NullValue();
}

const Json::Value& JsonAccess::Element(const Json::Value& value, size_t index) {
  if (!value.isArray() || index >= value.size()) return NullValue();
  return value[static_cast<Json::ArrayIndex>(index)];
}

size_t JsonAccess::ArraySize(const Json::Value& value) { return value.isArray() ? value.size() : 0; }

std::optional<int64_t> JsonAccess::Integer(const Json::Value& value) {
  // Checks run in order: bool first, then int64 before uint64, so a value that fits both comes
  // back from the signed branch.
  if (value.isBool()) return value.asBool() ? 1 : 0;
  if (value.isInt64()) return value.asInt64();
  if (value.isUInt64()) return static_cast<int64_t>(value.asUInt64());
  if (value.isDouble()) {
    const double d = value.asDouble();
    // Beyond +-2^63 the conversion is undefined; such values read as missing.
    if (!std::isfinite(d) || d >= 9.2e18 || d <= -9.2e18) return std::nullopt;
    // Truncates toward zero: 2.9 gives 2, and -2.9 gives -2.
    return static_cast<int64_t>(d);
  }
  return std::nullopt;
}

std::optional<bool> JsonAccess::Flag(const Json::Value& value) {
  if (value.isBool()) return value.asBool();
  if (value.isNumeric()) {
    if (value.isDouble()) {
      const double d = value.asDouble();
      // NaN reads as missing. Any other double, infinities included, is true unless it is zero.
      if (std::isnan(d)) return std::nullopt;
      return d != 0.0;
    }
    if (value.isInt64()) return value.asInt64() != 0;
    return value.asUInt64() != 0;
  }
  return std::nullopt;
}

std::optional<std::string> JsonAccess::Text(const Json::Value& value) {
  if (!value.isString()) return std::nullopt;
  // Invalid bytes are replaced rather than the whole string being refused.
  return ValidUtf8(value.asString());
}

int64_t JsonAccess::IntegerOr0(const Json::Value& object, const char* key) {
  return Integer(Member(object, key)).value_or(0);
}

bool JsonAccess::FlagOrFalse(const Json::Value& object, const char* key) {
  return Flag(Member(object, key)).value_or(false);
}

Json::Value& JsonAccess::AsObject(Json::Value& value) {
  // Anything that is not an object, arrays and numbers included, is discarded and replaced by an
  // empty object.
  if (!value.isObject()) value = Json::Value(Json::objectValue);
  return value;
}

Json::Value& JsonAccess::ObjectMember(Json::Value& parent, const char* key) {
  // Both the parent and the member are forced to be objects, so a number stored at key is
  // replaced.
  Json::Value& member = AsObject(parent)[key];
  return AsObject(member);
}

Json::Value& JsonAccess::ArrayMember(Json::Value& parent, const char* key) {
  Json::Value& member = AsObject(parent)[key];
  if (!member.isArray()) member = Json::Value(Json::arrayValue);
  return member;
}

Json::Value& JsonAccess::ArrayElement(Json::Value& array, size_t index) {
  if (!array.isArray()) array = Json::Value(Json::arrayValue);
  // The non-const operator[] grows the array with nulls up to index.
  return array[static_cast<Json::ArrayIndex>(index)];
}

namespace {
enum class Kind { Null, Number, String, Array, Object };

Kind KindOf(const Json::Value& v) {
  switch (v.type()) {
    case Json::nullValue:
      return Kind::Null;
    case Json::stringValue:
      return Kind::String;
    case Json::arrayValue:
      return Kind::Array;
    case Json::objectValue:
      return Kind::Object;
    default:
      // Booleans count as numbers here, which matches Integer reading them as 0 or 1.
      return Kind::Number;  // int, uint, real, boolean
  }
}

// Nesting followed at most (documents of the program are a few levels deep).
constexpr int kMaxRepairDepth = 64;

size_t Replace(Json::Value& value, const Json::Value& model, bool arrayElement, int depth) {
  const Kind want = KindOf(model);
  // A null in the model accepts any type. Nodes deeper than 64 levels are left as they are.
  if (want == Kind::Null || depth > kMaxRepairDepth) return 0;
  // A null array element stays null rather than being filled from the model.
  if (arrayElement && value.isNull()) return 0;
  // For numbers the test is whether Integer can read the value, so a bool or a finite double fits.
  // Example: with model {"a":1} and value {"a":"x"}, a becomes 1 and 1 is returned.
  const bool fits = want == Kind::Number ? JsonAccess::Integer(value).has_value() : KindOf(value) == want;
  if (!fits) {
    value = model;
    return 1;
  }
  size_t replaced = 0;
  if (want == Kind::Object) {
    for (auto it = model.begin(); it != model.end(); ++it) {
      const std::string name = it.name();
      // Only keys present in both are checked. Extra keys in value, and keys found only in the
      // model, are left alone.
      if (value.isMember(name)) replaced += Replace(value[name], *it, false, depth + 1);
    }
  } else if (want == Kind::Array) {
    // Only the common leading part of the two arrays is compared.
    const Json::ArrayIndex n = std::min(value.size(), model.size());
    for (Json::ArrayIndex i = 0; i < n; ++i) replaced += Replace(value[i], model[i], true, depth + 1);
  }
  return replaced;
}
}  // namespace

size_t JsonAccess::ReplaceWrongTypes(Json::Value& value, const Json::Value& model) {
  return Replace(value, model, false, 0);
}

bool JsonAccess::IsValidUtf8(const std::string& text) {
  for (size_t i = 0; i < text.size();) {
    const size_t n = Utf8SequenceLength(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string JsonAccess::ValidUtf8(const std::string& text) {
  // Valid text is returned as it is. Otherwise each invalid byte becomes one replacement
  // character, and scanning resumes at the next byte.
  if (IsValidUtf8(text)) return text;
  std::string out;
  out.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size();) {
    const size_t n = Utf8SequenceLength(text, i);
    if (n == 0) {
      out += "\xEF\xBF\xBD";
      ++i;
    } else {
      out.append(text, i, n);
      i += n;
    }
  }
  return out;
}

}  // namespace profiles
