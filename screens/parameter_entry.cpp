#include "screens/parameter_entry.hpp"

#include "console/colours.hpp"
#include "console/line_input.hpp"
#include "console/number_format.hpp"
#include "screens/parameter_entry_texts.hpp"
#include "screens/report_positions.hpp"

namespace tavo {

namespace {

namespace texts = entry_texts;

// The light grey inside the frame is session.bg_color().
using colours::black;
using colours::blue;
using colours::light_grey;
using colours::red;
using colours::yellow;

void line_at(Session& session, int row, int column, int foreground, int background, Text text) {
  session.set_cursor(row, column);
  session.set_colours(foreground, background);
  session.write_text(text);
  session.end_line();
}

void text_at(Session& session, int row, int column, int foreground, int background, Text text) {
  session.set_cursor(row, column);
  session.set_colours(foreground, background);
  session.write_text(text);
}

// The typed value is echoed in the colours in force, starting where the cursor is put.
void read_value_at(Session& session, int row, int column, float& value) {
  session.set_cursor(row, column);
  session.set_colours(black, session.bg_color());
  read_number(session, value);
}

// One line of the summary block: the label, the value as stored and an optional unit.
void echo_line(Session& session, int row, Text label, float value, int position, Text unit) {
  text_at(session, row, 14, red, session.bg_color(), label);
  write_number(session, value, position);
  if (!unit.empty()) session.write_text(unit);
  session.end_line();
}

// Clears rows 3 to 12 from column 2 in the colours left by the screen's last item; what lies
// right of the cleared columns stays.
void clear_upper_half(Session& session, Text blanks) {
  for (int row = 3; row <= 12; ++row) {
    session.set_cursor(row, 2);
    session.write_text(blanks);
    session.end_line();
  }
}

void set_up(Session& session) {
  session.clear_screen();
  session.select_mode(DisplayMode::text_80x25);
  session.set_colours(light_grey, black);
  session.clear_screen();
  session.set_bg_color(light_grey);
  for (int row = 3; row <= 23; ++row)
    line_at(session, row, 1, red, session.bg_color(), texts::frame_row);
  line_at(session, 2, 1, yellow, red, texts::title_bar);
  line_at(session, 24, 1, yellow, red, texts::entry_bar);
}

void enter_lower_frequency(Session& session, DesignParameters& parameters) {
  line_at(session, 4, 14, blue, session.bg_color(), texts::lower_heading);
  line_at(session, 9, 2, red, session.bg_color(), texts::rule);
  line_at(session, 10, 14, black, session.bg_color(), texts::lower_prompt);
  text_at(session, 11, 14, black, session.bg_color(), texts::megahertz_prompt);
  read_value_at(session, 11, 48, parameters.lower_frequency_mhz);
  line_at(session, 18, 2, red, session.bg_color(), texts::rule);
  echo_line(session, 19, texts::lower_echo, parameters.lower_frequency_mhz,
            position_entry_lower_frequency, texts::megahertz);
  clear_upper_half(session, texts::first_clearing);
}

void enter_upper_frequency(Session& session, DesignParameters& parameters) {
  line_at(session, 9, 2, red, session.bg_color(), texts::rule);
  line_at(session, 4, 14, blue, session.bg_color(), texts::upper_heading);
  line_at(session, 10, 14, black, session.bg_color(), texts::upper_prompt);
  text_at(session, 11, 14, black, session.bg_color(), texts::megahertz_prompt);
  read_value_at(session, 11, 48, parameters.upper_frequency_mhz);
  echo_line(session, 20, texts::upper_echo, parameters.upper_frequency_mhz,
            position_entry_upper_frequency, texts::megahertz);
  clear_upper_half(session, texts::later_clearing);
}

void enter_shortening_factor(Session& session, DesignParameters& parameters) {
  line_at(session, 9, 2, red, session.bg_color(), texts::rule);
  line_at(session, 24, 1, yellow, red, texts::factor_bar);
  line_at(session, 4, 14, blue, session.bg_color(), texts::shortening_line_1);
  line_at(session, 5, 14, blue, session.bg_color(), texts::shortening_line_2);
  line_at(session, 6, 14, blue, session.bg_color(), texts::shortening_line_3);
  line_at(session, 10, 14, black, session.bg_color(), texts::shortening_prompt);
  text_at(session, 11, 14, black, session.bg_color(), texts::shortening_range);
  read_value_at(session, 11, 42, parameters.shortening_factor);
  echo_line(session, 21, texts::shortening_echo, parameters.shortening_factor,
            position_entry_shortening_factor, {});
  clear_upper_half(session, texts::later_clearing);
}

// The last screen is not cleared: its explanation stays for the final wait.
void enter_spacing_factor(Session& session, DesignParameters& parameters) {
  line_at(session, 9, 2, red, session.bg_color(), texts::rule);
  line_at(session, 24, 1, yellow, red, texts::factor_bar);
  line_at(session, 4, 14, blue, session.bg_color(), texts::spacing_line_1);
  line_at(session, 5, 14, blue, session.bg_color(), texts::spacing_line_2);
  line_at(session, 6, 14, blue, session.bg_color(), texts::spacing_line_3);
  line_at(session, 7, 14, blue, session.bg_color(), texts::spacing_line_4);
  line_at(session, 10, 14, black, session.bg_color(), texts::spacing_prompt);
  text_at(session, 11, 14, black, session.bg_color(), texts::spacing_range);
  read_value_at(session, 11, 47, parameters.spacing_factor);
  echo_line(session, 22, texts::spacing_echo, parameters.spacing_factor,
            position_entry_spacing_factor, {});
}

}  // namespace

void show_parameter_entry(Session& session, DesignParameters& parameters) {
  set_up(session);
  enter_lower_frequency(session, parameters);
  enter_upper_frequency(session, parameters);
  enter_shortening_factor(session, parameters);
  enter_spacing_factor(session, parameters);
  // A last look at the four values before the calculation; the line typed is not used.
  line_at(session, 24, 1, yellow, red, texts::return_bar);
  session.set_cursor(24, 77);
  session.set_colours(yellow, red);
  read_text(session);
}

}  // namespace tavo
