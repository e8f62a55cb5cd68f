#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>

#include "console/cp437.hpp"
#include "console/font.hpp"
#include "platform/terminal/symbol_picture.hpp"

namespace tavo {
namespace {

// A cell as the rule for line art reads: every pixel of each of the 2×4 dot parts counted by
// colour, one at a time, and the rule applied to those counts.
TerminalCell counted_cell(const GraphicsSurface& surface, int x0, int y0, int x1, int y1,
                          const TerminalColours& colours, int grid) {
  std::array<std::array<ColourCounts, 4>, 2> dots{};
  ColourCounts cell{};
  for (int dc = 0; dc < 2; ++dc) {
    const int left = x0 + (x1 - x0) * dc / 2;
    const int right = std::max(left + 1, x0 + (x1 - x0) * (dc + 1) / 2);
    for (int dr = 0; dr < 4; ++dr) {
      const int top = y0 + (y1 - y0) * dr / 4;
      const int bottom = std::max(top + 1, y0 + (y1 - y0) * (dr + 1) / 4);
      for (int y = top; y < std::min(bottom, surface_height); ++y) {
        for (int x = left; x < std::min(right, surface_width); ++x) {
          const auto c = static_cast<std::size_t>(surface.at(x, y) & 15);
          ++dots[static_cast<std::size_t>(dc)][static_cast<std::size_t>(dr)][c];
          ++cell[c];
        }
      }
    }
  }
  std::size_t main = most_drawn(cell, grid);
  if (main == 0) main = most_drawn(cell);
  if (main == 0) return TerminalCell{U' ', colours[0], colours[0], false};
  std::array<std::size_t, 4> quadrant{};
  bool blocks = true;
  for (std::size_t q = 0; q < 4 && blocks; ++q) {
    ColourCounts counts{};
    int total = 0;
    for (std::size_t half = 0; half < 2; ++half) {
      for (std::size_t c = 0; c < 16; ++c) {
        counts[c] += dots[q & 1][(q >> 1) * 2 + half][c];
        total += dots[q & 1][(q >> 1) * 2 + half][c];
      }
    }
    const int drawn = total - counts[0];
    if (drawn == 0) {
      quadrant[q] = 0;
    } else if (drawn * 2 >= total) {
      quadrant[q] = most_drawn(counts);
    } else {
      blocks = false;
    }
  }
  if (blocks) {
    std::size_t other = main;
    for (std::size_t c : quadrant) other = c != main ? c : other;
    std::size_t mask = 0;
    bool two = true;
    for (std::size_t q = 0; q < 4; ++q) {
      if (quadrant[q] == main) {
        mask |= std::size_t{1} << q;
      } else if (quadrant[q] != other) {
        two = false;
      }
    }
    if (two) {
      constexpr char32_t glyphs[16] = {
          U' ',      U'\u2598', U'\u259D', U'\u2580', U'\u2596', U'\u258C', U'\u259E', U'\u259B',
          U'\u2597', U'\u259A', U'\u2590', U'\u259C', U'\u2584', U'\u2599', U'\u259F', U'\u2588'};
      return TerminalCell{glyphs[mask], colours[main], other == main ? colours[0] : colours[other],
                          false};
    }
  }
  constexpr std::uint32_t bits[2][4] = {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}};
  std::uint32_t raised = 0;
  for (std::size_t dc = 0; dc < 2; ++dc) {
    for (std::size_t dr = 0; dr < 4; ++dr) {
      int total = 0;
      for (int n : dots[dc][dr]) total += n;
      if (total > dots[dc][dr][0]) raised |= bits[dc][dr];
    }
  }
  return TerminalCell{static_cast<char32_t>(0x2800 + raised), colours[main], colours[0], false};
}

// Every cell of the 80×30 symbols (parts of four pixels, read a word at a time) and of shrunk
// pictures (parts of other sizes, cells at the surface's edges), on surfaces with single pixels,
// lines, filled boxes and mixtures of colours, with and without a grid colour: the cell is what
// the counting rule gives.
TEST(LineArtCell, EveryCellIsWhatCountingEachPixelGives) {
  struct Layout {
    int columns, rows;
  };
  const Layout layouts[] = {{80, 30}, {53, 20}, {40, 30}, {7, 3}, {80, 17}};
  std::mt19937 random(20261225);
  auto surface = std::make_unique<GraphicsSurface>();
  const TerminalColours colours = terminal_colours_for(surface->palette, false);
  for (int picture = 0; picture < 12; ++picture) {
    // Only a pixel's low four bits are its colour: in every third picture the bits above are set.
    const std::uint8_t above = picture % 3 == 2 ? 0x30 : 0;
    surface->pixels.fill(above);
    const auto colours_used = static_cast<unsigned>(1 + picture % 4);
    const auto colour = [&] {
      return static_cast<std::uint8_t>((1 + random() % colours_used) | above);
    };
    for (int dot = 0; dot < 400; ++dot) {
      surface->at(static_cast<int>(random() % 640), static_cast<int>(random() % 480)) = colour();
    }
    for (int line = 0; line < 20; ++line) {
      const int y = static_cast<int>(random() % 480);
      const std::uint8_t c = colour();
      for (int x = static_cast<int>(random() % 320); x < 640; x += 1 + picture % 3) {
        surface->at(x, y) = c;
      }
    }
    for (int box = 0; box < 6; ++box) {
      const int x = static_cast<int>(random() % 600);
      const int y = static_cast<int>(random() % 440);
      const std::uint8_t c = colour();
      for (int dy = 0; dy < 40; ++dy) {
        for (int dx = 0; dx < 40; ++dx) surface->at(x + dx, y + dy) = c;
      }
    }
    const int grid = picture % 2 == 0 ? no_grid : 1;
    for (const Layout& layout : layouts) {
      for (int row = 0; row < layout.rows; ++row) {
        for (int column = 0; column < layout.columns; ++column) {
          const int x0 = column * surface_width / layout.columns;
          const int x1 = (column + 1) * surface_width / layout.columns;
          const int y0 = row * surface_height / layout.rows;
          const int y1 = (row + 1) * surface_height / layout.rows;
          ASSERT_EQ(line_art_cell(*surface, x0, y0, x1, y1, colours, grid),
                    counted_cell(*surface, x0, y0, x1, y1, colours, grid))
              << "picture " << picture << ", " << layout.columns << "x" << layout.rows
              << " cells, cell " << column << "," << row;
        }
      }
    }
  }
}

// Whether a text cell shows its character, by the rule read a pixel at a time: exactly its glyph
// in its colour on colour 0; or, for a glyph with pixels in a colour other than 0, every pixel
// of the glyph drawn, none of its colour beside it, and a quarter of the glyph's pixels in it.
bool counted_shows_character(const TextScreen& screen, int row, int column) {
  const Cell& cell = screen.row_cells(row)[static_cast<std::size_t>(column - 1)];
  const std::uint8_t* pixels = screen.surface().cell_pixels(row, column);
  const GlyphRows& rows = glyph(cell.character);
  const int foreground = cell.foreground & 15;
  bool exact = true;
  bool wrong = false;
  int ink = 0;
  int ink_shown = 0;
  for (int y = 0; y < cell_height; ++y) {
    for (int x = 0; x < cell_width; ++x) {
      const int pixel = pixels[y * surface_width + x] & 15;
      const bool in_glyph = (rows[static_cast<std::size_t>(y)] & (0x80 >> x)) != 0;
      exact = exact && pixel == (in_glyph ? foreground : 0);
      if (in_glyph) {
        ++ink;
        ink_shown += pixel == foreground ? 1 : 0;
        wrong = wrong || pixel == 0;
      } else {
        wrong = wrong || pixel == foreground;
      }
    }
  }
  if (exact) return true;
  if (ink == 0 || foreground == 0 || wrong) return false;
  return ink_shown * 4 >= ink;
}

// Text of every colour (black too) and blanks on the graphics screen, crossed by lines of the
// text's colours and others, with single pixels set or taken out of the glyphs: each cell of the
// 80×30 symbols is its character where the rule says it shows, else its line art.
TEST(SymbolFrame, TextCellsAreCharactersWhereThePixelRuleSaysElseLineArt) {
  std::mt19937 random(20261225);
  for (int picture = 0; picture < 6; ++picture) {
    TextScreen screen;
    screen.select_mode(DisplayMode::graphics_640x480);
    for (int row = 1; row <= graphics_rows; ++row) {
      std::string text;
      for (int column = 0; column < screen_columns; ++column) {
        text += random() % 3 == 0 ? ' ' : static_cast<char>(1 + random() % 255);
      }
      ASSERT_TRUE(screen.set_colours(static_cast<int>(random() % 16)));
      ASSERT_TRUE(screen.set_cursor(row, 1));
      screen.put_text(text);
    }
    GraphicsSurface& surface = screen.drawing_surface();
    // Above a pixel's low four bits, its colour number may carry other bits.
    const std::uint8_t above = picture % 2 == 1 ? 0x40 : 0;
    for (int line = 0; line < 40; ++line) {
      const auto colour = static_cast<std::uint8_t>((random() % 16) | above);
      const int at = static_cast<int>(random() % 480);
      const int step = 1 + line % 3;
      for (int i = 0; i < 640; i += step) {
        if (line % 2 == 0) {
          surface.at(i, at) = colour;
        } else if (i < 480) {
          surface.at(at, i) = colour;
        }
      }
    }
    for (int dot = 0; dot < 3000; ++dot) {
      surface.at(static_cast<int>(random() % 640), static_cast<int>(random() % 480)) =
          static_cast<std::uint8_t>(dot % 2 == 0 ? above : (random() % 16) | above);
    }
    const TerminalColours colours = terminal_colours_for(surface.palette, false);
    const int grid = grid_colour(surface);
    const TerminalFrame frame = symbol_frame(screen, screen_columns, graphics_rows, false);
    int characters = 0;
    for (int row = 1; row <= graphics_rows; ++row) {
      for (int column = 1; column <= screen_columns; ++column) {
        const Cell& cell = screen.row_cells(row)[static_cast<std::size_t>(column - 1)];
        const bool shows = counted_shows_character(screen, row, column);
        characters += shows && cell.character != ' ' ? 1 : 0;
        const int x0 = (column - 1) * cell_width;
        const int y0 = (row - 1) * cell_height;
        const TerminalCell expected =
            shows ? TerminalCell{cp437_to_unicode(cell.character), colours[cell.foreground & 15U],
                                 colours[0], false}
                  : counted_cell(surface, x0, y0, x0 + cell_width, y0 + cell_height, colours, grid);
        ASSERT_EQ(frame.at(row, column), expected)
            << "picture " << picture << ", row " << row << ", column " << column;
      }
    }
    EXPECT_GT(characters, 200) << "picture " << picture;
  }
}

}  // namespace
}  // namespace tavo
