#include "screens/closing_screen.hpp"

#include "console/line_input.hpp"
#include "screens/closing_screen_texts.hpp"

namespace tavo {

namespace {

void write_line(TextScreen& screen, Text text) {
  screen.write_text(text);
  screen.end_line();
}

}  // namespace

void show_closing_screen(TextScreen& screen) {
  // The results are still in the text mode; the switch to the graphics mode clears the display.
  screen.clear_screen();
  screen.select_mode(DisplayMode::graphics_640x480);
  screen.set_colours(3, 0);
  for (int i = 0; i < 4; ++i) screen.end_line();
  for (const BannerRow& row : closing_texts::banner) write_line(screen, row.text());

  screen.set_cursor(13, 1);
  screen.set_colours(13, 0);
  for (Text line : closing_texts::information) write_line(screen, line);
  for (int i = 0; i < 4; ++i) screen.end_line();

  // The line typed is not used.
  read_text(screen, closing_texts::prompt);
}

}  // namespace tavo
