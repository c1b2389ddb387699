/*
 * Converts between the configuration library's value buffers and C++ values. Text pulls a
 * zero-terminated UTF-16 string out of a raw buffer. Integer, Number and Fields parse that text
 * strictly, and any leftover character fails the parse. The Put functions write raw values or
 * terminated text back, and Utf16 and Ascii map one code unit to one character.
 */
#include "devices/AudioConfText.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace devices {

std::optional<std::u16string> AudioConfText::Text(const uint8_t* buffer, size_t size) {
  std::u16string text;
  // Reads whole 16-bit units only: an odd last byte is never looked at, and a buffer without a
  // zero unit gives nothing.
  for (size_t i = 0; i + 1 < size; i += 2) {
    char16_t c;
    std::memcpy(&c, buffer + i, sizeof c);
    if (c == 0) return text;
    text.push_back(c);
  }
  return std::nullopt;
}

std::optional<int32_t> AudioConfText::Integer(const std::u16string& text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  if (i == text.size()) return std::nullopt;
  int64_t value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < u'0' || text[i] > u'9') return std::nullopt;
    value = value * 10 + (text[i] - u'0');
    // The bound is one above the int32 maximum so that "-2147483648" survives until negation.
    // "2147483648" also passes here and is refused after it.
    if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1) return std::nullopt;
  }
  value = negative ? -value : value;
  if (value > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int32_t>(value);
}

std::optional<double> AudioConfText::Number(const std::u16string& text) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  double value = 0, scale = 0;
  int digits = 0;
  if (text.size() - i > 40) return std::nullopt;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i];
    if (c == u'.') {
      if (scale != 0) return std::nullopt;
      scale = 1;
      continue;
    }
    if (c < u'0' || c > u'9') return std::nullopt;
    ++digits;
    if (scale != 0) {
      scale /= 10;
      // Each fractional digit is weighted by a scale that shrinks tenfold per digit: "-19.2" gives
      // 19, then 2 times 0.1, so 19.2 before the sign.
      value += (c - u'0') * scale;
    } else {
      value = value * 10 + (c - u'0');
    }
  }
  // A lone sign, a lone point or empty text has no digits and fails.
  if (digits == 0) return std::nullopt;
  return negative ? -value : value;
}

std::vector<std::optional<int32_t>> AudioConfText::Fields(const std::u16string& text) {
  std::vector<std::optional<int32_t>> fields;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(u',', start);
    // npos as the length takes the rest of the text. So "1,,x" gives 1, nothing, nothing, and
    // empty text gives one empty field.
    const std::u16string field = text.substr(start, comma == std::u16string::npos ? std::u16string::npos : comma - start);
    fields.push_back(Integer(field));
    if (comma == std::u16string::npos) break;
    start = comma + 1;
  }
  return fields;
}

void AudioConfText::PutInteger(uint8_t* buffer, int32_t value) { std::memcpy(buffer, &value, sizeof value); }

void AudioConfText::PutFloat(uint8_t* buffer, float value) { std::memcpy(buffer, &value, sizeof value); }

void AudioConfText::PutText(uint8_t* buffer, size_t size, const std::u16string& text) {
  // One unit is kept for the terminator: an 8-byte buffer holds at most three units plus the zero.
  const size_t units = std::min(text.size(), size / 2 - 1);
  std::memcpy(buffer, text.data(), units * 2);
  const char16_t zero = 0;
  std::memcpy(buffer + units * 2, &zero, 2);
}

std::u16string AudioConfText::Utf16(const std::string& ascii) { return std::u16string(ascii.begin(), ascii.end()); }

std::string AudioConfText::Ascii(const std::u16string& text) {
  std::string out;
  // Every unit above 0x7F becomes '?', so the result always has one byte per unit.
  for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

}  // namespace devices
