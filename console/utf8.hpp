// Reading UTF-8, as the front ends receive typed text: byte by byte from a terminal, or a whole
// text at once from a window system.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tavo {

class Utf8Decoder {
 public:
  // Takes one byte and returns the character that it completes (an ASCII byte is one on its
  // own). A byte that cannot go on the character begun before drops that character and is
  // taken as the start of a new one; bytes that can start no character (a stray continuation
  // byte, an overlong or out-of-range lead) give nothing.
  std::optional<char32_t> feed(std::uint8_t byte);
  // Whether a character has begun and waits for more bytes.
  bool pending() const { return left_ > 0; }

 private:
  int left_ = 0;
  char32_t value_ = 0;
};

// The characters of a text; malformed parts are skipped.
std::vector<char32_t> decode_utf8(std::string_view text);

}  // namespace tavo
