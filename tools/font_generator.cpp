// Build-time tool: turns the code page 437 glyphs of GNU Unifont's unifont.hex into the C++
// source of the 8×16 font.
//
//   tavo_font_generator <unifont.hex> <font_glyphs.cpp>
//
// Each of the 256 bytes is looked up by the Unicode character that shows its glyph
// (cp437_to_unicode). Only glyphs 8 pixels wide (32 hex digits) will do; a character that is
// missing or only 16 pixels wide stops the build with its name.

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>

#include "console/cp437.hpp"

namespace {

std::string hex(unsigned value, int digits) {
  std::string out(static_cast<std::size_t>(digits), '0');
  for (int i = digits - 1; i >= 0; --i) {
    out[static_cast<std::size_t>(i)] = "0123456789ABCDEF"[value & 15];
    value >>= 4;
  }
  return out;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool all_hex(const std::string& digits) {
  for (char c : digits) {
    if (hex_value(c) < 0) return false;
  }
  return true;
}

std::string character_name(std::uint8_t byte, char32_t code_point) {
  return "code page 437 byte 0x" + hex(byte, 2) + " (U+" +
         hex(static_cast<unsigned>(code_point), 4) + ")";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: tavo_font_generator <unifont.hex> <font_glyphs.cpp>\n";
    return 2;
  }
  std::ifstream input(argv[1]);
  if (!input) {
    std::cerr << "tavo_font_generator: cannot read " << argv[1] << '\n';
    return 1;
  }

  // The glyph bitmaps of the characters that code page 437 needs, as hex digits.
  std::map<char32_t, std::string> wanted;
  for (int byte = 0; byte < 256; ++byte) {
    wanted[tavo::cp437_to_unicode(static_cast<std::uint8_t>(byte))] = {};
  }
  std::string line;
  while (std::getline(input, line)) {
    const auto colon = line.find(':');
    if (colon == std::string::npos || colon == 0) continue;
    const std::string code = line.substr(0, colon);
    if (!all_hex(code)) continue;
    const auto code_point = static_cast<char32_t>(std::stoul(code, nullptr, 16));
    const auto found = wanted.find(code_point);
    if (found == wanted.end()) continue;
    std::string digits = line.substr(colon + 1);
    while (!digits.empty() && (digits.back() == '\r' || digits.back() == ' ')) digits.pop_back();
    found->second = digits;
  }

  std::ostringstream out;
  out << "// Generated at build time from GNU Unifont by tavo_font_generator; do not edit.\n"
         "#include \"console/font.hpp\"\n\n"
         "namespace tavo {\n\n"
         "const std::array<GlyphRows, 256> glyph_table = {{\n";
  int failures = 0;
  for (int byte = 0; byte < 256; ++byte) {
    const auto b = static_cast<std::uint8_t>(byte);
    const char32_t code_point = tavo::cp437_to_unicode(b);
    const std::string& digits = wanted[code_point];
    if (digits.empty()) {
      std::cerr << "tavo_font_generator: " << argv[1] << " has no glyph for "
                << character_name(b, code_point) << '\n';
      ++failures;
      continue;
    }
    if (digits.size() == 64) {
      std::cerr << "tavo_font_generator: the glyph for " << character_name(b, code_point)
                << " is 16 pixels wide; an 8-pixel glyph is needed\n";
      ++failures;
      continue;
    }
    if (digits.size() != 32 || !all_hex(digits)) {
      std::cerr << "tavo_font_generator: the glyph for " << character_name(b, code_point)
                << " is not 32 hex digits\n";
      ++failures;
      continue;
    }
    out << "    {";
    for (std::size_t row = 0; row < 16; ++row) {
      out << (row == 0 ? "" : ", ") << "0x" << digits.substr(2 * row, 2);
    }
    out << "},  // 0x" << hex(b, 2) << " U+" << hex(static_cast<unsigned>(code_point), 4) << '\n';
  }
  if (failures != 0) {
    std::remove(argv[2]);  // no stale font from an earlier run either
    return 1;
  }
  out << "}};\n\n"
         "}  // namespace tavo\n";

  // Written only when complete, so that a failed run leaves no half a font behind.
  std::ofstream output(argv[2]);
  output << out.str();
  if (!output) {
    std::cerr << "tavo_font_generator: cannot write " << argv[2] << '\n';
    return 1;
  }
  return 0;
}
