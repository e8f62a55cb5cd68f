#include "console/line_input.hpp"

#include <cstdint>

#include "console/arithmetic.hpp"
#include "console/number_parse.hpp"

namespace tavo {

namespace {

// The graphics mode has no display cursor: the cell at the cursor is shown inverted instead,
// every colour number n as 15 − n. Inverting twice gives the cell back.
void invert_cursor_cell(TextScreen& screen) {
  const CursorPosition at = screen.cursor_position();  // wrap_pending stays in column 80
  const int top = (at.row - 1) * cell_height;
  std::uint8_t* cell =
      screen.drawing_surface(top, top + cell_height - 1).cell_pixels(at.row, at.column);
  for (std::size_t y = 0; y < cell_height; ++y) {
    for (std::size_t x = 0; x < cell_width; ++x) {
      std::uint8_t& pixel = cell[y * surface_width + x];
      pixel = static_cast<std::uint8_t>(15 - (pixel & 15));
    }
  }
}

// Waits for the next key, showing the cursor meanwhile. Keys typed ahead are taken at once; a
// break request ends the run here.
Key wait_for_key(Session& session) {
  TextScreen& screen = session.screen();
  Device& device = session.device();
  Keyboard& keyboard = session.keyboard();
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
  if (keyboard.break_requested()) session.poll_break();
  return keyboard.take_key();
}

// Takes back the last character typed: the cell before the cursor becomes a blank in the
// current colours and the cursor stands on it. In the top-left cell there is no cell before.
void erase_last(Session& session, std::string& line) {
  if (line.empty()) return;
  const CursorPosition at = session.cursor_position();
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
  session.set_cursor(row, column);
  session.put_text(" ");
  session.set_cursor(row, column);
}

// The prompt, the edited line and the line end that closes every line input. Without a prompt
// nothing is written: even an empty put_text would make a scroll that wrap_pending defers.
std::string prompt_and_edit(Session& session, Text prompt) {
  if (!prompt.empty()) session.put_text(prompt);
  std::string line = edit_line(session);
  session.end_line();
  return line;
}

}  // namespace

std::string edit_line(Session& session) {
  std::string line;
  for (;;) {
    const Key key = wait_for_key(session);
    if (key.left_arrow || key.code == key_backspace) {
      erase_last(session, line);
    } else if (key.code == key_return) {
      return line;
    } else if (key.code == key_escape) {
      for (std::size_t typed = line.size(); typed > 0; --typed) erase_last(session, line);
    } else if (line.size() < max_line_length) {
      const char character = static_cast<char>(key.code);
      line.push_back(character);
      session.put_text(Text(&character, 1));
    }
  }
}

void read_number(Session& session, float& target, Text prompt) {
  store(session.failures(), target, parse_number(prompt_and_edit(session, prompt)));
}

std::string read_text(Session& session, Text prompt) {
  return parse_text(prompt_and_edit(session, prompt));
}

}  // namespace tavo
