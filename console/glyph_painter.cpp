#include "console/glyph_painter.hpp"

#include "console/font.hpp"
#include "console/text_screen.hpp"

namespace tavo {

void paint_glyph(std::uint8_t character, std::uint8_t foreground, std::uint8_t background,
                 std::uint8_t* top_left, std::size_t stride) {
  const GlyphRows& rows = glyph(character);
  for (std::size_t y = 0; y < cell_height; ++y) {
    const unsigned bits = rows[y];
    std::uint8_t* line = top_left + y * stride;
    for (unsigned x = 0; x < cell_width; ++x) {
      line[x] = (bits & (0x80U >> x)) != 0 ? foreground : background;
    }
  }
}

bool shows_glyph(std::uint8_t character, std::uint8_t foreground, std::uint8_t background,
                 const std::uint8_t* top_left, std::size_t stride) {
  const GlyphRows& rows = glyph(character);
  for (std::size_t y = 0; y < cell_height; ++y) {
    const unsigned bits = rows[y];
    const std::uint8_t* line = top_left + y * stride;
    for (unsigned x = 0; x < cell_width; ++x) {
      const std::uint8_t expected = (bits & (0x80U >> x)) != 0 ? foreground : background;
      if ((line[x] & 15U) != (expected & 15U)) return false;
    }
  }
  return true;
}

}  // namespace tavo
