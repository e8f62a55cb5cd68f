// The 8×16 glyphs of code page 437 with which the graphics mode (and the window's text mode)
// paint characters. Row 0 is the top; bit 7 of a row is the leftmost pixel.
#pragma once

#include <array>
#include <cstdint>

namespace tavo {

using GlyphRows = std::array<std::uint8_t, 16>;

const GlyphRows& glyph(std::uint8_t code);

}  // namespace tavo
