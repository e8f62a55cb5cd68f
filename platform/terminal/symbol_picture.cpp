#include "platform/terminal/symbol_picture.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>

#include "console/cp437.hpp"
#include "console/font.hpp"

namespace tavo {

namespace {

// The quadrant blocks by the quadrants they fill: bit 0 top left, 1 top right, 2 bottom left,
// 3 bottom right.
constexpr std::array<char32_t, 16> quadrant_glyphs = {
    U' ',      U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C', U'\u259E', U'\u259B',
    U'\u2597', U'\u259A', U'\u2590', U'\u259C', U'\u2584', U'\u2599', U'\u259F', U'\u2588'};

// The bit of the braille dot in column 0-1, row 0-3 of its cell.
constexpr std::array<std::array<std::uint8_t, 4>, 2> braille_bits = {
    {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}}};

// Sixteen pixels as one vector of bytes, compared, counted and masked all at once.
using SixteenPixels = std::uint8_t __attribute__((vector_size(16)));

// Two pixel rows of a text cell (which is also a cell of the 80×30 symbols) side by side, a
// byte a pixel, the upper row's eight pixels first: each pixel's colour number (its low four
// bits only). A cell's 16 rows are 8 such pairs.
using RowPair = SixteenPixels;
using CellRows = std::array<RowPair, cell_height / 2>;
// The same two rows as two words, to put a pair together from its rows.
using WordPair = std::uint64_t __attribute__((vector_size(16)));
static_assert(sizeof(RowPair) == 2 * cell_width, "a pixel row of a cell is eight bytes");

// A row pair as two words, byte k of each pixel k from the left whatever the machine's byte
// order.
std::array<std::uint64_t, 2> words_of(RowPair pair) {
  std::array<std::uint64_t, 2> words{};
  std::memcpy(words.data(), &pair, sizeof words);
  if constexpr (std::endian::native == std::endian::big) {
    for (std::uint64_t& word : words) word = __builtin_bswap64(word);
  }
  return words;
}

bool nothing_in(RowPair pair) {
  const std::array<std::uint64_t, 2> words = words_of(pair);
  return (words[0] | words[1]) == 0;
}

// 0xFF in each byte where the pair's pixel has the colour (is drawn), 0 elsewhere.
RowPair where_colour(RowPair pair, std::uint8_t colour) {
  return reinterpret_cast<RowPair>(pair == colour);
}
RowPair where_drawn(RowPair pair) {
  return reinterpret_cast<RowPair>(pair != 0);
}

// The bytes of a word (each small enough that their sum stays below 256) summed into the top
// byte of a product.
int sum_of_bytes(std::uint64_t bytes) {
  return static_cast<int>(((bytes * 0x0101010101010101ULL) >> 56) & 0xFFU);
}

// The four bytes of one half of a word: 0 the low half (pixel columns 0-3 of a cell's row, the
// left dot column), 1 the high half.
std::uint64_t half_of(std::uint64_t bytes, std::size_t half) {
  return half == 0 ? bytes & 0xFFFFFFFFULL : bytes >> 32;
}

CellRows cell_rows(const GraphicsSurface& surface, int x0, int y0) {
  const std::uint8_t* pixels =
      &surface.pixels[static_cast<std::size_t>(y0) * surface_width + static_cast<std::size_t>(x0)];
  // Each row loaded as a word and the two put together in registers (a vector loaded from
  // two stores of half its size would wait for them).
  CellRows rows;
  for (std::size_t pair = 0; pair < rows.size(); ++pair) {
    std::uint64_t upper = 0;
    std::uint64_t lower = 0;
    std::memcpy(&upper, pixels + 2 * pair * surface_width, sizeof upper);
    std::memcpy(&lower, pixels + (2 * pair + 1) * surface_width, sizeof lower);
    rows[pair] = reinterpret_cast<RowPair>(WordPair{upper, lower}) & 15;
  }
  return rows;
}

// The glyph's pixels in two of its rows as a row pair: 0xFF where the glyph is drawn.
RowPair glyph_pixels(const GlyphRows& rows, std::size_t pair) {
  // Each byte holds its row's bits, and keeps only the bit of its own pixel (bit 7 the
  // leftmost).
  constexpr std::uint64_t every_byte = 0x0101010101010101ULL;
  const RowPair bits = reinterpret_cast<RowPair>(
      WordPair{rows[2 * pair] * every_byte, rows[2 * pair + 1] * every_byte});
  const RowPair pixel_bits = {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01,
                              0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01};
  return reinterpret_cast<RowPair>((bits & pixel_bits) != 0);
}

// Whether the text cell shows its recorded character: its glyph in the character's colour on
// colour 0, where lines of other colours may cross it (covering pixels of the glyph or of its
// paper), as long as a quarter of the glyph's own pixels still show in its colour. A blank shows
// only where nothing at all is drawn.
bool shows_its_character(const Cell& cell, const CellRows& pixels) {
  const GlyphRows& rows = glyph(cell.character);
  std::array<std::uint64_t, 2> glyph_words{};
  static_assert(sizeof glyph_words == sizeof rows);
  std::memcpy(glyph_words.data(), rows.data(), sizeof glyph_words);
  if ((glyph_words[0] | glyph_words[1]) == 0) {
    RowPair any{};
    for (const RowPair pair : pixels) any |= pair;
    return nothing_in(any);
  }
  const auto foreground = static_cast<std::uint8_t>(cell.foreground & 15U);
  // The glyph exactly as painted.
  RowPair differs{};
  for (std::size_t pair = 0; pair < pixels.size(); ++pair) {
    differs |= pixels[pair] ^ (glyph_pixels(rows, pair) & foreground);
  }
  if (nothing_in(differs)) return true;
  if (foreground == 0) return false;  // black text
  // A pixel of the glyph missing (another character, or none), or the character's colour beside
  // its glyph (a drawing of that colour). The glyph's pixels, and those of them in its colour,
  // counted in each byte (0-8).
  RowPair wrong{};
  RowPair ink{};
  RowPair ink_shown{};
  for (std::size_t pair = 0; pair < pixels.size(); ++pair) {
    const RowPair glyph_pair = glyph_pixels(rows, pair);
    const RowPair in_colour = where_colour(pixels[pair], foreground);
    wrong |= (glyph_pair & ~where_drawn(pixels[pair])) | (in_colour & ~glyph_pair);
    ink -= glyph_pair;
    ink_shown -= glyph_pair & in_colour;
  }
  if (!nothing_in(wrong)) return false;
  const std::array<std::uint64_t, 2> ink_words = words_of(ink);
  const std::array<std::uint64_t, 2> shown_words = words_of(ink_shown);
  return sum_of_bytes(shown_words[0] + shown_words[1]) * 4 >=
         sum_of_bytes(ink_words[0] + ink_words[1]);
}

}  // namespace

SymbolLayout symbol_layout(const TerminalSize& size) {
  if (size.columns >= screen_columns && size.rows >= graphics_rows) {
    return {screen_columns, graphics_rows};
  }
  // Shrunk to fit, keeping the picture's shape on cells twice as high as wide (or as the
  // terminal says its cells are).
  double cell_aspect = 0.5;
  if (size.pixel_width > 0 && size.pixel_height > 0 && size.columns > 0 && size.rows > 0) {
    cell_aspect = (static_cast<double>(size.pixel_width) / size.columns) /
                  (static_cast<double>(size.pixel_height) / size.rows);
  }
  const double cells_wide_per_high =
      (static_cast<double>(surface_width) / surface_height) / cell_aspect;
  int rows = std::min(size.rows, static_cast<int>(size.columns / cells_wide_per_high));
  rows = std::clamp(rows, 1, graphics_rows);
  const int columns = std::clamp(static_cast<int>(rows * cells_wide_per_high + 0.5), 1,
                                 std::clamp(size.columns, 1, screen_columns));
  return {columns, rows};
}

TerminalColour terminal_colour_for(Rgb colour, bool rgb_colours) {
  if (rgb_colours) return TerminalColour::from_rgb(colour);
  int best = 0;
  int best_distance = std::numeric_limits<int>::max();
  for (int n = 0; n < 16; ++n) {
    const Rgb candidate = text_colour_rgb(n);
    const int dr = colour.red - candidate.red;
    const int dg = colour.green - candidate.green;
    const int db = colour.blue - candidate.blue;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < best_distance) {
      best = n;
      best_distance = distance;
    }
  }
  return TerminalColour::indexed(terminal_colour_index(best));
}

namespace {

// Whether half of the pixel row `y` or more has the colour: the row read sixteen pixels a load,
// in blocks of 64, until either half is found or too few pixels are left to make it.
bool covers_half_of_row(const GraphicsSurface& surface, int y, std::uint8_t colour) {
  constexpr int half = surface_width / 2;
  constexpr std::size_t block = 64;
  static_assert(surface_width % block == 0);
  const std::uint8_t* row = &surface.pixels[static_cast<std::size_t>(y) * surface_width];
  int count = 0;
  for (std::size_t x = 0; x < surface_width; x += block) {
    // A byte of each comparison is 0xFF (minus one) where the pixel has the colour: subtracted,
    // it counts that pixel in its lane.
    SixteenPixels counts{};
    for (std::size_t i = 0; i < block; i += sizeof(SixteenPixels)) {
      SixteenPixels pixels;
      std::memcpy(&pixels, row + x + i, sizeof pixels);
      counts -= reinterpret_cast<SixteenPixels>((pixels & 15) == colour);
    }
    std::array<std::uint64_t, 2> halves{};
    std::memcpy(halves.data(), &counts, sizeof halves);
    // The sixteen lanes (at most four each) summed.
    count += sum_of_bytes(halves[0] + halves[1]);
    if (count >= half) return true;
    if (count + static_cast<int>(surface_width - x - block) < half) return false;
  }
  return false;
}

}  // namespace

int grid_colour(const GraphicsSurface& surface) {
  // For each colour, the pixel rows in which it is a line across the picture: half of the row
  // or more, and less than half of the rows above and below (a filled box is no line). A row's
  // candidate is the colour found most at ten points spread over it, which a line across half
  // of the row cannot miss.
  constexpr int probe_step = surface_width / 10;
  const auto covers_half = [&](int y, std::uint8_t colour) {
    return y >= 0 && y < surface_height && covers_half_of_row(surface, y, colour);
  };
  std::array<int, 16> line_rows{};
  for (int y = 0; y < surface_height; ++y) {
    ColourCounts probes{};
    for (int x = probe_step / 2; x < surface_width; x += probe_step)
      ++probes[surface.at(x, y) & 15];
    const std::size_t candidate = most_drawn(probes);
    if (candidate == 0) continue;
    const auto colour = static_cast<std::uint8_t>(candidate);
    if (covers_half(y, colour) && !covers_half(y - 1, colour) && !covers_half(y + 1, colour)) {
      ++line_rows[candidate];
    }
  }
  int best = no_grid;
  for (int c = 1; c < 16; ++c) {
    const int lines = line_rows[static_cast<std::size_t>(c)];
    if (lines >= min_grid_lines &&
        (best == no_grid || lines > line_rows[static_cast<std::size_t>(best)])) {
      best = c;
    }
  }
  return best;
}

TerminalColours terminal_colours_for(const std::array<std::uint8_t, 16>& palette,
                                     bool rgb_colours) {
  const PaletteRgb rgb = palette_rgb(palette);
  TerminalColours colours{};
  for (std::size_t c = 0; c < colours.size(); ++c) {
    colours[c] = terminal_colour_for(rgb[c], rgb_colours);
  }
  return colours;
}

namespace {

// The colours of one dot part of a cell: which colours are there (bit c for colour c), how many
// pixels of each of those, and all its pixels.
struct PartColours {
  ColourCounts counts;  // only those of the colours present are set
  unsigned present = 0;
  int total = 0;
  int count(std::size_t colour) const { return (present >> colour) & 1U ? counts[colour] : 0; }
};
// The 2×4 dot parts of a cell, by dot column and dot row.
using DotParts = std::array<std::array<PartColours, 4>, 2>;

// The colours of the pixels from (left, top) up to (right, bottom), not including them. A part
// four pixels wide (that of a cell of the 80×30 symbols) with nothing drawn is seen at once,
// four pixels a load. Otherwise the colours there are found first, then the pixels of each but
// the last counted in a pass of their own (a count kept in a register, where one table of 16
// counts, a pixel at a time, would wait for each store before the next increment); the last
// colour has the pixels left over.
void count_part(const GraphicsSurface& surface, int left, int top, int right, int bottom,
                PartColours& part) {
  if (right <= left || bottom <= top) return;
  const auto row_of = [&](int y) {
    return &surface.pixels[static_cast<std::size_t>(y) * surface_width];
  };
  part.total = (right - left) * (bottom - top);
  if (right - left == 4) {
    std::uint32_t any = 0;
    for (int y = top; y < bottom; ++y) {
      std::uint32_t four = 0;
      std::memcpy(&four, row_of(y) + left, sizeof four);
      any |= four;
    }
    if ((any & 0x0F0F0F0FU) == 0) {
      part.present = 1;
      part.counts[0] = part.total;
      return;
    }
  }
  unsigned present = 0;
  for (int y = top; y < bottom; ++y) {
    const std::uint8_t* row = row_of(y);
    for (int x = left; x < right; ++x) present |= 1U << (row[x] & 15U);
  }
  part.present = present;
  int left_over = part.total;
  for (unsigned colours = present; colours != 0; colours &= colours - 1) {
    const auto colour = static_cast<unsigned>(std::countr_zero(colours));
    if ((colours & (colours - 1)) == 0) {
      part.counts[colour] = left_over;
      break;
    }
    int count = 0;
    for (int y = top; y < bottom; ++y) {
      const std::uint8_t* row = row_of(y);
      for (int x = left; x < right; ++x) count += (row[x] & 15U) == colour ? 1 : 0;
    }
    part.counts[colour] = count;
    left_over -= count;
  }
}

// The dot parts of a cell of the 80×30 symbols (each part 4×4 pixels), counted in one pass over
// its 16 rows, a word a row: for each colour there, the pixels of that colour are marked in each
// word at once, counted by halves (the two dot columns), and taken out of the words, until
// nothing is left but colour 0.
void count_cell_8x16(const CellRows& pairs, DotParts& dots) {
  constexpr std::uint64_t below_high_bits = 0x7F7F7F7F7F7F7F7FULL;
  constexpr std::uint64_t high_bits = 0x8080808080808080ULL;
  std::array<std::uint64_t, cell_height> rows{};
  for (std::size_t pair = 0; pair < pairs.size(); ++pair) {
    const std::array<std::uint64_t, 2> words = words_of(pairs[pair]);
    rows[2 * pair] = words[0];
    rows[2 * pair + 1] = words[1];
  }
  constexpr int part_pixels = 16;
  std::uint64_t any = 0;
  for (const std::uint64_t row : rows) any |= row;
  std::array<std::array<int, 4>, 2> drawn{};
  for (auto& column : dots) {
    for (PartColours& part : column) {
      part.total = part_pixels;
      part.present = 0;
    }
  }
  while (any != 0) {
    // The colour of the first pixel drawn that is left.
    std::size_t first_row = 0;
    while (rows[first_row] == 0) ++first_row;
    const int byte = std::countr_zero(rows[first_row]) / 8;
    const auto colour = static_cast<unsigned>(rows[first_row] >> (8 * byte)) & 15U;
    const std::uint64_t pattern = colour * 0x0101010101010101ULL;
    std::uint64_t left = 0;
    for (std::size_t dot_row = 0; dot_row < 4; ++dot_row) {
      // The pixels of the colour, counted in each byte over the part's four rows.
      std::uint64_t matches = 0;
      for (std::size_t y = dot_row * 4; y < dot_row * 4 + 4; ++y) {
        // A byte of the colour is 0 after the exclusive or; adding 0x7F sets its high bit
        // where it is not (every byte is below 16, so nothing carries into the next).
        const std::uint64_t match = (~((rows[y] ^ pattern) + below_high_bits) & high_bits) >> 7;
        matches += match;
        rows[y] &= ~(match * 0xFFU);
        left |= rows[y];
      }
      // The four bytes of each half summed.
      const std::array<int, 2> counts = {sum_of_bytes(half_of(matches, 0)),
                                         sum_of_bytes(half_of(matches, 1))};
      for (std::size_t dot_column = 0; dot_column < 2; ++dot_column) {
        if (counts[dot_column] == 0) continue;
        PartColours& part = dots[dot_column][dot_row];
        part.present |= 1U << colour;
        part.counts[colour] = counts[dot_column];
        drawn[dot_column][dot_row] += counts[dot_column];
      }
    }
    any = left;
  }
  for (std::size_t dot_column = 0; dot_column < 2; ++dot_column) {
    for (std::size_t dot_row = 0; dot_row < 4; ++dot_row) {
      PartColours& part = dots[dot_column][dot_row];
      const int blank = part_pixels - drawn[dot_column][dot_row];
      if (blank > 0) {
        part.present |= 1U;
        part.counts[0] = blank;
      }
    }
  }
}

// The terminal cell for the counted dot parts of a cell (line_art_cell()).
TerminalCell line_art_of_dots(const DotParts& dots, const TerminalColours& colours, int grid) {
  unsigned cell_present = 0;
  for (const auto& column : dots) {
    for (const PartColours& part : column) cell_present |= part.present;
  }
  const TerminalColour background = colours[0];
  // Nothing drawn: a blank.
  if ((cell_present & ~1U) == 0) return TerminalCell{U' ', background, background, false};
  // The counts of the colours present, each summed in a register (a table of counts added to
  // part by part would wait for each store before the next addition).
  const auto drawn_most = [](unsigned present, auto&& count_of, int passed_over) {
    std::size_t best = 0;
    int best_count = 0;
    for (unsigned left = present & ~1U; left != 0; left &= left - 1) {
      const auto c = static_cast<std::size_t>(std::countr_zero(left));
      if (static_cast<int>(c) == passed_over) continue;
      const int count = count_of(c);
      if (count > 0 && (best == 0 || count > best_count)) {
        best = c;
        best_count = count;
      }
    }
    return best;
  };
  const auto cell_count = [&](std::size_t c) {
    int count = 0;
    for (const auto& column : dots) {
      for (const PartColours& part : column) count += part.count(c);
    }
    return count;
  };
  // The grid is the background of the other drawings: where one meets it, its colour wins.
  std::size_t main = drawn_most(cell_present, cell_count, grid);
  if (main == 0) main = drawn_most(cell_present, cell_count, no_grid);

  // Quadrants: empty, or at least half drawn in one main colour.
  std::array<std::size_t, 4> quadrant_colour{};
  bool blocks = true;
  for (std::size_t q = 0; q < 4 && blocks; ++q) {
    const PartColours& upper = dots[q & 1][(q >> 1) * 2];
    const PartColours& lower = dots[q & 1][(q >> 1) * 2 + 1];
    const auto quadrant_count = [&](std::size_t c) { return upper.count(c) + lower.count(c); };
    const int total = upper.total + lower.total;
    const int drawn = total - quadrant_count(0);
    if (drawn == 0) {
      quadrant_colour[q] = 0;
    } else if (drawn * 2 >= total) {
      quadrant_colour[q] = drawn_most(upper.present | lower.present, quadrant_count, no_grid);
    } else {
      blocks = false;
    }
  }
  if (blocks) {
    // At most two colours: the one of the cell's main colour in front, the other behind.
    std::size_t other = main;
    for (std::size_t colour : quadrant_colour) {
      if (colour != main) other = colour;
    }
    bool two_colours = true;
    std::size_t mask = 0;
    for (std::size_t q = 0; q < 4; ++q) {
      if (quadrant_colour[q] == main) {
        mask |= std::size_t{1} << q;
      } else if (quadrant_colour[q] != other) {
        two_colours = false;
      }
    }
    if (two_colours) {
      return TerminalCell{quadrant_glyphs[mask], colours[main],
                          other == main ? background : colours[other], false};
    }
  }
  std::uint32_t bits = 0;
  for (std::size_t dot_column = 0; dot_column < 2; ++dot_column) {
    for (std::size_t dot_row = 0; dot_row < 4; ++dot_row) {
      const PartColours& part = dots[dot_column][dot_row];
      if (part.total > part.count(0)) bits |= braille_bits[dot_column][dot_row];
    }
  }
  return TerminalCell{static_cast<char32_t>(0x2800 + bits), colours[main], background, false};
}

// The terminal cell for the pixels of a cell of the 80×30 symbols, a row pair at a time: the
// drawn pixels by dot part say the dots and whether the quadrants can be blocks; the pixels of
// each colour there (one to three in a line drawing), marked at once, counted and taken out,
// say the colour drawn most. Only a cell of more colours that could be quadrant blocks has its
// dot parts counted by colour.
TerminalCell cell_line_art(const CellRows& rows, const TerminalColours& colours, int grid) {
  const TerminalColour background = colours[0];
  // For each dot row (two row pairs), the pixels drawn in each pixel column (0-4 in a byte of a
  // word, byte k pixel column k).
  std::array<std::uint64_t, 4> drawn{};
  RowPair any{};
  for (std::size_t dot_row = 0; dot_row < drawn.size(); ++dot_row) {
    const RowPair upper = rows[2 * dot_row];
    const RowPair lower = rows[2 * dot_row + 1];
    any |= upper | lower;
    const std::array<std::uint64_t, 2> counts =
        words_of(RowPair{} - where_drawn(upper) - where_drawn(lower));
    drawn[dot_row] = counts[0] + counts[1];
  }
  if (nothing_in(any)) return TerminalCell{U' ', background, background, false};
  // Quadrants: blocks where each is empty or at least half of its 4×8 pixels are drawn.
  constexpr int quadrant_pixels = 32;
  std::size_t mask = 0;
  bool blocks = true;
  for (std::size_t q = 0; q < 4; ++q) {
    // The pixels drawn in the quadrant's half of its two dot rows.
    const int quadrant_drawn =
        sum_of_bytes(half_of(drawn[(q >> 1) * 2] + drawn[(q >> 1) * 2 + 1], q & 1));
    if (quadrant_drawn == 0) continue;
    if (quadrant_drawn * 2 < quadrant_pixels) blocks = false;
    mask |= std::size_t{1} << q;
  }
  // The colour drawn most, and the one drawn most apart from the grid; of two drawn as often,
  // the lower number.
  unsigned most = 0;
  int most_count = 0;
  unsigned most_not_grid = 0;
  int most_not_grid_count = 0;
  int colours_drawn = 0;
  CellRows left = rows;
  while (!nothing_in(any)) {
    // The colour of the first pixel left.
    std::size_t pair = 0;
    while (nothing_in(left[pair])) ++pair;
    const std::array<std::uint64_t, 2> words = words_of(left[pair]);
    const std::uint64_t word = words[0] != 0 ? words[0] : words[1];
    const auto colour = static_cast<std::uint8_t>((word >> (std::countr_zero(word) / 8 * 8)) & 15U);
    RowPair counts{};  // 0-8 in a byte
    any = RowPair{};
    for (RowPair& left_pair : left) {
      const RowPair in_colour = where_colour(left_pair, colour);
      counts -= in_colour;
      left_pair &= ~in_colour;
      any |= left_pair;
    }
    const std::array<std::uint64_t, 2> count_words = words_of(counts);
    const int count = sum_of_bytes(count_words[0] + count_words[1]);
    const auto more = [&](unsigned best, int best_count) {
      return best == 0 || count > best_count || (count == best_count && colour < best);
    };
    if (more(most, most_count)) {
      most = colour;
      most_count = count;
    }
    if (static_cast<int>(colour) != grid && more(most_not_grid, most_not_grid_count)) {
      most_not_grid = colour;
      most_not_grid_count = count;
    }
    ++colours_drawn;
  }
  const unsigned main = most_not_grid != 0 ? most_not_grid : most;
  if (blocks) {
    // In one colour, the quadrants drawn are in it; of more, each quadrant's colour counts.
    if (colours_drawn == 1) {
      return TerminalCell{quadrant_glyphs[mask], colours[main], background, false};
    }
    DotParts dots;
    count_cell_8x16(rows, dots);
    return line_art_of_dots(dots, colours, grid);
  }
  std::uint32_t bits = 0;
  for (std::size_t dot_column = 0; dot_column < 2; ++dot_column) {
    for (std::size_t dot_row = 0; dot_row < 4; ++dot_row) {
      if (half_of(drawn[dot_row], dot_column) != 0) bits |= braille_bits[dot_column][dot_row];
    }
  }
  return TerminalCell{static_cast<char32_t>(0x2800 + bits), colours[main], background, false};
}

}  // namespace

TerminalCell line_art_cell(const GraphicsSurface& surface, int x0, int y0, int x1, int y1,
                           const TerminalColours& colours, int grid) {
  if (x0 >= 0 && y0 >= 0 && x1 - x0 == cell_width && y1 - y0 == cell_height &&
      x1 <= surface_width && y1 <= surface_height) {
    return cell_line_art(cell_rows(surface, x0, y0), colours, grid);
  }
  // The colours of each of the 2×4 dot parts; a quadrant is two dot parts above each other.
  DotParts dots;
  for (int dot_column = 0; dot_column < 2; ++dot_column) {
    const int left = x0 + (x1 - x0) * dot_column / 2;
    const int right =
        std::min(std::max(left + 1, x0 + (x1 - x0) * (dot_column + 1) / 2), surface_width);
    for (int dot_row = 0; dot_row < 4; ++dot_row) {
      const int top = y0 + (y1 - y0) * dot_row / 4;
      const int bottom = std::max(top + 1, y0 + (y1 - y0) * (dot_row + 1) / 4);
      count_part(surface, left, top, right, std::min(bottom, surface_height),
                 dots[static_cast<std::size_t>(dot_column)][static_cast<std::size_t>(dot_row)]);
    }
  }
  return line_art_of_dots(dots, colours, grid);
}

void redraw_symbol_rows(const TextScreen& screen, RowRange rows, bool rgb_colours,
                        TerminalFrame& frame) {
  const GraphicsSurface& surface = screen.surface();
  const bool cell_for_cell = frame.columns == screen_columns && frame.rows == graphics_rows;
  const TerminalColours colours = terminal_colours_for(surface.palette, rgb_colours);
  const TerminalColour background = colours[0];
  const int grid = grid_colour(surface);
  const int first_row = std::max(rows.first, 0) + 1;
  const int last_row = std::min(rows.end, frame.rows);
  if (cell_for_cell) {
    // One cell of the terminal for each text cell: text shows as the terminal's own characters.
    for (int row = first_row; row <= last_row; ++row) {
      const std::span<const Cell> cells = screen.row_cells(row);
      TerminalCell* shown = &frame.at(row, 1);
      for (std::size_t column = 0; column < screen_columns; ++column) {
        const CellRows pixels =
            cell_rows(surface, static_cast<int>(column * cell_width), (row - 1) * cell_height);
        const Cell& cell = cells[column];
        const TerminalCell symbol =
            shows_its_character(cell, pixels)
                ? TerminalCell{cp437_to_unicode(cell.character), colours[cell.foreground & 15U],
                               background, false}
                : cell_line_art(pixels, colours, grid);
        // Member by member: the cell's 13 bytes as one copy are two overlapping words, the
        // second read back from the stores of the first before they are done.
        shown[column].glyph = symbol.glyph;
        shown[column].foreground = symbol.foreground;
        shown[column].background = symbol.background;
        shown[column].blink = symbol.blink;
      }
    }
    return;
  }
  for (int row = first_row; row <= last_row; ++row) {
    const int y0 = (row - 1) * surface_height / frame.rows;
    const int y1 = row * surface_height / frame.rows;
    for (int column = 1; column <= frame.columns; ++column) {
      const int x0 = (column - 1) * surface_width / frame.columns;
      const int x1 = column * surface_width / frame.columns;
      frame.at(row, column) = line_art_cell(surface, x0, y0, x1, y1, colours, grid);
    }
  }
}

TerminalFrame symbol_frame(const TextScreen& screen, int columns, int rows, bool rgb_colours) {
  TerminalFrame frame(rows, columns);
  redraw_symbol_rows(screen, RowRange{0, rows}, rgb_colours, frame);
  return frame;
}

RowRange symbol_rows_of(RowRange pixel_rows, int frame_rows) {
  // Cell row r shows the pixel rows from r × 480 / rows up to (r + 1) × 480 / rows.
  RowRange rows{0, 0};
  for (int row = 0; row < frame_rows; ++row) {
    const int top = row * surface_height / frame_rows;
    const int bottom = (row + 1) * surface_height / frame_rows;
    if (bottom <= pixel_rows.first || top >= pixel_rows.end) continue;
    if (rows.empty()) rows.first = row;
    rows.end = row + 1;
  }
  return rows;
}

}  // namespace tavo
