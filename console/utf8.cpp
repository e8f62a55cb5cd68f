/*
 * Decodes UTF-8 incrementally: a lead byte stores its payload bits and the count of bytes still
 * due, and each continuation byte shifts in six more.
 */
#include "console/utf8.hpp"

namespace tavo {

std::optional<char32_t> Utf8Decoder::feed(std::uint8_t byte) {
  if (left_ > 0) {
    if ((byte & 0xC0U) == 0x80U) {
      // For C3 A9 the lead leaves 3, and 3 << 6 | 0x29 gives 0xE9.
      value_ = (value_ << 6) | (byte & 0x3FU);
      if (--left_ > 0) return std::nullopt;
      return value_;
    }
    left_ = 0;  // a broken character: the byte stands on its own
  }
  if (byte < 0x80U) return char32_t{byte};
  if (byte >= 0xC2U && byte <= 0xDFU) {
    left_ = 1;
    value_ = byte & 0x1FU;
  } else if (byte >= 0xE0U && byte <= 0xEFU) {
    left_ = 2;
    value_ = byte & 0x0FU;
  } else if (byte >= 0xF0U && byte <= 0xF4U) {
    left_ = 3;
    value_ = byte & 0x07U;
  }
  return std::nullopt;
}

std::vector<char32_t> decode_utf8(std::string_view text) {
  std::vector<char32_t> out;
  Utf8Decoder decoder;
  for (const char byte : text) {
    if (const std::optional<char32_t> character = decoder.feed(static_cast<std::uint8_t>(byte))) {
      out.push_back(*character);
    }
  }
  // A character still unfinished when the text ends is dropped with the local decoder.
  return out;
}

}  // namespace tavo
