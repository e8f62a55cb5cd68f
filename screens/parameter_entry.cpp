#include "screens/parameter_entry.hpp"

#include "console/colours.hpp"
#include "console/line_input.hpp"
#include "console/number_format.hpp"
#include "screens/bg_color.hpp"
#include "screens/parameter_entry_texts.hpp"
#include "screens/report_positions.hpp"

namespace tavo {

namespace {

namespace texts = entry_texts;

// The light grey inside the frame is bg_color.
using colours::black;
using colours::blue;
using colours::light_grey;
using colours::red;
using colours::yellow;

void line_at(TextScreen& screen, int row, int column, int foreground, int background, Text text) {
  screen.set_cursor(row, column);
  screen.set_colours(foreground, background);
  screen.write_text(text);
  screen.end_line();
}

void text_at(TextScreen& screen, int row, int column, int foreground, int background, Text text) {
  screen.set_cursor(row, column);
  screen.set_colours(foreground, background);
  screen.write_text(text);
}

// The typed value is echoed in the colours in force, starting where the cursor is put.
void read_value_at(TextScreen& screen, int row, int column, float& value) {
  screen.set_cursor(row, column);
  screen.set_colours(black, bg_color);
  read_number(screen, value);
}

// One line of the summary block: the label, the value as stored and an optional unit.
void echo_line(TextScreen& screen, int row, Text label, float value, int position, Text unit) {
  text_at(screen, row, 14, red, bg_color, label);
  write_number(screen, value, position);
  if (!unit.empty()) screen.write_text(unit);
  screen.end_line();
}

// Clears rows 3 to 12 from column 2 in the colours left by the screen's last item; what lies
// right of the cleared columns stays.
void clear_upper_half(TextScreen& screen, Text blanks) {
  for (int row = 3; row <= 12; ++row) {
    screen.set_cursor(row, 2);
    screen.write_text(blanks);
    screen.end_line();
  }
}

void set_up(TextScreen& screen) {
  screen.clear_screen();
  screen.select_mode(DisplayMode::text_80x25);
  screen.set_colours(light_grey, black);
  screen.clear_screen();
  bg_color = light_grey;
  for (int row = 3; row <= 23; ++row) line_at(screen, row, 1, red, bg_color, texts::frame_row);
  line_at(screen, 2, 1, yellow, red, texts::title_bar);
  line_at(screen, 24, 1, yellow, red, texts::entry_bar);
}

void enter_lower_frequency(TextScreen& screen, DesignParameters& parameters) {
  line_at(screen, 4, 14, blue, bg_color, texts::lower_heading);
  line_at(screen, 9, 2, red, bg_color, texts::rule);
  line_at(screen, 10, 14, black, bg_color, texts::lower_prompt);
  text_at(screen, 11, 14, black, bg_color, texts::megahertz_prompt);
  read_value_at(screen, 11, 48, parameters.lower_frequency_mhz);
  line_at(screen, 18, 2, red, bg_color, texts::rule);
  echo_line(screen, 19, texts::lower_echo, parameters.lower_frequency_mhz,
            position_entry_lower_frequency, texts::megahertz);
  clear_upper_half(screen, texts::first_clearing);
}

void enter_upper_frequency(TextScreen& screen, DesignParameters& parameters) {
  line_at(screen, 9, 2, red, bg_color, texts::rule);
  line_at(screen, 4, 14, blue, bg_color, texts::upper_heading);
  line_at(screen, 10, 14, black, bg_color, texts::upper_prompt);
  text_at(screen, 11, 14, black, bg_color, texts::megahertz_prompt);
  read_value_at(screen, 11, 48, parameters.upper_frequency_mhz);
  echo_line(screen, 20, texts::upper_echo, parameters.upper_frequency_mhz,
            position_entry_upper_frequency, texts::megahertz);
  clear_upper_half(screen, texts::later_clearing);
}

void enter_shortening_factor(TextScreen& screen, DesignParameters& parameters) {
  line_at(screen, 9, 2, red, bg_color, texts::rule);
  line_at(screen, 24, 1, yellow, red, texts::factor_bar);
  line_at(screen, 4, 14, blue, bg_color, texts::shortening_line_1);
  line_at(screen, 5, 14, blue, bg_color, texts::shortening_line_2);
  line_at(screen, 6, 14, blue, bg_color, texts::shortening_line_3);
  line_at(screen, 10, 14, black, bg_color, texts::shortening_prompt);
  text_at(screen, 11, 14, black, bg_color, texts::shortening_range);
  read_value_at(screen, 11, 42, parameters.shortening_factor);
  echo_line(screen, 21, texts::shortening_echo, parameters.shortening_factor,
            position_entry_shortening_factor, {});
  clear_upper_half(screen, texts::later_clearing);
}

// The last screen is not cleared: its explanation stays for the final wait.
void enter_spacing_factor(TextScreen& screen, DesignParameters& parameters) {
  line_at(screen, 9, 2, red, bg_color, texts::rule);
  line_at(screen, 24, 1, yellow, red, texts::factor_bar);
  line_at(screen, 4, 14, blue, bg_color, texts::spacing_line_1);
  line_at(screen, 5, 14, blue, bg_color, texts::spacing_line_2);
  line_at(screen, 6, 14, blue, bg_color, texts::spacing_line_3);
  line_at(screen, 7, 14, blue, bg_color, texts::spacing_line_4);
  line_at(screen, 10, 14, black, bg_color, texts::spacing_prompt);
  text_at(screen, 11, 14, black, bg_color, texts::spacing_range);
  read_value_at(screen, 11, 47, parameters.spacing_factor);
  echo_line(screen, 22, texts::spacing_echo, parameters.spacing_factor,
            position_entry_spacing_factor, {});
}

}  // namespace

void show_parameter_entry(TextScreen& screen, DesignParameters& parameters) {
  set_up(screen);
  enter_lower_frequency(screen, parameters);
  enter_upper_frequency(screen, parameters);
  enter_shortening_factor(screen, parameters);
  enter_spacing_factor(screen, parameters);
  // A last look at the four values before the calculation; the line typed is not used.
  line_at(screen, 24, 1, yellow, red, texts::return_bar);
  screen.set_cursor(24, 77);
  screen.set_colours(yellow, red);
  read_text(screen);
}

}  // namespace tavo
