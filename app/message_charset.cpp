/*
 * Converts the program's UTF-8 lines to the character set of the locale, one character at a time,
 * so that a character the set lacks costs only itself and not the line. in_locale_character_set
 * supplies the iconv conversion, and in_character_set applies it and falls back on plain letters.
 */
#include "app/message_charset.hpp"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <utility>

#include "console/locale_charset.hpp"
#include "console/utf8.hpp"

namespace tavo {
namespace {

constexpr std::pair<char32_t, std::string_view> german_without_umlauts[] = {
    {U'ä', "ae"}, {U'ö', "oe"}, {U'ü', "ue"}, {U'Ä', "Ae"}, {U'Ö', "Oe"},
    {U'Ü', "Ue"}, {U'ß', "ss"}, {U'×', "x"},  {U'–', "-"},
};

}  // namespace

// ASCII never reaches `convert`, so even a conversion that always fails leaves a readable line:
// "für" becomes "fuer".
std::string in_character_set(std::string_view utf8, const CharacterConversion& convert) {
  std::string out;
  for (const char32_t c : decode_utf8(utf8)) {
    if (c < 0x80) {
      out += static_cast<char>(c);
      continue;
    }
    if (std::optional<std::string> bytes = convert(c)) {
      out += *bytes;
      continue;
    }
    std::string_view stand_in = "?";
    for (const auto& [letter, plain] : german_without_umlauts) {
      if (letter == c) stand_in = plain;
    }
    out += stand_in;
  }
  return out;
}

std::string in_locale_character_set(std::string_view utf8) {
  const std::string name = locale_character_set();
  if (names_utf8(name)) return std::string(utf8);
  const iconv_t to_set = ::iconv_open(name.c_str(), "UTF-32LE");
  const CharacterConversion convert = [to_set](char32_t c) -> std::optional<std::string> {
    if (to_set == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::array<char, 4> in_bytes{};
    for (std::size_t i = 0; i < in_bytes.size(); ++i) {
      // Lowest byte first, as UTF-32LE demands: ä (U+00E4) becomes E4 00 00 00.
      in_bytes[i] = static_cast<char>((c >> (8 * i)) & 0xFF);
    }
    std::array<char, 16> out_bytes{};
    char* in = in_bytes.data();
    std::size_t in_left = in_bytes.size();
    char* out = out_bytes.data();
    std::size_t out_left = out_bytes.size();
    ::iconv(to_set, nullptr, nullptr, nullptr, nullptr);
    // The second call writes out what a set with shift states still holds back; the reset before
    // it keeps one character's state from reaching the next.
    if (::iconv(to_set, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1) ||
        ::iconv(to_set, nullptr, nullptr, &out, &out_left) == static_cast<std::size_t>(-1)) {
      return std::nullopt;
    }
    return std::string(out_bytes.data(), static_cast<std::size_t>(out - out_bytes.data()));
  };
  std::string converted = in_character_set(utf8, convert);
  // `convert` uses this descriptor, so it is closed only after the whole text is converted.
  if (to_set != reinterpret_cast<iconv_t>(-1)) ::iconv_close(to_set);
  return converted;
}

}  // namespace tavo
