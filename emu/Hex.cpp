/*
 * Converts bytes to lower-case hexadecimal text and back; Decode builds into a local vector and
 * replaces the caller's output only once the whole text has parsed.
 */
#include "emu/Hex.h"

namespace emu {

namespace {
// Gives 0..15 for a digit in either case and -1 for any other character, which Decode treats as
// failure.
int Digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
}  // namespace

std::string Hex::Encode(const uint8_t* data, size_t length, bool spaced) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(length * (spaced ? 3 : 2));
  for (size_t i = 0; i < length; ++i) {
    if (spaced && i != 0) out.push_back(' ');
    out.push_back(kDigits[data[i] >> 4]);
    out.push_back(kDigits[data[i] & 0x0F]);
  }
  return out;
}

bool Hex::Decode(const std::string& text, std::vector<uint8_t>& out) {
  std::vector<uint8_t> bytes;
  bytes.reserve(text.size() / 2);
  // -1 means no half-byte is pending; otherwise it holds the first digit of a pair, so a space may
  // even sit between the two digits of one byte ("a 7" gives 0xA7).
  int high = -1;
  for (char c : text) {
    if (c == ' ') continue;
    const int d = Digit(c);
    if (d < 0) return false;
    if (high < 0) {
      high = d;
    } else {
      bytes.push_back(static_cast<uint8_t>(high << 4 | d));
      high = -1;
    }
  }
  // An odd digit count leaves a half-byte pending; on this and every other failure out keeps its
  // old contents.
  if (high >= 0) return false;
  out = std::move(bytes);
  return true;
}

}  // namespace emu
