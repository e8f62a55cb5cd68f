// The character set of the terminal's locale where it is not UTF-8 (LANG=C, ISO-8859-1, …): what
// is written for each character of the screen, and how typed bytes are read. Pure: what the C
// library's conversion gives for each character is handed in.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace tavo {

// A character of the screen in plain ASCII, for a character set that lacks it: lines of box
// drawing as - = | +, blocks as #, shades and braille dots by how much they cover, letters
// without their accents, other symbols by their look; '?' where nothing comes close.
char plain_replacement(char32_t character);

// The characters that TAVO can show besides ASCII: the glyphs of code page 437, the block and
// braille symbols of the pictures, and the × of the size message.
std::vector<char32_t> screen_characters();

class CharacterSet {
 public:
  // UTF-8: every character as its UTF-8 bytes.
  CharacterSet() = default;
  // Another character set: `converted` says what characters become in it (those it lacks are
  // left out). A conversion that holds a control byte (below 0x20, 0x7F, or 0x80-0x9F, which
  // terminals may take as C1 control characters) is not used; plain_replacement() stands in.
  explicit CharacterSet(std::vector<std::pair<char32_t, std::string>> converted);

  // Appends what the terminal is sent for `character`.
  void append(std::string& out, char32_t character) const;

 private:
  bool utf8_ = true;
  std::vector<std::pair<char32_t, std::string>> converted_;  // sorted by character
};

// The characters of the bytes 0x80-0xFF typed in a single-byte character set, 0 where a byte is
// none; index 0 is the byte 0x80.
using HighBytes = std::array<char32_t, 128>;

}  // namespace tavo
