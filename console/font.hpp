// The 8×16 glyphs of code page 437 with which the graphics mode (and the window's text mode)
// paint characters. Row 0 is the top; bit 7 of a row is the leftmost pixel.
#pragma once

#include <array>
#include <cstdint>

namespace tavo {

using GlyphRows = std::array<std::uint8_t, 16>;

// The glyphs of the 256 characters in the order of their codes (generated from the font at build
// time); a table and not a call, so that painting a row of text looks each glyph up in place.
extern const std::array<GlyphRows, 256> glyph_table;

inline const GlyphRows& glyph(std::uint8_t code) {
  return glyph_table[code];
}

}  // namespace tavo
