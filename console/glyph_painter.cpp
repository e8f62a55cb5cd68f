#include "console/glyph_painter.hpp"

#include <array>
#include <bit>
#include <cstring>

#include "console/font.hpp"
#include "console/text_screen.hpp"

namespace tavo {

namespace {

// For each row of glyph bits the eight pixels as one word of bytes, 0xFF where the bit is set,
// laid out so that the leftmost pixel (bit 7) comes first in memory.
constexpr std::array<std::uint64_t, 256> row_masks = [] {
  std::array<std::uint64_t, 256> masks{};
  for (unsigned bits = 0; bits < 256; ++bits) {
    std::uint64_t mask = 0;
    for (unsigned x = 0; x < 8; ++x) {
      const unsigned byte = std::endian::native == std::endian::little ? x : 7 - x;
      if ((bits & (0x80U >> x)) != 0) mask |= std::uint64_t{0xFF} << (8 * byte);
    }
    masks[bits] = mask;
  }
  return masks;
}();

constexpr std::uint64_t every_byte(std::uint8_t value) {
  return std::uint64_t{value} * 0x0101010101010101ULL;
}

}  // namespace

static_assert(cell_width == 8, "a glyph row is painted as one 64-bit word");

void paint_glyph(std::uint8_t character, std::uint8_t foreground, std::uint8_t background,
                 std::uint8_t* top_left, std::size_t stride) {
  const GlyphRows& rows = glyph(character);
  const std::uint64_t ink = every_byte(foreground);
  const std::uint64_t paper = every_byte(background);
  for (std::size_t y = 0; y < cell_height; ++y) {
    const std::uint64_t mask = row_masks[rows[y]];
    const std::uint64_t pixels = (ink & mask) | (paper & ~mask);
    std::memcpy(top_left + y * stride, &pixels, sizeof pixels);
  }
}

void paint_glyphs(const char* characters, std::size_t count, std::uint8_t foreground,
                  std::uint8_t background, std::uint8_t* top_left, std::size_t stride) {
  // The background where the mask is clear, the foreground where it is set: two operations a
  // row.
  const std::uint64_t paper = every_byte(background);
  const std::uint64_t change = every_byte(foreground) ^ paper;
  for (std::size_t i = 0; i < count; ++i) {
    const GlyphRows& rows = glyph(static_cast<std::uint8_t>(characters[i]));
    std::uint8_t* cell = top_left + i * cell_width;
    for (std::size_t y = 0; y < cell_height; ++y) {
      const std::uint64_t pixels = paper ^ (change & row_masks[rows[y]]);
      std::memcpy(cell + y * stride, &pixels, sizeof pixels);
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
