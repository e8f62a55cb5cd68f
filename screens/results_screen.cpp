#include "screens/results_screen.hpp"

#include "console/colours.hpp"
#include "console/line_input.hpp"
#include "console/number_format.hpp"
#include "design/element_series.hpp"
#include "screens/report_positions.hpp"
#include "screens/results_screen_texts.hpp"

namespace tavo {

namespace {

namespace texts = results_texts;

using colours::black;
using colours::light_cyan;
using colours::light_green;
using colours::light_grey;
using colours::light_magenta;
using colours::red;
using colours::yellow;

// The first screen row of the table holds element 1; the spacing line of element n shares its
// row with the element line of n + 1.
constexpr int first_table_row = 4;
constexpr int last_table_row = 23;
constexpr int element_row(int element_number) {
  return first_table_row - 1 + element_number;
}

void write_picture(Session& session, Text picture, float value) {
  session.write_text(format_picture(picture, value));
}

// One numbered length of the table: "<label><number>=" from `label_column`, the value in its
// picture from `value_column`, " cm" and the line end.
struct NumberedLength {
  int label_column;
  int colour;
  Text label;
  int value_column;
  Text picture;
};

constexpr NumberedLength element_length{3, light_green, texts::element, 13,
                                        texts::half_length_picture};
constexpr NumberedLength spacing_length{30, light_cyan, texts::spacing, 40, texts::length_picture};

void draw_numbered_length(Session& session, const NumberedLength& layout, int screen_row,
                          int number, float value) {
  session.set_cursor(screen_row, layout.label_column);
  session.set_colours(layout.colour, session.bg_color());
  session.write_text(layout.label);
  write_picture(session, texts::number_picture, static_cast<float>(number));
  session.write_text(texts::equals);
  session.set_cursor(screen_row, layout.value_column);
  write_picture(session, layout.picture, value);
  session.write_line(texts::centimetres);
}

void draw_element_line(Session& session, const ElementRow& row) {
  draw_numbered_length(session, element_length, element_row(row.element_number), row.element_number,
                       row.half_length_cm);
}

// For element 21 this line is on the bottom row: its line end scrolls the screen before the
// boom part is written on the new bottom row.
void draw_spacing_line(Session& session, const ElementRow& row) {
  const int screen_row = element_row(row.element_number) + 1;
  draw_numbered_length(session, spacing_length, screen_row, row.element_number, row.spacing_cm);
  session.set_cursor(screen_row, 56);
  session.set_colours(light_magenta, session.bg_color());
  session.write_text(texts::boom);
  session.set_cursor(screen_row, 68);
  write_picture(session, texts::length_picture, row.boom_length_cm);
  session.write_text(texts::centimetres);
}

// Runs the series, drawing each row before the next is computed. Returns the final element
// number: that of the terminating row, or 22 when 21 full rows came without one.
int draw_element_table(Session& session, const DesignParameters& parameters, DesignResult& result,
                       ElementSeries& series) {
  series.begin(parameters, result.longest_half_length_cm, result.stop_length_cm,
               session.failures());
  result.computable = false;
  while (series.element_number() <= max_element_rows) {
    const ElementRow row = series.current_row();
    draw_element_line(session, row);
    if (!series.above_stop()) {
      result.computable = true;
      break;
    }
    draw_spacing_line(session, row);
    series.advance(session.failures());
  }
  return series.element_number();
}

void draw_not_computable(Session& session) {
  for (int row = first_table_row; row <= last_table_row; ++row) {
    session.set_cursor(row, 1);
    session.set_colours(red, light_grey);
    session.write_line(texts::blank_row);
  }
  session.set_cursor(10, 2);
  session.set_colours(red, light_grey);
  session.write_line(texts::not_computable);
}

// The first number in free format here is the lower frequency: an arithmetic failure of the
// calculation or of the series is reported there, with the table already drawn.
void draw_header(Session& session, const DesignParameters& parameters, const DesignResult& result) {
  for (int row = 1; row <= 3; ++row) {
    session.set_cursor(row, 1);
    session.set_colours(light_magenta, red);
    session.write_line(texts::blank_row);
  }
  session.set_colours(yellow, red);

  session.set_cursor(1, 6);
  session.write_text(texts::title);
  write_number(session, parameters.lower_frequency_mhz, position_results_lower_frequency);
  session.write_text(texts::to);
  write_number(session, parameters.upper_frequency_mhz, position_results_upper_frequency);
  session.write_line(texts::megahertz);

  session.set_cursor(1, 46);
  session.write_text(texts::gain);
  write_number(session, result.gain_dbd, position_results_gain);
  session.write_text(texts::decibels);

  session.set_cursor(3, 6);
  session.write_text(texts::shortening_factor);
  write_number(session, parameters.shortening_factor, position_results_shortening_factor);

  session.set_cursor(3, 46);
  session.write_text(texts::spacing_factor);
  write_number(session, parameters.spacing_factor, position_results_spacing_factor);

  session.set_cursor(2, 46);
  session.write_text(texts::target_spacing_factor);
  write_picture(session, texts::factor_picture, result.optimum_spacing_factor);

  session.set_cursor(2, 6);
  session.write_text(texts::shortest_element);
  write_picture(session, texts::length_picture, result.shortest_element_cm);
  session.write_line(texts::centimetres);
}

}  // namespace

void show_results_screen(Session& session, const DesignParameters& parameters, DesignResult& result,
                         ElementSeries& series) {
  session.clear_screen();
  session.select_mode(DisplayMode::text_80x25);
  session.set_colours(red, black);
  session.clear_screen();
  session.set_bg_color(black);

  for (int row = first_table_row; row <= last_table_row; ++row) {
    session.set_cursor(row, 1);
    session.set_colours(red, session.bg_color());
    session.write_text(texts::blank_row);
  }

  const int final_element = draw_element_table(session, parameters, result, series);
  if (!result.computable) draw_not_computable(session);
  draw_header(session, parameters, result);

  // The wait stands at the end of the last element line; when the series is not computable
  // it is on the bottom row, and its line end scrolls the screen once more.
  session.set_cursor(element_row(final_element), 79);
  read_text(session);
}

}  // namespace tavo
