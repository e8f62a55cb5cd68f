#include "console/glyph_painter.hpp"

#include <array>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Calls `use(y, masks)` for the 16 rows y of two glyphs side by side; `masks` holds the row's
// masks of row_masks, the left glyph's first in memory.
template <typename Use>
void for_pair_rows(const GlyphRows& left, const GlyphRows& right, Use&& use) {
  std::size_t y = 0;
#if defined(__SSE2__)
  // The upper eight rows' bits spread over the bytes by unpacking both glyphs' rows at once, each
  // byte then tested against its pixel's bit; the lower eight from the table. The shuffles and
  // the table's loads go to different units and run side by side, where either alone for all
  // 16 rows is what the stores wait for.
  const __m128i pixel_bits =
      _mm_set_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
  __m128i l_rows;
  __m128i r_rows;
  std::memcpy(&l_rows, left.data(), sizeof l_rows);
  std::memcpy(&r_rows, right.data(), sizeof r_rows);
  const __m128i l8 = _mm_unpacklo_epi8(l_rows, l_rows);  // rows 0-7, each byte twice
  const __m128i r8 = _mm_unpacklo_epi8(r_rows, r_rows);
  const __m128i l4[2] = {_mm_unpacklo_epi16(l8, l8), _mm_unpackhi_epi16(l8, l8)};
  const __m128i r4[2] = {_mm_unpacklo_epi16(r8, r8), _mm_unpackhi_epi16(r8, r8)};
  for (std::size_t quarter = 0; quarter < 2; ++quarter) {
    const __m128i l2[2] = {_mm_unpacklo_epi32(l4[quarter], l4[quarter]),
                           _mm_unpackhi_epi32(l4[quarter], l4[quarter])};
    const __m128i r2[2] = {_mm_unpacklo_epi32(r4[quarter], r4[quarter]),
                           _mm_unpackhi_epi32(r4[quarter], r4[quarter])};
    for (std::size_t pair = 0; pair < 2; ++pair) {
      const __m128i rows[2] = {_mm_unpacklo_epi64(l2[pair], r2[pair]),
                               _mm_unpackhi_epi64(l2[pair], r2[pair])};
      for (std::size_t k = 0; k < 2; ++k, ++y) {
        const __m128i masks = _mm_cmpeq_epi8(_mm_and_si128(rows[k], pixel_bits), pixel_bits);
        use(y, std::bit_cast<RowPair>(masks));
      }
    }
  }
#endif
  for (; y < cell_height; ++y) use(y, RowPair{row_masks[left[y]], row_masks[right[y]]});
}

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

// The glyph's 16 rows as two words, rows 0-7 and rows 8-15, each row one byte of its word.
struct RowWords {
  std::uint64_t upper;
  std::uint64_t lower;
};

RowWords row_words(const GlyphRows& rows) {
  RowWords words{};
  static_assert(sizeof words == sizeof rows);
  std::memcpy(&words.upper, rows.data(), sizeof words.upper);
  std::memcpy(&words.lower, rows.data() + sizeof words.upper, sizeof words.lower);
  return words;
}

// The byte of a word not 0 that holds its first or its last set row in memory.
int first_byte(std::uint64_t word) {
  const auto zeros = static_cast<unsigned>(
      std::endian::native == std::endian::little ? std::countr_zero(word) : std::countl_zero(word));
  return static_cast<int>(zeros / 8);
}
int last_byte(std::uint64_t word) {
  const auto zeros = static_cast<unsigned>(
      std::endian::native == std::endian::little ? std::countl_zero(word) : std::countr_zero(word));
  return 7 - static_cast<int>(zeros / 8);
}

// The first and the last row that holds a set pixel of the glyph rows `words` (a glyph, or two
// glyphs OR-ed together); first > last when there is none.
struct InkRows {
  int first;
  int last;
};

InkRows ink_rows(RowWords words) {
  if (words.upper == 0 && words.lower == 0) return {1, 0};
  const int first = words.upper != 0 ? first_byte(words.upper) : 8 + first_byte(words.lower);
  const int last = words.lower != 0 ? 8 + last_byte(words.lower) : last_byte(words.upper);
  return {first, last};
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
    for_pair_rows(left, right, [&](std::size_t y, RowPair masks) {
      const RowPair pixels = pixels_of(masks);
      std::memcpy(row + y * stride, &pixels, sizeof pixels);
    });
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

bool paint_glyphs_on_blank(const char* characters, std::size_t count, std::uint8_t foreground,
                           std::uint8_t* top_left, std::size_t stride) {
  // On colour 0 a row of pixels is the foreground where the mask is set: the rows above the
  // first and below the last set pixel are colour 0 already and are left as they are.
  const std::uint64_t ink = every_byte(foreground);
  const RowPair ink_pair = {ink, ink};
  bool blank = true;
  std::size_t i = 0;
  for (; i + 2 <= count; i += 2) {
    const GlyphRows& left = glyph(static_cast<std::uint8_t>(characters[i]));
    const GlyphRows& right = glyph(static_cast<std::uint8_t>(characters[i + 1]));
    const RowWords l = row_words(left);
    const RowWords r = row_words(right);
    const InkRows rows = ink_rows({l.upper | r.upper, l.lower | r.lower});
    if (rows.first > rows.last) continue;
    blank = false;
    std::uint8_t* row = top_left + i * cell_width;
    const auto first = static_cast<std::size_t>(rows.first);
    const auto last = static_cast<std::size_t>(rows.last);
    for_pair_rows(left, right, [&](std::size_t y, RowPair masks) {
      if (y < first || y > last) return;
      const RowPair pixels = ink_pair & masks;
      std::memcpy(row + y * stride, &pixels, sizeof pixels);
    });
  }
  if (i < count) {
    const GlyphRows& rows = glyph(static_cast<std::uint8_t>(characters[i]));
    const InkRows inked = ink_rows(row_words(rows));
    if (inked.first <= inked.last) blank = false;
    std::uint8_t* row = top_left + i * cell_width + static_cast<std::size_t>(inked.first) * stride;
    for (auto y = static_cast<std::size_t>(inked.first); y <= static_cast<std::size_t>(inked.last);
         ++y, row += stride) {
      const std::uint64_t pixels = ink & row_masks[rows[y]];
      std::memcpy(row, &pixels, sizeof pixels);
    }
  }
  return blank || foreground == 0;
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
