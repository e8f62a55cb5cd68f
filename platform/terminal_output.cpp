/*
 * Turns the text screen into a grid of terminal cells, and such a grid into the escape sequences
 * that draw it. text_frame() builds the grid; encode_frame() compares it with the one drawn before
 * and sends only the cells that differ, or all of them when there is nothing to compare with.
 * While cells are written, the pen (colours and blink) and the cursor position are tracked, so
 * that neither is sent again needlessly. The result is a string; nothing here writes to the
 * terminal.
 */
#include "platform/terminal_output.hpp"

#include <optional>

#include "console/cp437.hpp"

namespace tavo {

namespace {

void append_number(std::string& out, std::uint32_t value) {
  out += std::to_string(value);
}

// The select-graphic-rendition parameter of a foreground or background colour.
void append_colour(std::string& out, TerminalColour colour, bool background) {
  if (colour.rgb) {
    out += background ? "48;2;" : "38;2;";
    append_number(out, (colour.value >> 16) & 0xFF);
    out += ';';
    append_number(out, (colour.value >> 8) & 0xFF);
    out += ';';
    append_number(out, colour.value & 0xFF);
    return;
  }
  const std::uint32_t index = colour.value & 15;
  const std::uint32_t base = index < 8 ? (background ? 40 : 30) : (background ? 100 : 90);
  append_number(out, base + (index & 7));
}

struct Pen {
  TerminalColour foreground;
  TerminalColour background;
  bool blink;
};

// Sets the terminal's colours for `cell`, saying only what changes from `pen`.
void set_pen(std::string& out, std::optional<Pen>& pen, const TerminalCell& cell) {
  // This return also keeps an empty parameter list from being sent: ESC [ m would reset all
  // attributes.
  if (pen && pen->foreground == cell.foreground && pen->background == cell.background &&
      pen->blink == cell.blink) {
    return;
  }
  out += "\x1b[";
  bool first = true;
  auto separate = [&] {
    if (!first) out += ';';
    first = false;
  };
  if (!pen) {
    out += '0';
    first = false;
    if (cell.blink) out += ";5";
  } else if (pen->blink != cell.blink) {
    separate();
    out += cell.blink ? "5" : "25";
  }
  if (!pen || pen->foreground != cell.foreground) {
    separate();
    append_colour(out, cell.foreground, false);
  }
  if (!pen || pen->background != cell.background) {
    separate();
    append_colour(out, cell.background, true);
  }
  out += 'm';
  pen = Pen{cell.foreground, cell.background, cell.blink};
}

void move_to(std::string& out, int row, int column) {
  out += "\x1b[";
  append_number(out, static_cast<std::uint32_t>(row));
  out += ';';
  append_number(out, static_cast<std::uint32_t>(column));
  out += 'H';
}

bool blank_glyph(char32_t glyph) {
  return glyph == U' ' || glyph == 0x00A0;
}

}  // namespace

// Positions count from 1, as the terminal's do. The background is cut to its low three bits, and
// blink travels separately. Outside 80x25 text mode the cursor is hidden.
TerminalFrame text_frame(const TextScreen& screen) {
  TerminalFrame frame(text_rows, screen_columns);
  for (int row = 1; row <= text_rows; ++row) {
    for (int column = 1; column <= screen_columns; ++column) {
      const Cell& cell = screen.cell(row, column);
      frame.at(row, column) = TerminalCell{
          cp437_to_unicode(cell.character),
          TerminalColour::indexed(terminal_colour_index(cell.foreground)),
          TerminalColour::indexed(terminal_colour_index(cell.background & 7)), cell.blink};
    }
  }
  const CursorPosition cursor = screen.cursor_position();
  frame.cursor_visible = screen.mode() == DisplayMode::text_80x25 && screen.text_cursor_visible();
  frame.cursor_row = cursor.row;
  frame.cursor_column = cursor.column;
  return frame;
}

// The terminal must still show `previous`, or the skipped cells stay wrong. Null, or a frame of
// another size, means a full redraw.
std::string encode_frame(const TerminalFrame* previous, const TerminalFrame& next) {
  if (previous != nullptr && (previous->rows != next.rows || previous->columns != next.columns)) {
    previous = nullptr;
  }
  std::string out;
  const bool cursor_was_visible = previous != nullptr && previous->cursor_visible;
  if (previous == nullptr || (cursor_was_visible && !next.cursor_visible)) out += "\x1b[?25l";
  // Attributes are reset before the clear because many terminals erase with the current background
  // colour.
  if (previous == nullptr) out += "\x1b[0m\x1b[H\x1b[2J";

  // Starts empty on each call, so the first cell written does not rely on colours left by earlier
  // output.
  std::optional<Pen> pen;
  // Where the terminal's cursor stands while cells are written; 0 when not known.
  int at_row = previous == nullptr ? 1 : 0;
  int at_column = previous == nullptr ? 1 : 0;
  bool wrote = false;
  for (int row = 1; row <= next.rows; ++row) {
    for (int column = 1; column <= next.columns; ++column) {
      const TerminalCell& cell = next.at(row, column);
      if (previous != nullptr && previous->at(row, column) == cell) continue;
      if (at_row != row || at_column != column) {
        // A short gap in the row is jumped with a relative move: from column 5 to 9 it is ESC [ 4
        // C. Gaps of 10 or more, and unknown positions, get an absolute move.
        if (at_row == row && at_column != 0 && column > at_column && column - at_column < 10) {
          out += "\x1b[";
          append_number(out, static_cast<std::uint32_t>(column - at_column));
          out += 'C';
        } else {
          move_to(out, row, column);
        }
      }
      set_pen(out, pen, cell);
      append_utf8(out, cell.glyph);
      wrote = true;
      // Counts on each glyph being one column wide.
      at_row = row;
      // After the last column the terminal may wait to wrap: place the cursor anew.
      at_column = column < next.columns ? column + 1 : 0;
    }
  }

  if (next.cursor_visible) {
    const bool moved = previous == nullptr || previous->cursor_row != next.cursor_row ||
                       previous->cursor_column != next.cursor_column;
    // Writing cells moves the cursor away, so it is put back even when its own position did not
    // change.
    if (wrote || moved || !cursor_was_visible) move_to(out, next.cursor_row, next.cursor_column);
    if (!cursor_was_visible) out += "\x1b[?25h";
  }
  return out;
}

// Searches from the bottom up; a blank on a background other than colour 0 counts as visible.
// Returns 0 when no row shows anything.
int last_visible_row(const TerminalFrame& frame) {
  for (int row = frame.rows; row >= 1; --row) {
    for (int column = 1; column <= frame.columns; ++column) {
      const TerminalCell& cell = frame.at(row, column);
      if (!blank_glyph(cell.glyph) || cell.background != TerminalColour::indexed(0)) return row;
    }
  }
  return 0;
}

}  // namespace tavo
