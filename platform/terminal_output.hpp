// What the terminal is told to show: a grid of character cells with colours, and the bytes that
// bring the terminal from one such grid to the next. Pure: no terminal is touched here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/text_screen.hpp"

namespace tavo {

// A colour as the terminal is told it: one of its 16 colours (in its own numbering, 0 black,
// 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white, 8-15 the bright ones) or an
// RGB value.
struct TerminalColour {
  std::uint32_t value = 0;
  bool rgb = false;
  bool operator==(const TerminalColour&) const = default;

  static constexpr TerminalColour indexed(int index) {
    return TerminalColour{static_cast<std::uint32_t>(index & 15), false};
  }
  static constexpr TerminalColour from_rgb(Rgb colour) {
    return TerminalColour{
        (std::uint32_t{colour.red} << 16) | (std::uint32_t{colour.green} << 8) | colour.blue, true};
  }
};

// The terminal's number of one of the 16 PC colours (blue and red, cyan and brown change places).
constexpr int terminal_colour_index(int pc_colour) {
  constexpr int low[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return low[pc_colour & 7] | (pc_colour & 8);
}

struct TerminalCell {
  char32_t glyph = U' ';
  TerminalColour foreground = TerminalColour::indexed(7);
  TerminalColour background = TerminalColour::indexed(0);
  bool blink = false;
  bool operator==(const TerminalCell&) const = default;
};

// A grid of cells at the top left of the terminal and where its cursor stands, if shown.
struct TerminalFrame {
  int rows = 0;
  int columns = 0;
  std::vector<TerminalCell> cells;
  bool cursor_visible = false;
  int cursor_row = 1;
  int cursor_column = 1;

  TerminalFrame() = default;
  TerminalFrame(int frame_rows, int frame_columns)
      : rows(frame_rows),
        columns(frame_columns),
        cells(static_cast<std::size_t>(frame_rows * frame_columns)) {}
  TerminalCell& at(int row, int column) {
    return cells[static_cast<std::size_t>((row - 1) * columns + (column - 1))];
  }
  const TerminalCell& at(int row, int column) const {
    return cells[static_cast<std::size_t>((row - 1) * columns + (column - 1))];
  }
  bool operator==(const TerminalFrame&) const = default;
};

// The 80×25 text mode of the model as terminal cells: every byte as its code page 437 glyph, the
// colours in the terminal's numbering, and the text cursor while a line is edited.
TerminalFrame text_frame(const TextScreen& screen);

// The bytes that turn `previous` into `next` on the terminal: only cells that differ are sent,
// nothing at all when the two are the same. Without a previous frame (or one of another size)
// the terminal is cleared and every cell is sent. The output holds no control byte but the ESC
// of its own sequences.
std::string encode_frame(const TerminalFrame* previous, const TerminalFrame& next);

// The last row that shows anything but blanks on black; 0 when the whole frame is blank.
int last_visible_row(const TerminalFrame& frame);

}  // namespace tavo
