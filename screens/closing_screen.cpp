#include "screens/closing_screen.hpp"

#include "console/colours.hpp"
#include "console/line_input.hpp"
#include "screens/closing_screen_texts.hpp"

namespace tavo {

using colours::black;
using colours::cyan;
using colours::light_magenta;

void show_closing_screen(Session& session) {
  // The results are still in the text mode; the switch to the graphics mode clears the display.
  session.clear_screen();
  session.select_mode(DisplayMode::graphics_640x480);
  session.set_colours(cyan, black);
  for (int i = 0; i < 4; ++i) session.end_line();
  for (const BannerRow& row : closing_texts::banner) session.write_line(row.text());

  session.set_cursor(13, 1);
  session.set_colours(light_magenta, black);
  for (Text line : closing_texts::information) session.write_line(line);
  for (int i = 0; i < 4; ++i) session.end_line();

  // The line typed is not used.
  read_text(session, closing_texts::prompt);
}

}  // namespace tavo
