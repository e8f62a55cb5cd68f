// The 640×480 graphics mode as character cells of a terminal that draws no pictures: line art
// as braille dots and quadrant blocks in which every drawn pixel shows, and the text of the
// screen as the terminal's own characters. Pure: no terminal is touched here.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "console/changed_rows.hpp"
#include "console/text_screen.hpp"
#include "platform/terminal/terminal_output.hpp"

namespace tavo {

// The terminal's size in cells and, where it says so, in pixels.
struct TerminalSize {
  int columns = 0;
  int rows = 0;
  int pixel_width = 0;
  int pixel_height = 0;
  bool operator==(const TerminalSize&) const = default;
};

// The cells that the symbol picture takes on a terminal of the given size: 80×30 where they fit
// (one terminal cell for each text cell), else shrunk to keep the picture's shape.
struct SymbolLayout {
  int columns;
  int rows;
};
SymbolLayout symbol_layout(const TerminalSize& size);

// The nearest of the 16 PC colours in the terminal's numbering, or the RGB itself.
TerminalColour terminal_colour_for(Rgb colour, bool rgb_colours);

// The terminal colour of each of the 16 colour numbers under a palette: worked out once for a
// picture, not for each of its cells.
using TerminalColours = std::array<TerminalColour, 16>;
TerminalColours terminal_colours_for(const std::array<std::uint8_t, 16>& palette, bool rgb_colours);

// The colour of the picture's grid: the colour that draws the most lines across the picture (pixel
// rows of which it covers half or more, the rows beside them less), at least `min_grid_lines`
// of them (a frame has two); `no_grid` where none does.
inline constexpr int no_grid = -1;
inline constexpr int min_grid_lines = 3;
int grid_colour(const GraphicsSurface& surface);

// How many pixels of an area have each colour number.
using ColourCounts = std::array<int, 16>;
// The colour drawn most (not colour 0 and not `passed_over`; the lower number of two drawn as
// often), 0 where nothing else is drawn.
inline std::size_t most_drawn(const ColourCounts& counts, int passed_over = no_grid) {
  std::size_t best = 0;
  for (std::size_t c = 1; c < counts.size(); ++c) {
    if (static_cast<int>(c) == passed_over) continue;
    if (counts[c] > 0 && (best == 0 || counts[c] > counts[best])) best = c;
  }
  return best;
}

// One terminal cell for the pixels from (x0, y0) up to (x1, y1), not including them. Colour 0 is
// the background. Where each of the four quadrants is either empty or at least half drawn and
// the cell holds at most two colours so, a quadrant block (█ ▀ ▌ ▚ …) in those colours; else
// braille, 2×4 dots, a dot raised where any pixel of its part is drawn, in the colour drawn
// most in the cell apart from the `grid` colour (which is the other drawings' background: it
// gives its colour only to a cell where nothing else is drawn), on colour 0. A cell with nothing
// drawn is a blank on colour 0.
// `colours` are those of the surface's palette (terminal_colours_for()).
TerminalCell line_art_cell(const GraphicsSurface& surface, int x0, int y0, int x1, int y1,
                           const TerminalColours& colours, int grid = no_grid);

// The graphics mode as `columns`×`rows` cells of line art in the closest colours (RGB where
// `rgb_colours`, else the terminal's 16), the grid (grid_colour()) behind the other drawings. At
// 80×30 cells every text cell that shows the character recorded in it, on colour 0, is shown as
// that character, also where lines of other colours cross it.
TerminalFrame symbol_frame(const TextScreen& screen, int columns, int rows, bool rgb_colours);

// Draws the cell rows `rows` (counted from 0) of `frame` anew from the screen; the frame's size
// is kept.
void redraw_symbol_rows(const TextScreen& screen, RowRange rows, bool rgb_colours,
                        TerminalFrame& frame);

// The cell rows of a frame of `frame_rows` rows that show any of the pixel rows `pixel_rows`.
RowRange symbol_rows_of(RowRange pixel_rows, int frame_rows);

}  // namespace tavo
