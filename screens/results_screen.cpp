#include "screens/results_screen.hpp"

#include "console/colours.hpp"
#include "console/line_input.hpp"
#include "console/number_format.hpp"
#include "design/element_series.hpp"
#include "screens/bg_color.hpp"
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

void write_picture(TextScreen& screen, Text picture, float value) {
  screen.write_text(format_picture(picture, value));
}

void draw_element_line(TextScreen& screen, const ElementRow& row) {
  const int screen_row = 3 + row.element_number;
  screen.set_cursor(screen_row, 3);
  screen.set_colours(light_green, bg_color);
  screen.write_text(texts::element);
  write_picture(screen, texts::number_picture, static_cast<float>(row.element_number));
  screen.write_text(texts::equals);
  screen.set_cursor(screen_row, 13);
  write_picture(screen, texts::half_length_picture, row.half_length_cm);
  screen.write_text(texts::centimetres);
  screen.end_line();
}

// For element 21 this line is on the bottom row: its line end scrolls the screen before the
// boom part is written on the new bottom row.
void draw_spacing_line(TextScreen& screen, const ElementRow& row) {
  const int screen_row = 4 + row.element_number;
  screen.set_cursor(screen_row, 30);
  screen.set_colours(light_cyan, bg_color);
  screen.write_text(texts::spacing);
  write_picture(screen, texts::number_picture, static_cast<float>(row.element_number));
  screen.write_text(texts::equals);
  screen.set_cursor(screen_row, 40);
  write_picture(screen, texts::length_picture, row.spacing_cm);
  screen.write_text(texts::centimetres);
  screen.end_line();

  screen.set_cursor(screen_row, 56);
  screen.set_colours(light_magenta, bg_color);
  screen.write_text(texts::boom);
  screen.set_cursor(screen_row, 68);
  write_picture(screen, texts::length_picture, row.boom_length_cm);
  screen.write_text(texts::centimetres);
}

// Runs the series, drawing each row before the next is computed. Returns the final element
// number: that of the terminating row, or 22 when 21 full rows came without one.
int draw_element_table(TextScreen& screen, const DesignParameters& parameters,
                       DesignResult& result) {
  ElementSeries series;
  series.begin(parameters, result.longest_half_length_cm, result.stop_length_cm);
  result.computable = false;
  while (series.element_number() <= max_element_rows) {
    const ElementRow row = series.current_row();
    draw_element_line(screen, row);
    if (!series.above_stop()) {
      result.computable = true;
      break;
    }
    draw_spacing_line(screen, row);
    series.advance();
  }
  return series.element_number();
}

void draw_not_computable(TextScreen& screen) {
  for (int row = first_table_row; row <= last_table_row; ++row) {
    screen.set_cursor(row, 1);
    screen.set_colours(red, light_grey);
    screen.write_text(texts::blank_row);
    screen.end_line();
  }
  screen.set_cursor(10, 2);
  screen.set_colours(red, light_grey);
  screen.write_text(texts::not_computable);
  screen.end_line();
}

// The first number in free format here is the lower frequency: an arithmetic failure of the
// calculation or of the series is reported there, with the table already drawn.
void draw_header(TextScreen& screen, const DesignParameters& parameters,
                 const DesignResult& result) {
  for (int row = 1; row <= 3; ++row) {
    screen.set_cursor(row, 1);
    screen.set_colours(light_magenta, red);
    screen.write_text(texts::blank_row);
    screen.end_line();
  }
  screen.set_colours(yellow, red);

  screen.set_cursor(1, 6);
  screen.write_text(texts::title);
  write_number(screen, parameters.lower_frequency_mhz, position_results_lower_frequency);
  screen.write_text(texts::to);
  write_number(screen, parameters.upper_frequency_mhz, position_results_upper_frequency);
  screen.write_text(texts::megahertz);
  screen.end_line();

  screen.set_cursor(1, 46);
  screen.write_text(texts::gain);
  write_number(screen, result.gain_dbd, position_results_gain);
  screen.write_text(texts::decibels);

  screen.set_cursor(3, 6);
  screen.write_text(texts::shortening_factor);
  write_number(screen, parameters.shortening_factor, position_results_shortening_factor);

  screen.set_cursor(3, 46);
  screen.write_text(texts::spacing_factor);
  write_number(screen, parameters.spacing_factor, position_results_spacing_factor);

  screen.set_cursor(2, 46);
  screen.write_text(texts::target_spacing_factor);
  write_picture(screen, texts::factor_picture, result.optimum_spacing_factor);

  screen.set_cursor(2, 6);
  screen.write_text(texts::shortest_element);
  write_picture(screen, texts::length_picture, result.shortest_element_cm);
  screen.write_text(texts::centimetres);
  screen.end_line();
}

}  // namespace

void show_results_screen(TextScreen& screen, const DesignParameters& parameters,
                         DesignResult& result) {
  screen.clear_screen();
  screen.select_mode(DisplayMode::text_80x25);
  screen.set_colours(red, black);
  screen.clear_screen();
  bg_color = black;

  for (int row = first_table_row; row <= last_table_row; ++row) {
    screen.set_cursor(row, 1);
    screen.set_colours(red, bg_color);
    screen.write_text(texts::blank_row);
  }

  const int final_element = draw_element_table(screen, parameters, result);
  if (!result.computable) draw_not_computable(screen);
  draw_header(screen, parameters, result);

  // The wait stands at the end of the last element line; when the series is not computable
  // it is on the bottom row, and its line end scrolls the screen once more.
  screen.set_cursor(3 + final_element, 79);
  read_text(screen);
}

}  // namespace tavo
