/*
 * Works out, with iconv, how characters go to and come from a terminal whose locale is not UTF-8.
 * A UTF-8 locale returns at once, with `typed` left empty. Otherwise one converter turns the
 * screen characters into the set's bytes, and a second, running the other way, turns the high
 * bytes into characters. A set that iconv does not know still yields a result, with nothing
 * converted.
 */
#include "platform/terminal/terminal_locale.hpp"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/locale_charset.hpp"

namespace tavo {

namespace {

// One character through the C library's conversion; nothing where the target set lacks it.
std::optional<std::string> convert(iconv_t converter, std::string input) {
  ::iconv(converter, nullptr, nullptr, nullptr, nullptr);
  std::array<char, 16> output{};
  char* in = input.data();
  std::size_t in_left = input.size();
  char* out = output.data();
  std::size_t out_left = output.size();
  // The second call writes whatever returns a stateful set to its initial state, so that the bytes
  // stand alone wherever they are sent.
  if (::iconv(converter, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1) ||
      ::iconv(converter, nullptr, nullptr, &out, &out_left) == static_cast<std::size_t>(-1)) {
    return std::nullopt;
  }
  return std::string(output.data(), static_cast<std::size_t>(out - output.data()));
}

// Lowest byte first, to match the UTF-32LE converters: U+2500 becomes 00 25 00 00.
std::string utf32(char32_t c) {
  std::string bytes;
  for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((c >> shift) & 0xFF);
  return bytes;
}

}  // namespace

TerminalLocale terminal_locale() {
  const std::string name = locale_character_set();
  if (names_utf8(name)) return {};
  TerminalLocale locale;
  std::vector<std::pair<char32_t, std::string>> converted;
  if (const iconv_t to_set = ::iconv_open(name.c_str(), "UTF-32LE");
      to_set != reinterpret_cast<iconv_t>(-1)) {
    for (char32_t c : screen_characters()) {
      if (std::optional<std::string> bytes = convert(to_set, utf32(c))) {
        converted.emplace_back(c, std::move(*bytes));
      }
    }
    ::iconv_close(to_set);
  }
  locale.output = CharacterSet(std::move(converted));
  HighBytes typed{};
  if (const iconv_t from_set = ::iconv_open("UTF-32LE", name.c_str());
      from_set != reinterpret_cast<iconv_t>(-1)) {
    for (std::size_t i = 0; i < typed.size(); ++i) {
      const std::optional<std::string> bytes =
          convert(from_set, std::string(1, static_cast<char>(0x80 + i)));
      if (bytes && bytes->size() == 4) {
        char32_t c = 0;
        // Read from the last byte down: AC 20 00 00 gives 0x20AC.
        for (std::size_t b = 4; b-- > 0;) c = (c << 8) | static_cast<std::uint8_t>((*bytes)[b]);
        typed[i] = c;
      }
    }
    ::iconv_close(from_set);
  }
  // Set even when no converter opened, since an empty `typed` would mean UTF-8.
  locale.typed = typed;
  return locale;
}

}  // namespace tavo
