#include "platform/terminal/terminal_charset.hpp"

#include <gtest/gtest.h>

#include <string>

#include "console/cp437.hpp"

namespace tavo {
namespace {

// The screen's characters in plain ASCII, where the terminal's character set lacks them.
TEST(PlainReplacement, GivesEachCharacterItsLook) {
  const std::pair<char32_t, char> table[] = {
      {U'═', '='},      {U'─', '-'}, {U'│', '|'},      {U'║', '|'}, {U'┌', '+'}, {U'╬', '+'},
      {U'╝', '+'},      {U'█', '#'}, {U'▌', '#'},      {U'▄', '#'}, {U'▀', '#'}, {U'░', '.'},
      {U'▒', ':'},      {U'▓', '#'}, {U'⠀', ' '},      {U'⠁', '.'}, {U'⠇', ':'}, {U'⣿', '#'},
      {U'ä', 'a'},      {U'Ö', 'O'}, {U'ü', 'u'},      {U'ß', 's'}, {U'×', 'x'}, {U'°', 'o'},
      {U'±', '+'},      {U'µ', 'u'}, {U'♥', '*'},      {U'→', '>'}, {U'A', 'A'}, {U'~', '~'},
      {U'\u00A0', ' '}, {U'€', '?'}, {U'\u0085', '?'},
  };
  for (const auto& [character, plain] : table) {
    EXPECT_EQ(plain_replacement(character), plain) << static_cast<unsigned>(character);
  }
}

TEST(PlainReplacement, IsPrintableAsciiForEveryScreenCharacter) {
  for (char32_t character : screen_characters()) {
    const char plain = plain_replacement(character);
    EXPECT_TRUE(plain >= 0x20 && plain < 0x7F) << static_cast<unsigned>(character);
  }
}

// A character set as the C library would convert into it: ISO-8859-1 (every character below 256
// is its own byte), with a set that also gives C1 bytes for some characters, as code pages do.
CharacterSet latin1(bool with_c1) {
  std::vector<std::pair<char32_t, std::string>> converted;
  for (char32_t c : screen_characters()) {
    if (c < 0x100) converted.emplace_back(c, std::string(1, static_cast<char>(c)));
  }
  if (with_c1) converted.emplace_back(U'█', std::string(1, '\x85'));
  return CharacterSet(std::move(converted));
}

// ASCII: the C library converts nothing beyond it.
CharacterSet ascii() {
  return CharacterSet(std::vector<std::pair<char32_t, std::string>>{});
}

std::string written(const CharacterSet& set, std::u32string_view text) {
  std::string out;
  for (char32_t c : text) set.append(out, c);
  return out;
}

TEST(CharacterSet, WritesWhatTheSetHasAndReplacesTheRest) {
  struct Case {
    const char* name;
    CharacterSet set;
    std::u32string text;
    std::string bytes;
  };
  const Case cases[] = {
      {"utf8", CharacterSet(), U"Grün ═█", "Gr\xC3\xBCn \xE2\x95\x90\xE2\x96\x88"},
      {"latin1", latin1(false), U"Grün ═█ 80×30",
       "Gr\xFCn =# 80\xD7"
       "30"},
      {"ascii", ascii(), U"Grün ═│█ 80×30", "Grun =|# 80x30"},
      {"no C1 byte", latin1(true), U"█▌", "##"},
      {"no control byte",
       CharacterSet(std::vector<std::pair<char32_t, std::string>>{{U'♥', "\x03"}, {U'♦', "\x7f"}}),
       U"♥♦", "**"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(written(c.set, c.text), c.bytes) << c.name;
  }
}

// Whatever the screen shows, a set without UTF-8 never gets a byte that a terminal may take as
// a control character.
TEST(CharacterSet, NeverWritesAControlByte) {
  for (const CharacterSet& set : std::vector{ascii(), latin1(true)}) {
    std::string out;
    for (int byte = 0; byte < 256; ++byte) {
      set.append(out, cp437_to_unicode(static_cast<std::uint8_t>(byte)));
    }
    for (char32_t c = 0x2580; c <= 0x28FF; ++c) set.append(out, c);
    for (char b : out) {
      const auto value = static_cast<unsigned char>(b);
      EXPECT_FALSE(value < 0x20 || value == 0x7F || (value >= 0x80 && value <= 0x9F))
          << static_cast<unsigned>(value);
    }
  }
}

}  // namespace
}  // namespace tavo
