/*
 * Turns Unicode characters into the bytes a terminal can show. Under UTF-8 a character is simply
 * encoded; otherwise ASCII goes out as it is, then a sorted table of converted characters is
 * searched, and what that lacks becomes one ASCII character chosen by look. The list of characters
 * beyond ASCII that the screens draw on is built here too, from code page 437, the block elements
 * and the braille patterns.
 */
#include "platform/terminal/terminal_charset.hpp"

#include <algorithm>
#include <bit>
#include <cstdint>

#include "console/cp437.hpp"

namespace tavo {

namespace {

// Letters and symbols of code page 437 (and the size message's ×) in ASCII, by look.
constexpr std::pair<char32_t, char> plain_letters[] = {
    {U'☺', 'o'},      {U'☻', 'o'}, {U'♥', '*'}, {U'♦', '*'}, {U'♣', '*'}, {U'♠', '*'}, {U'•', '*'},
    {U'◘', '#'},      {U'○', 'o'}, {U'◙', '#'}, {U'♂', '*'}, {U'♀', '*'}, {U'♪', '*'}, {U'♫', '*'},
    {U'☼', '*'},      {U'►', '>'}, {U'◄', '<'}, {U'↕', '|'}, {U'‼', '!'}, {U'¶', 'P'}, {U'§', 'S'},
    {U'▬', '-'},      {U'↨', '|'}, {U'↑', '^'}, {U'↓', 'v'}, {U'→', '>'}, {U'←', '<'}, {U'∟', 'L'},
    {U'↔', '-'},      {U'▲', '^'}, {U'▼', 'v'}, {U'⌂', '^'}, {U'Ç', 'C'}, {U'ü', 'u'}, {U'é', 'e'},
    {U'â', 'a'},      {U'ä', 'a'}, {U'à', 'a'}, {U'å', 'a'}, {U'ç', 'c'}, {U'ê', 'e'}, {U'ë', 'e'},
    {U'è', 'e'},      {U'ï', 'i'}, {U'î', 'i'}, {U'ì', 'i'}, {U'Ä', 'A'}, {U'Å', 'A'}, {U'É', 'E'},
    {U'æ', 'a'},      {U'Æ', 'A'}, {U'ô', 'o'}, {U'ö', 'o'}, {U'ò', 'o'}, {U'û', 'u'}, {U'ù', 'u'},
    {U'ÿ', 'y'},      {U'Ö', 'O'}, {U'Ü', 'U'}, {U'¢', 'c'}, {U'£', 'L'}, {U'¥', 'Y'}, {U'₧', 'P'},
    {U'ƒ', 'f'},      {U'á', 'a'}, {U'í', 'i'}, {U'ó', 'o'}, {U'ú', 'u'}, {U'ñ', 'n'}, {U'Ñ', 'N'},
    {U'ª', 'a'},      {U'º', 'o'}, {U'¿', '?'}, {U'⌐', '-'}, {U'¬', '-'}, {U'½', '/'}, {U'¼', '/'},
    {U'¡', '!'},      {U'«', '<'}, {U'»', '>'}, {U'α', 'a'}, {U'ß', 's'}, {U'Γ', 'G'}, {U'π', 'p'},
    {U'Σ', 'S'},      {U'σ', 's'}, {U'µ', 'u'}, {U'τ', 't'}, {U'Φ', 'F'}, {U'Θ', 'O'}, {U'Ω', 'O'},
    {U'δ', 'd'},      {U'∞', '8'}, {U'φ', 'f'}, {U'ε', 'e'}, {U'∩', 'n'}, {U'≡', '='}, {U'±', '+'},
    {U'≥', '>'},      {U'≤', '<'}, {U'⌠', '('}, {U'⌡', ')'}, {U'÷', '/'}, {U'≈', '~'}, {U'°', 'o'},
    {U'∙', '.'},      {U'·', '.'}, {U'√', 'v'}, {U'ⁿ', 'n'}, {U'²', '2'}, {U'■', '#'}, {U'×', 'x'},
    {U'\u00A0', ' '},
};

// A line of box drawing (U+2500-U+257F): - and = where it only runs across, | where it only
// runs down, + where lines meet or turn.
char box_drawing(char32_t c) {
  switch (c) {
    case U'═':
      return '=';
    case U'─':
    case U'━':
    case U'┄':
    case U'┅':
    case U'┈':
    case U'┉':
    case U'╌':
    case U'╍':
    case U'╴':
    case U'╶':
    case U'╸':
    case U'╺':
    case U'╼':
    case U'╾':
      return '-';
    case U'│':
    case U'┃':
    case U'║':
    case U'┆':
    case U'┇':
    case U'┊':
    case U'┋':
    case U'╎':
    case U'╏':
    case U'╵':
    case U'╷':
    case U'╹':
    case U'╻':
    case U'╽':
    case U'╿':
      return '|';
    case U'╱':
      return '/';
    case U'╲':
      return '\\';
    case U'╳':
      return 'X';
    // Corners, tees and crossings end here, and so does whatever else of the range has no case
    // above.
    default:
      return '+';
  }
}

// Covers the C0 codes, DEL and the C1 range 0x80-0x9F. A terminal using an 8-bit set may act on a
// C1 byte instead of drawing it: 0x9B, for one, starts a control sequence.
bool control_byte(char byte) {
  const auto value = static_cast<std::uint8_t>(byte);
  return value < 0x20 || value == 0x7F || (value >= 0x80 && value <= 0x9F);
}

}  // namespace

// Gives exactly one printable ASCII character for every input, so a replacement keeps to one
// column; control codes and unknown characters end as a question mark.
char plain_replacement(char32_t c) {
  if (c >= 0x20 && c < 0x7F) return static_cast<char>(c);
  if (c >= 0x2500 && c <= 0x257F) return box_drawing(c);
  // These two shades lie inside the block range tested below, so they must come first or they
  // would turn into # as ▓ does.
  if (c == U'░') return '.';
  if (c == U'▒') return ':';
  // Blocks, the quadrants and the sextants of the pictures: the cell is mostly drawn.
  if ((c >= 0x2580 && c <= 0x259F) || (c >= 0x1FB00 && c <= 0x1FB3B)) return '#';
  if (c >= 0x2800 && c <= 0x28FF) {
    // The low eight bits of a braille code point are its dots, so their count is the cell's
    // density: U+2847 has 0x47, four bits set, and becomes a colon.
    const int dots = std::popcount(static_cast<unsigned>(c - 0x2800));
    return dots == 0 ? ' ' : dots <= 2 ? '.' : dots <= 5 ? ':' : '#';
  }
  for (const auto& [letter, plain] : plain_letters) {
    if (letter == c) return plain;
  }
  return '?';
}

std::vector<char32_t> screen_characters() {
  std::vector<char32_t> characters;
  for (int byte = 0; byte < 256; ++byte) {
    const char32_t c = cp437_to_unicode(static_cast<std::uint8_t>(byte));
    // ASCII is left out because append() writes it without a lookup.
    if (c >= 0x80) characters.push_back(c);
  }
  for (char32_t c = 0x2580; c <= 0x259F; ++c) characters.push_back(c);
  for (char32_t c = 0x2800; c <= 0x28FF; ++c) characters.push_back(c);
  characters.push_back(U'×');
  // Code page 437 already holds some of the block elements added above, and unique() drops only
  // neighbouring duplicates, hence the sort before it.
  std::sort(characters.begin(), characters.end());
  characters.erase(std::unique(characters.begin(), characters.end()), characters.end());
  return characters;
}

CharacterSet::CharacterSet(std::vector<std::pair<char32_t, std::string>> converted) : utf8_(false) {
  // An entry dropped here is not lost: append() finds nothing for it and falls back to
  // plain_replacement().
  std::erase_if(converted, [](const auto& entry) {
    return entry.second.empty() || std::ranges::any_of(entry.second, control_byte);
  });
  // append() searches by halves, which needs this order by character.
  std::sort(converted.begin(), converted.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  converted_ = std::move(converted);
}

void CharacterSet::append(std::string& out, char32_t character) const {
  if (utf8_) {
    append_utf8(out, character);
    return;
  }
  if (character >= 0x20 && character < 0x7F) {
    out += static_cast<char>(character);
    return;
  }
  const auto found =
      std::lower_bound(converted_.begin(), converted_.end(), character,
                       [](const auto& entry, char32_t c) { return entry.first < c; });
  // lower_bound() gives the first entry not below the character, which may be a later one or the
  // end, so both are ruled out before its bytes are used.
  if (found != converted_.end() && found->first == character) {
    out += found->second;
  } else {
    out += plain_replacement(character);
  }
}

}  // namespace tavo
