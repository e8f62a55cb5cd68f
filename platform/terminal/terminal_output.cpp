/*
 * Turns the text screen into a grid of terminal cells, and two such grids into the bytes that lead
 * from one to the other. encode_frame() walks the new grid row by row, skips cells equal to the
 * previous ones, and for the others moves the cursor if needed, sets the colours that differ and
 * appends the glyph. It tracks the cursor and the pen as the terminal will have them, so that what
 * is already in force is not sent again. Nothing is kept between calls: the caller supplies the
 * previous frame.
 */
#include "platform/terminal/terminal_output.hpp"

#include <optional>
#include <span>

#include "console/cp437.hpp"

namespace tavo {

namespace {

void append_number(std::string& out, std::uint32_t value) {
  out += std::to_string(value);
}

// The select-graphic-rendition parameter of a foreground or background colour.
void append_colour(std::string& out, TerminalColour colour, bool background) {
  if (colour.rgb()) {
    out += background ? "48;2;" : "38;2;";
    append_number(out, (colour.value() >> 16) & 0xFF);
    out += ';';
    append_number(out, (colour.value() >> 8) & 0xFF);
    out += ';';
    append_number(out, colour.value() & 0xFF);
    return;
  }
  // Colours 0 to 7 count from 30 or 40, the bright ones from 90 or 100: index 12 gives 94 as
  // foreground, 104 as background.
  const std::uint32_t index = colour.value() & 15;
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
  if (pen && pen->foreground == cell.foreground && pen->background == cell.background &&
      pen->blink == cell.blink) {
    return;
  }
  out += sequence::csi;
  bool first = true;
  auto separate = [&] {
    if (!first) out += ';';
    first = false;
  };
  // With the pen unknown, 0 first clears whatever attributes are in force, so blink needs naming
  // only when it is on.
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

bool blank_glyph(char32_t glyph) {
  return glyph == U' ' || glyph == 0x00A0;
}

}  // namespace

void append_move(std::string& out, int row, int column) {
  out += sequence::csi;
  append_number(out, static_cast<std::uint32_t>(row));
  out += ';';
  append_number(out, static_cast<std::uint32_t>(column));
  out += 'H';
}

TerminalFrame text_frame(const TextScreen& screen) {
  TerminalFrame frame(text_rows, screen_columns);
  // The screen must hold at least text_rows × screen_columns cells; further ones are left out.
  const std::span<const Cell> cells = screen.cells().first(frame.cells.size());
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const Cell& cell = cells[i];
    // The background keeps only its low three bits: PC colour 12 becomes 4, which is the
    // terminal's 1.
    frame.cells[i] = TerminalCell{
        cp437_to_unicode(cell.character),
        TerminalColour::indexed(terminal_colour_index(cell.foreground)),
        TerminalColour::indexed(terminal_colour_index(cell.background & 7)), cell.blink};
  }
  const CursorPosition cursor = screen.cursor_position();
  frame.cursor_visible = screen.mode() == DisplayMode::text_80x25 && screen.text_cursor_visible();
  frame.cursor_row = cursor.row;
  frame.cursor_column = cursor.column;
  return frame;
}

std::string encode_frame(const TerminalFrame* previous, const TerminalFrame& next,
                         const CharacterSet& charset) {
  if (previous != nullptr && (previous->rows != next.rows || previous->columns != next.columns ||
                              previous->top != next.top || previous->left != next.left)) {
    previous = nullptr;
  }
  std::string out;
  // Read after `previous` may have been dropped: a full redraw counts the cursor as hidden, so
  // that it is shown again at the end.
  const bool cursor_was_visible = previous != nullptr && previous->cursor_visible;
  if (previous == nullptr || (cursor_was_visible && !next.cursor_visible)) {
    out += sequence::hide_cursor;
  }
  if (previous == nullptr) {
    out += sequence::reset_colours;
    out += sequence::cursor_home;
    out += sequence::clear_screen;
  }
  const auto move_to = [&](int row, int column) {
    append_move(out, next.top + row, next.left + column);
  };

  // Unknown at the start of each call, so the first cell sent names its colours in full.
  std::optional<Pen> pen;
  // Where the terminal's cursor stands while cells are written; 0 when not known.
  int at_row = previous == nullptr && next.top == 0 && next.left == 0 ? 1 : 0;
  // cursor_home leaves the cursor at 1,1, so a full redraw without offset writes its first cell
  // with no move.
  int at_column = at_row;
  bool wrote = false;
  for (int row = 1; row <= next.rows; ++row) {
    for (int column = 1; column <= next.columns; ++column) {
      const TerminalCell& cell = next.at(row, column);
      if (previous != nullptr && previous->at(row, column) == cell) continue;
      if (at_row != row || at_column != column) {
        // A short gap in the same row is crossed by a relative move, shorter than an absolute one:
        // from column 5 to 8 it is ESC [ 3 C.
        if (at_row == row && at_column != 0 && column > at_column && column - at_column < 10) {
          out += sequence::csi;
          append_number(out, static_cast<std::uint32_t>(column - at_column));
          out += 'C';
        } else {
          move_to(row, column);
        }
      }
      set_pen(out, pen, cell);
      charset.append(out, cell.glyph);
      wrote = true;
      at_row = row;
      // After the last column the terminal may wait to wrap: place the cursor anew.
      at_column = column < next.columns ? column + 1 : 0;
    }
  }

  if (next.cursor_visible) {
    // Writing cells drags the cursor along, so it is put back even when its place has not changed.
    const bool moved = previous == nullptr || previous->cursor_row != next.cursor_row ||
                       previous->cursor_column != next.cursor_column;
    if (wrote || moved || !cursor_was_visible) move_to(next.cursor_row, next.cursor_column);
    if (!cursor_was_visible) out += sequence::show_cursor;
  }
  return out;
}

int last_visible_row(const TerminalFrame& frame) {
  for (int row = frame.rows; row >= 1; --row) {
    for (int column = 1; column <= frame.columns; ++column) {
      const TerminalCell& cell = frame.at(row, column);
      // Foreground and blink do not count; an RGB black background does, since its word differs
      // from that of index 0.
      if (!blank_glyph(cell.glyph) || cell.background != TerminalColour::indexed(0)) return row;
    }
  }
  return 0;
}

}  // namespace tavo
