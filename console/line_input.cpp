#include "console/line_input.hpp"

#include <cstdint>

#include "console/arithmetic.hpp"
#include "console/failure.hpp"
#include "console/number_parse.hpp"

namespace tavo {

namespace {

// The graphics mode has no display cursor: the cell at the cursor is shown inverted instead,
// every colour number n as 15 − n. Inverting twice gives the cell back.
void invert_cursor_cell(TextScreen& screen) {
  const CursorPosition at = screen.cursor_position();
  const int left = (at.column - 1) * cell_width;  // wrap_pending stays in column 80
  const int top = (at.row - 1) * cell_height;
  GraphicsSurface& surface = screen.surface();
  for (int y = top; y < top + cell_height; ++y) {
    for (int x = left; x < left + cell_width; ++x) {
      surface.at(x, y) = static_cast<std::uint8_t>(15 - (surface.at(x, y) & 15));
    }
  }
}

// Waits for the next key, showing the cursor meanwhile. Keys typed ahead are taken at once; a
// break request ends the run here.
Key wait_for_key(TextScreen& screen) {
  Device& device = screen.device();
  Keyboard& keyboard = screen.keyboard();
  const bool graphics = screen.mode() == DisplayMode::graphics_640x480;
  if (graphics) {
    invert_cursor_cell(screen);
  } else {
    screen.show_text_cursor(true);
  }
  for (;;) {
    device.pump(keyboard);
    if (keyboard.break_requested() || keyboard.has_key()) break;
    device.present(screen);
    device.wait(keyboard);
  }
  // The cell shows its own content again before the key takes effect.
  if (graphics) {
    invert_cursor_cell(screen);
  } else {
    screen.show_text_cursor(false);
  }
  if (keyboard.break_requested()) poll_break(screen);
  return keyboard.take_key();
}

// Takes back the last character typed: the cell before the cursor becomes a blank in the
// current colours and the cursor stands on it. In the top-left cell there is no cell before.
void erase_last(TextScreen& screen, std::string& line) {
  if (line.empty()) return;
  const CursorPosition at = screen.cursor_position();
  if (at.row == 1 && at.column == 1 && !at.wrap_pending) return;
  line.pop_back();
  int row = at.row;
  int column = at.column - 1;
  if (at.wrap_pending) {
    column = screen_columns;
  } else if (column < 1) {
    --row;
    column = screen_columns;
  }
  screen.set_cursor(row, column);
  screen.put_text(" ");
  screen.set_cursor(row, column);
}

// The prompt, the edited line and the line end that closes every line input. Without a prompt
// nothing is written: even an empty put_text would make a scroll that wrap_pending defers.
std::string prompt_and_edit(TextScreen& screen, Text prompt) {
  if (!prompt.empty()) screen.put_text(prompt);
  std::string line = edit_line(screen);
  screen.end_line();
  return line;
}

}  // namespace

std::string edit_line(TextScreen& screen) {
  std::string line;
  for (;;) {
    const Key key = wait_for_key(screen);
    if (key.left_arrow || key.code == key_backspace) {
      erase_last(screen, line);
    } else if (key.code == key_return) {
      return line;
    } else if (key.code == key_escape) {
      for (std::size_t typed = line.size(); typed > 0; --typed) erase_last(screen, line);
    } else if (line.size() < max_line_length) {
      const char character = static_cast<char>(key.code);
      line.push_back(character);
      screen.put_text(Text(&character, 1));
    }
  }
}

void read_number(TextScreen& screen, float& target, Text prompt) {
  store(target, parse_number(prompt_and_edit(screen, prompt)));
}

std::string read_text(TextScreen& screen, Text prompt) {
  return parse_text(prompt_and_edit(screen, prompt));
}

}  // namespace tavo
