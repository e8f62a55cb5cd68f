// The pieces that every front end shares: UTF-8 input, the rows that changed, the glyph painter
// and the RGB of a palette.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "console/changed_rows.hpp"
#include "console/colours.hpp"
#include "console/font.hpp"
#include "console/glyph_painter.hpp"
#include "console/text_screen.hpp"
#include "console/utf8.hpp"

namespace tavo {
namespace {

struct Utf8Case {
  const char* name;
  std::string bytes;
  std::vector<char32_t> characters;
};

std::ostream& operator<<(std::ostream& out, const Utf8Case& c) {
  return out << c.name;
}

class Utf8 : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8, DecodesWholeCharactersAndSkipsBrokenOnes) {
  EXPECT_EQ(decode_utf8(GetParam().bytes), GetParam().characters);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Utf8,
    ::testing::Values(Utf8Case{"ascii", "a1\r", {U'a', U'1', U'\r'}},
                      Utf8Case{"two_bytes", "\xC3\xA4\xC3\x9F", {U'ä', U'ß'}},
                      Utf8Case{"three_bytes", "\xE2\x95\x90", {U'═'}},
                      Utf8Case{"four_bytes", "\xF0\x9F\x98\x80", {U'\U0001F600'}},
                      Utf8Case{"stray_continuation",
                               "\x80"
                               "a",
                               {U'a'}},
                      Utf8Case{"overlong_lead",
                               "\xC0\xAF"
                               "b",
                               {U'b'}},
                      Utf8Case{"lead_beyond_unicode", "\xF5\x80\x80\x80", {}},
                      // The byte that breaks a character begun counts on its own.
                      Utf8Case{"broken_by_ascii",
                               "\xC3"
                               "a",
                               {U'a'}},
                      Utf8Case{"broken_by_lead", "\xE2\x95\xC3\xA4", {U'ä'}},
                      Utf8Case{"cut_short_at_end", "x\xE2\x95", {U'x'}}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(Utf8Decoder, SaysWhileACharacterWaitsForMoreBytes) {
  Utf8Decoder decoder;
  EXPECT_FALSE(decoder.feed(0xE2).has_value());
  EXPECT_TRUE(decoder.pending());
  EXPECT_FALSE(decoder.feed(0x95).has_value());
  EXPECT_EQ(decoder.feed(0x90), std::optional<char32_t>(U'═'));
  EXPECT_FALSE(decoder.pending());
}

struct RowsCase {
  const char* name;
  std::vector<int> before;
  std::vector<int> after;
  RowRange expected;
};

std::ostream& operator<<(std::ostream& out, const RowsCase& c) {
  return out << c.name;
}

class ChangedRows : public ::testing::TestWithParam<RowsCase> {};

TEST_P(ChangedRows, SpansFromTheFirstToTheLastRowThatDiffers) {
  const RowsCase& c = GetParam();
  EXPECT_EQ(changed_rows<int>(c.before, c.after, 2), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ChangedRows,
    ::testing::Values(RowsCase{"same", {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6}, {3, 3}},
                      RowsCase{"first", {1, 2, 3, 4, 5, 6}, {0, 2, 3, 4, 5, 6}, {0, 1}},
                      RowsCase{"last_cell", {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 0}, {2, 3}},
                      RowsCase{"two_apart", {1, 2, 3, 4, 5, 6}, {0, 2, 3, 4, 0, 6}, {0, 3}},
                      RowsCase{"other_size", {1, 2}, {1, 2, 3, 4}, {0, 2}}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(GlyphPainter, PaintsTheGlyphInTheForegroundAndTheRestInTheBackground) {
  // A cell inside a larger picture: the pixels around it stay as they were.
  constexpr std::size_t stride = 10;
  std::vector<std::uint8_t> picture(stride * 18, 9);
  std::uint8_t* cell = picture.data() + stride + 1;
  paint_glyph('A', 14, 1, cell, stride);
  const GlyphRows& rows = glyph('A');
  for (std::size_t y = 0; y < 16; ++y) {
    for (std::size_t x = 0; x < 8; ++x) {
      const bool lit = (rows[y] & (0x80U >> x)) != 0;
      EXPECT_EQ(cell[y * stride + x], lit ? 14 : 1) << x << "," << y;
    }
    EXPECT_EQ(cell[y * stride - 1 + stride], 9);  // column 0 of the next pixel row
    EXPECT_EQ(cell[y * stride + 8], 9);
  }
  EXPECT_EQ(picture[0], 9);
  EXPECT_TRUE(shows_glyph('A', 14, 1, cell, stride));
  EXPECT_FALSE(shows_glyph('B', 14, 1, cell, stride));
  EXPECT_FALSE(shows_glyph('A', 13, 1, cell, stride));
  // The glyph's first lit pixel in another colour is noticed.
  std::size_t first_lit = 0;
  while ((rows[first_lit / 8] & (0x80U >> (first_lit % 8))) == 0) ++first_lit;
  cell[first_lit / 8 * stride + first_lit % 8] = 2;
  EXPECT_FALSE(shows_glyph('A', 14, 1, cell, stride));
}

// A run of cells painted at once against each cell painted on its own: runs of odd and even
// length (cells are painted in pairs), blank glyphs alone, in pairs and in long runs (filled a
// pixel row at a time), backgrounds 0 and other.
struct GlyphRunCase {
  const char* name;
  std::string_view characters;
  std::uint8_t foreground;
  std::uint8_t background;
};

std::ostream& operator<<(std::ostream& out, const GlyphRunCase& c) {
  return out << c.name;
}

class GlyphRun : public ::testing::TestWithParam<GlyphRunCase> {};

TEST_P(GlyphRun, PaintsWhatEachCellPaintedAloneWouldBe) {
  const GlyphRunCase& c = GetParam();
  const std::size_t cells = c.characters.size();
  const std::size_t stride = 8 * cells + 5;
  std::vector<std::uint8_t> expected(stride * 18, 9);
  std::vector<std::uint8_t> painted = expected;
  for (std::size_t i = 0; i < cells; ++i) {
    paint_glyph(static_cast<std::uint8_t>(c.characters[i]), c.foreground, c.background,
                expected.data() + stride + 1 + 8 * i, stride);
  }
  paint_glyphs(c.characters.data(), cells, c.foreground, c.background, painted.data() + stride + 1,
               stride);
  for (std::size_t at = 0; at < painted.size(); ++at) {
    ASSERT_EQ(painted[at], expected[at]) << "x " << at % stride << ", y " << at / stride;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, GlyphRun,
    ::testing::Values(GlyphRunCase{"one", "A", 14, 0}, GlyphRunCase{"two", "Ag", 14, 0},
                      GlyphRunCase{"odd", "Gewinn", 11, 0},
                      GlyphRunCase{"odd_on_blue", "Gewinn", 11, 1},
                      GlyphRunCase{"blank_pairs", "  x    \xDB ", 13, 0},
                      GlyphRunCase{"blank_pairs_on_red", "  x    \xDB ", 15, 4},
                      GlyphRunCase{"blank_last", "ab ", 7, 0},
                      GlyphRunCase{"whole_blocks", "\xDB\xDC\xDF\xDB", 2, 0},
                      GlyphRunCase{"twelve", "0123456789.,", 10, 3},
                      GlyphRunCase{"long_blanks", "a                 b  c", 14, 0},
                      GlyphRunCase{"long_blanks_on_green", "a                 b", 14, 2},
                      GlyphRunCase{"only_blanks", "                 ", 9, 5}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

// Every character code in one run, for the painter that stores only the inked rows.
const std::string every_code = [] {
  std::string codes;
  for (int code = 0; code < 256; ++code) codes += static_cast<char>(code);
  return codes;
}();

// On cells that are colour 0 already, the painter that leaves out the rows without a set pixel
// gives the pixels of the plain painter, touches nothing outside the cells, and tells whether the
// cells are still all colour 0.
class GlyphRunOnBlank : public ::testing::TestWithParam<GlyphRunCase> {};

TEST_P(GlyphRunOnBlank, PaintsWhatThePlainPainterPaints) {
  const GlyphRunCase& c = GetParam();
  const std::size_t cells = c.characters.size();
  const std::size_t stride = 8 * cells + 5;
  std::vector<std::uint8_t> expected(stride * 18, 9);
  for (std::size_t y = 0; y < 16; ++y) {
    std::fill_n(expected.begin() + static_cast<std::ptrdiff_t>((y + 1) * stride + 1), 8 * cells,
                std::uint8_t{0});
  }
  std::vector<std::uint8_t> painted = expected;
  paint_glyphs(c.characters.data(), cells, c.foreground, 0, expected.data() + stride + 1, stride);
  const bool still_blank = paint_glyphs_on_blank(c.characters.data(), cells, c.foreground,
                                                 painted.data() + stride + 1, stride);
  for (std::size_t at = 0; at < painted.size(); ++at) {
    ASSERT_EQ(painted[at], expected[at]) << "x " << at % stride << ", y " << at / stride;
  }
  const std::size_t zeros = static_cast<std::size_t>(std::count(painted.begin(), painted.end(), 0));
  EXPECT_EQ(still_blank, zeros == 8 * 16 * cells);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, GlyphRunOnBlank,
    ::testing::Values(GlyphRunCase{"one", "A", 14, 0}, GlyphRunCase{"odd", "Gewinn", 11, 0},
                      GlyphRunCase{"blank_pairs", "  x    \xDB ", 13, 0},
                      GlyphRunCase{"blank_last", "ab ", 7, 0},
                      GlyphRunCase{"only_blanks", "       ", 9, 0},
                      GlyphRunCase{"descenders_and_accents", "gjpqy\x8E\x99\x9A_^", 12, 0},
                      GlyphRunCase{"whole_blocks", "\xDB\xDC\xDF\xDB", 2, 0},
                      GlyphRunCase{"every_code", every_code, 15, 0},
                      GlyphRunCase{"ink_of_colour_0", "Ag", 0, 0}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(Palette, GivesTheRgbOfEachColourNumber) {
  std::array<std::uint8_t, 16> palette = default_palette;
  palette[0] = 0x01;  // blue as the background
  const PaletteRgb rgb = palette_rgb(palette);
  EXPECT_EQ(rgb[0], (Rgb{0x00, 0x00, 0xAA}));
  EXPECT_EQ(rgb[6], (Rgb{0xAA, 0x55, 0x00}));  // brown, not dark yellow
  EXPECT_EQ(rgb[15], (Rgb{0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(text_colour_rgb(6 + 16), rgb[6]);
  EXPECT_EQ(text_palette_rgb[0], (Rgb{0x00, 0x00, 0x00}));
}

}  // namespace
}  // namespace tavo
