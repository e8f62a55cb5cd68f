#include "console/font.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <set>

namespace tavo::testing {
namespace {

int lit_pixels(const GlyphRows& rows) {
  int n = 0;
  for (std::uint8_t row : rows) n += std::popcount(row);
  return n;
}

// Rows 0-15, each an 8-bit mask with bit 7 the leftmost pixel.
GlyphRows rows_where(bool (*lit)(int row), std::uint8_t mask) {
  GlyphRows rows{};
  for (int row = 0; row < 16; ++row) {
    rows[static_cast<std::size_t>(row)] = lit(row) ? mask : std::uint8_t{0};
  }
  return rows;
}

TEST(FontTest, BlockCharactersCoverTheirPartOfTheCell) {
  EXPECT_EQ(glyph(0xDB), rows_where([](int) { return true; }, 0xFF));          // █
  EXPECT_EQ(glyph(0xDC), rows_where([](int row) { return row >= 8; }, 0xFF));  // ▄
  EXPECT_EQ(glyph(0xDF), rows_where([](int row) { return row < 8; }, 0xFF));   // ▀
  EXPECT_EQ(glyph(0xDD), rows_where([](int) { return true; }, 0xF0));          // ▌
  EXPECT_EQ(glyph(0xDE), rows_where([](int) { return true; }, 0x0F));          // ▐
}

TEST(FontTest, DoubleRuleIsTwoFullWidthLines) {
  const GlyphRows& rule = glyph(0xCD);  // ═
  std::set<int> full_rows;
  for (int row = 0; row < 16; ++row) {
    const std::uint8_t bits = rule[static_cast<std::size_t>(row)];
    EXPECT_TRUE(bits == 0x00 || bits == 0xFF) << "row " << row;
    if (bits == 0xFF) full_rows.insert(row);
  }
  ASSERT_EQ(full_rows.size(), 2u);
  // Two separate lines, not one thick one, so that rules in neighbouring cells join up.
  EXPECT_GT(*full_rows.rbegin() - *full_rows.begin(), 1);
}

TEST(FontTest, BlanksAreEmpty) {
  for (int code : {0x00, 0x20, 0xFF}) {
    EXPECT_EQ(lit_pixels(glyph(static_cast<std::uint8_t>(code))), 0) << "code " << code;
  }
}

TEST(FontTest, EveryOtherCharacterHasAGlyphOfItsOwn) {
  // Bytes 1-31 and 127 are symbols, not control codes, so they have shapes too; and no two
  // characters share one (a table that maps several bytes to one glyph is wrong).
  std::set<GlyphRows> seen;
  for (int code = 1; code < 255; ++code) {
    if (code == 0x20) continue;
    const GlyphRows& rows = glyph(static_cast<std::uint8_t>(code));
    EXPECT_GT(lit_pixels(rows), 0) << "code " << code;
    EXPECT_TRUE(seen.insert(rows).second) << "code " << code << " repeats an earlier glyph";
  }
}

TEST(FontTest, LettersAndUmlautsAreWhereCodePage437HasThem) {
  EXPECT_NE(glyph('A'), glyph('B'));
  // ä (0x84) is an a with two dots above it: the same lower part, more pixels on top.
  const GlyphRows& a = glyph('a');
  const GlyphRows& a_umlaut = glyph(0x84);
  int top_a = 0;
  int top_umlaut = 0;
  for (std::size_t row = 0; row < 6; ++row) {
    top_a += std::popcount(a[row]);
    top_umlaut += std::popcount(a_umlaut[row]);
  }
  EXPECT_EQ(top_a, 0);
  EXPECT_GT(top_umlaut, 0);
  for (std::size_t row = 8; row < 16; ++row) EXPECT_EQ(a_umlaut[row], a[row]) << "row " << row;
  // The line characters join at the cell edges: ─ (0xC4) reaches both sides, │ (0xB3) the top
  // and the bottom.
  bool rule_row = false;
  for (std::uint8_t bits : glyph(0xC4)) rule_row = rule_row || bits == 0xFF;
  EXPECT_TRUE(rule_row);
  EXPECT_NE(glyph(0xB3)[0], 0);
  EXPECT_NE(glyph(0xB3)[15], 0);
}

}  // namespace
}  // namespace tavo::testing
