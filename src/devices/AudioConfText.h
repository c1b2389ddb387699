#pragma once
// The value buffers of the chip's configuration library: answers are decimal
// UTF-16 text that must end inside the 1024-byte buffer; writes put a raw
// 32-bit integer or float in the first four bytes. A parse that does not take
// the whole text is a failed read.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace devices {

class AudioConfText {
 public:
  using Buffer = uint8_t*;

  // The text up to its terminator; nothing when none ends inside the buffer.
  static std::optional<std::u16string> Text(const uint8_t* buffer, size_t size);
  // "-12", "+7", "40": an optional sign and digits, within 32 bits.
  static std::optional<int32_t> Integer(const std::u16string& text);
  // "0.40", "-19.2", "3": an optional sign, digits and at most one point.
  static std::optional<double> Number(const std::u16string& text);
  // Comma-separated fields; an empty or non-numeric field is nothing.
  static std::vector<std::optional<int32_t>> Fields(const std::u16string& text);

  static void PutInteger(uint8_t* buffer, int32_t value);
  static void PutFloat(uint8_t* buffer, float value);
  // Writes text with its terminator (test fakes and the fake library answer this way).
  static void PutText(uint8_t* buffer, size_t size, const std::u16string& text);
  static std::u16string Utf16(const std::string& ascii);
  static std::string Ascii(const std::u16string& text);
};

}  // namespace devices
