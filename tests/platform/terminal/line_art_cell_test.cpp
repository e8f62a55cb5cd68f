#include <gtest/gtest.h>

#include <memory>
#include <random>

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

}  // namespace
}  // namespace tavo
