// The gain diagram and the construction sketch as symbols at 80×30, from the pixels of the
// headless model: every contour keeps its colour in each cell it crosses, the grid behind it;
// every label of the sketch reads as characters, also where the lines cross it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/colours.hpp"
#include "console/cp437.hpp"
#include "console/session.hpp"
#include "platform/headless/headless.hpp"
#include "platform/terminal/symbol_picture.hpp"
#include "screens/construction_screen.hpp"
#include "screens/construction_screen_texts.hpp"
#include "screens/gain_diagram.hpp"

namespace tavo {
namespace {

// The screen at the first wait of `show`.
template <typename Show>
TextScreen screen_at_first_wait(Show show) {
  HeadlessDevice device;
  device.keep_screens(true);
  device.limit_waits(1);
  try {
    Session session(device);
    show(session);
  } catch (const ScriptExhausted&) {
  }
  EXPECT_FALSE(device.screens_at_waits().empty());
  return device.screens_at_waits().front();
}

// How many pixels of `colour` the text cell (row, column) holds.
int pixels_of(const TextScreen& screen, int row, int column, int colour) {
  const std::uint8_t* pixels = screen.surface().cell_pixels(row, column);
  int count = 0;
  for (int y = 0; y < cell_height; ++y) {
    for (int x = 0; x < cell_width; ++x) count += (pixels[y * surface_width + x] & 15) == colour;
  }
  return count;
}

TerminalColour shown_colour(int pc_colour) {
  return TerminalColour::indexed(terminal_colour_index(pc_colour));
}

TEST(SymbolScreens, TheGainDiagramsContoursKeepTheirColourAcrossTheGrid) {
  const TextScreen screen = screen_at_first_wait(show_gain_diagram);
  ASSERT_EQ(grid_colour(screen.surface()), colours::blue);
  const TerminalFrame frame = symbol_frame(screen, screen_columns, graphics_rows, false);
  int contour_cells = 0;
  int crossings = 0;
  for (int row = 1; row <= graphics_rows; ++row) {
    for (int column = 1; column <= screen_columns; ++column) {
      if (pixels_of(screen, row, column, colours::yellow) == 0) continue;
      // Cells where a contour meets a drawing of its own rank (the frame, the magenta line) are
      // the most-drawn colour's; where it meets only the grid, it is the contour's.
      bool others = false;
      for (int colour = 1; colour < 16; ++colour) {
        others = others || (colour != colours::yellow && colour != colours::blue &&
                            pixels_of(screen, row, column, colour) > 0);
      }
      if (others) continue;
      ++contour_cells;
      crossings += pixels_of(screen, row, column, colours::blue) > 0;
      const TerminalCell& cell = frame.at(row, column);
      EXPECT_TRUE(cell.foreground == shown_colour(colours::yellow) ||
                  (cell.background == shown_colour(colours::yellow) && cell.glyph != U' '))
          << "row " << row << " column " << column;
    }
  }
  EXPECT_GT(contour_cells, 150);
  EXPECT_GT(crossings, 40);  // the cells where the fault showed: contour and grid in one cell
}

// Where the grid meets another drawing, every dot of both shows.
TEST(SymbolScreens, GridAndContourShareACellWithEveryDot) {
  const TextScreen screen = screen_at_first_wait(show_gain_diagram);
  const TerminalFrame frame = symbol_frame(screen, screen_columns, graphics_rows, false);
  const TerminalFrame grid_alone = [&] {
    TextScreen copy = screen;
    GraphicsSurface& surface = copy.drawing_surface();
    for (int y = 0; y < surface_height; ++y) {
      for (int x = 0; x < surface_width; ++x) {
        if ((surface.at(x, y) & 15) != colours::blue) surface.at(x, y) = 0;
      }
    }
    return symbol_frame(copy, screen_columns, graphics_rows, false);
  }();
  int checked = 0;
  for (int row = 1; row <= graphics_rows; ++row) {
    for (int column = 1; column <= screen_columns; ++column) {
      const char32_t both = frame.at(row, column).glyph;
      const char32_t grid = grid_alone.at(row, column).glyph;
      if (both < 0x2800 || both > 0x28FF || grid < 0x2800 || grid > 0x28FF) continue;
      ++checked;
      EXPECT_EQ((both - 0x2800) & (grid - 0x2800), grid - 0x2800)
          << "row " << row << " column " << column;
    }
  }
  EXPECT_GT(checked, 100);
}

TEST(SymbolScreens, EveryLabelOfTheSketchReadsAsCharacters) {
  const TextScreen screen = screen_at_first_wait(show_construction_screen);
  const TerminalFrame frame = symbol_frame(screen, screen_columns, graphics_rows, false);
  struct Label {
    int row;
    int column;
    Text text;
  };
  for (const Label& label : {Label{9, 4, construction_texts::element_numbers},
                             Label{12, 4, construction_texts::spacing_labels},
                             Label{17, 35, construction_texts::view_names}}) {
    std::string shown;
    std::string expected;
    for (std::size_t i = 0; i < label.text.size(); ++i) {
      const auto character = static_cast<std::uint8_t>(label.text[i]);
      if (character == ' ') continue;
      append_utf8(expected, cp437_to_unicode(character));
      append_utf8(shown, frame.at(label.row, label.column + static_cast<int>(i)).glyph);
    }
    EXPECT_EQ(shown, expected) << "row " << label.row;
  }
}

}  // namespace
}  // namespace tavo
