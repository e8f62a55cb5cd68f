#include "screens/parameter_entry.hpp"

#include <span>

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

// A text at its place in its colours; the frame's light grey is the screen's bg_color.
struct EntryLine {
  static constexpr int frame = -1;  // the background: bg_color
  int row;
  int column;
  int foreground;
  int background;
  Text text;
  bool line_end = true;
};

void draw(Session& session, const EntryLine& line) {
  session.set_cursor(line.row, line.column);
  session.set_colours(line.foreground,
                      line.background == EntryLine::frame ? session.bg_color() : line.background);
  session.write_text(line.text);
  if (line.line_end) session.end_line();
}

// One entry screen: its texts, the place where the value is typed, the texts drawn after it,
// the line of the summary block that shows the value as stored, and the blanks that clear the
// upper half afterwards (none on the last screen: its explanation stays for the final wait).
struct EntryStep {
  std::span<const EntryLine> before;
  int value_column;
  float DesignParameters::*value;
  std::span<const EntryLine> after;
  int echo_row;
  Text echo_label;
  int echo_position;
  Text unit;
  Text clearing;
};

constexpr int frame = EntryLine::frame;

constexpr EntryLine lower_lines[] = {
    {4, 14, blue, frame, texts::lower_heading},
    {9, 2, red, frame, texts::rule},
    {10, 14, black, frame, texts::lower_prompt},
    {11, 14, black, frame, texts::megahertz_prompt, false},
};
constexpr EntryLine lower_lines_after[] = {{18, 2, red, frame, texts::rule}};
constexpr EntryLine upper_lines[] = {
    {9, 2, red, frame, texts::rule},
    {4, 14, blue, frame, texts::upper_heading},
    {10, 14, black, frame, texts::upper_prompt},
    {11, 14, black, frame, texts::megahertz_prompt, false},
};
constexpr EntryLine shortening_lines[] = {
    {9, 2, red, frame, texts::rule},
    {24, 1, yellow, red, texts::factor_bar},
    {4, 14, blue, frame, texts::shortening_line_1},
    {5, 14, blue, frame, texts::shortening_line_2},
    {6, 14, blue, frame, texts::shortening_line_3},
    {10, 14, black, frame, texts::shortening_prompt},
    {11, 14, black, frame, texts::shortening_range, false},
};
constexpr EntryLine spacing_lines[] = {
    {9, 2, red, frame, texts::rule},
    {24, 1, yellow, red, texts::factor_bar},
    {4, 14, blue, frame, texts::spacing_line_1},
    {5, 14, blue, frame, texts::spacing_line_2},
    {6, 14, blue, frame, texts::spacing_line_3},
    {7, 14, blue, frame, texts::spacing_line_4},
    {10, 14, black, frame, texts::spacing_prompt},
    {11, 14, black, frame, texts::spacing_range, false},
};

constexpr EntryStep entry_steps[] = {
    {lower_lines, 48, &DesignParameters::lower_frequency_mhz, lower_lines_after, 19,
     texts::lower_echo, position_entry_lower_frequency, texts::megahertz, texts::first_clearing},
    {upper_lines,
     48,
     &DesignParameters::upper_frequency_mhz,
     {},
     20,
     texts::upper_echo,
     position_entry_upper_frequency,
     texts::megahertz,
     texts::later_clearing},
    {shortening_lines,
     42,
     &DesignParameters::shortening_factor,
     {},
     21,
     texts::shortening_echo,
     position_entry_shortening_factor,
     {},
     texts::later_clearing},
    {spacing_lines,
     47,
     &DesignParameters::spacing_factor,
     {},
     22,
     texts::spacing_echo,
     position_entry_spacing_factor,
     {},
     {}},
};

void enter_value(Session& session, const EntryStep& step, DesignParameters& parameters) {
  for (const EntryLine& line : step.before) draw(session, line);
  // The typed value is echoed in the colours in force, starting where the cursor is put.
  float& value = parameters.*step.value;
  session.set_cursor(11, step.value_column);
  session.set_colours(black, session.bg_color());
  read_number(session, value);
  for (const EntryLine& line : step.after) draw(session, line);

  // The summary block: the label, the value as stored and the unit, if any.
  draw(session, {step.echo_row, 14, red, frame, step.echo_label, false});
  write_number(session, value, step.echo_position);
  if (!step.unit.empty()) session.write_text(step.unit);
  session.end_line();

  // Rows 3 to 12 are cleared from column 2 in the colours left by the screen's last item; what
  // lies right of the cleared columns stays.
  if (step.clearing.empty()) return;
  for (int row = 3; row <= 12; ++row) {
    session.set_cursor(row, 2);
    session.write_line(step.clearing);
  }
}

void set_up(Session& session) {
  session.clear_screen();
  session.select_mode(DisplayMode::text_80x25);
  session.set_colours(light_grey, black);
  session.clear_screen();
  session.set_bg_color(light_grey);
  for (int row = 3; row <= 23; ++row) draw(session, {row, 1, red, frame, texts::frame_row});
  draw(session, {2, 1, yellow, red, texts::title_bar});
  draw(session, {24, 1, yellow, red, texts::entry_bar});
}

}  // namespace

void show_parameter_entry(Session& session, DesignParameters& parameters) {
  set_up(session);
  for (const EntryStep& step : entry_steps) enter_value(session, step, parameters);
  // A last look at the four values before the calculation; the line typed is not used.
  draw(session, {24, 1, yellow, red, texts::return_bar});
  session.set_cursor(24, 77);
  session.set_colours(yellow, red);
  read_text(session);
}

}  // namespace tavo
