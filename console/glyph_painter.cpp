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

// The rows of two glyphs side by side: the left one's eight pixels first in memory.
using RowPair = std::uint64_t __attribute__((vector_size(16)));
static_assert(sizeof(RowPair) == 2 * cell_width);

constexpr std::uint64_t every_byte(std::uint8_t value) {
  return std::uint64_t{value} * 0x0101010101010101ULL;
}

// Whether the glyph has no pixel set, as the space has.
bool is_blank(const GlyphRows& rows) {
  std::array<std::uint64_t, 2> halves{};
  static_assert(sizeof halves == sizeof rows);
  std::memcpy(halves.data(), rows.data(), sizeof halves);
  return (halves[0] | halves[1]) == 0;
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

namespace {

// The cells of paint_glyphs; with `zero_paper` the background is colour 0 (as for all text of
// the graphics mode), and a row is the foreground where the mask is set and nothing more.
// From this many blank glyphs on, a fill of their pixel rows is quicker than the stores of pairs.
constexpr std::size_t long_blank_run = 16;

template <bool zero_paper>
void paint_run(const char* characters, std::size_t count, std::uint8_t foreground,
               std::uint8_t background, std::uint8_t* top_left, std::size_t stride) {
  // The background where the mask is clear, the foreground where it is set. Two cells side by
  // side are painted together, a row of both in one 16-byte store: the stores, not the
  // operations, are what a run of glyphs waits for.
  const std::uint64_t paper = every_byte(background);
  const std::uint64_t change = every_byte(foreground) ^ paper;
  const RowPair paper_pair = {paper, paper};
  const RowPair change_pair = {change, change};
  const auto pixels_of = [&](RowPair masks) {
    return zero_paper ? change_pair & masks : paper_pair ^ (change_pair & masks);
  };
  std::size_t i = 0;
  while (i + 2 <= count) {
    const GlyphRows& left = glyph(static_cast<std::uint8_t>(characters[i]));
    const GlyphRows& right = glyph(static_cast<std::uint8_t>(characters[i + 1]));
    std::uint8_t* row = top_left + i * cell_width;
    // Blank glyphs, a third of the pairs of the program's texts: the background only, a long
    // run of them (the blanks that clear a row) as one fill a pixel row.
    if (is_blank(left) && is_blank(right)) {
      std::size_t end = i + 2;
      while (end < count && is_blank(glyph(static_cast<std::uint8_t>(characters[end])))) ++end;
      if (end - i >= long_blank_run) {
        for (std::size_t y = 0; y < cell_height; ++y, row += stride) {
          std::memset(row, background, (end - i) * cell_width);
        }
        i = end;
        continue;
      }
      for (std::size_t y = 0; y < cell_height; ++y, row += stride) {
        std::memcpy(row, &paper_pair, sizeof paper_pair);
      }
      i += 2;
      continue;
    }
    i += 2;
    for (std::size_t y = 0; y < cell_height; ++y, row += stride) {
      const RowPair pixels = pixels_of(RowPair{row_masks[left[y]], row_masks[right[y]]});
      std::memcpy(row, &pixels, sizeof pixels);
    }
  }
  if (i < count) {
    const GlyphRows& rows = glyph(static_cast<std::uint8_t>(characters[i]));
    std::uint8_t* row = top_left + i * cell_width;
    for (std::size_t y = 0; y < cell_height; ++y, row += stride) {
      const std::uint64_t pixels = paper ^ (change & row_masks[rows[y]]);
      std::memcpy(row, &pixels, sizeof pixels);
    }
  }
}

}  // namespace

void paint_glyphs(const char* characters, std::size_t count, std::uint8_t foreground,
                  std::uint8_t background, std::uint8_t* top_left, std::size_t stride) {
  if (background == 0) {
    paint_run<true>(characters, count, foreground, background, top_left, stride);
  } else {
    paint_run<false>(characters, count, foreground, background, top_left, stride);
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
