#include "screens/construction_screen.hpp"

#include "console/arithmetic.hpp"
#include "console/colours.hpp"
#include "console/line_input.hpp"
#include "console/vector_drawing.hpp"
#include "screens/construction_screen_texts.hpp"
#include "screens/program_title.hpp"
#include "screens/sketch/construction_sketch.hpp"

namespace tavo {

namespace {

using colours::black;
using colours::light_blue;
using colours::light_green;
using colours::light_magenta;
using colours::red;
using colours::yellow;

// The side view on the left, the front view on the right. Equal colours mark the parts of the
// same boom; a later shape covers an earlier one.
void draw_sketch(Session& session) {
  // The coordinates are whole numbers far below 2^24: exact as single precision.
  const auto line = [&session](const sketch::Shape& shape) {
    draw_line(session, static_cast<float>(shape.x1), static_cast<float>(shape.y1),
              static_cast<float>(shape.x2), static_cast<float>(shape.y2), shape.colour);
  };
  const auto box = [&session](const sketch::Shape& shape) {
    fill_box(session, static_cast<float>(shape.x1), static_cast<float>(shape.y1),
             static_cast<float>(shape.x2), static_cast<float>(shape.y2), shape.colour);
  };
  for (const sketch::Shape& tip_line : sketch::tip_lines) line(tip_line);
  line(sketch::boom_top_edge);
  line(sketch::boom_end);
  box(sketch::boom_bar);
  for (const sketch::Shape& bar : sketch::element_bars) box(bar);
  // Front view: the cross-sections of the two booms, an element leaving each of them.
  draw_box(session, 500, 159, 511, 171, light_magenta);
  draw_box(session, 516, 159, 527, 171, light_green);
  fill_box(session, 508, 157, 509, 221, light_magenta);
  fill_box(session, 518, 174, 519, 110, light_green);
  line(sketch::boom_middle);
}

// The double frame around the notes, rows 20 to 29.
void draw_note_frame(Session& session) {
  draw_box(session, 2, 295, 636, 477, light_magenta);
  draw_box(session, 3, 296, 635, 476, red);
}

}  // namespace

void show_construction_screen(Session& session) {
  // Still in the graphics mode of the gain diagram: the selection keeps the cleared surface.
  session.clear_screen();
  session.select_mode(DisplayMode::graphics_640x480);
  session.set_bg_color(black);
  session.set_colours(yellow, session.bg_color());
  write_program_title(session);

  session.set_cursor(9, 4);
  session.set_colours(light_magenta, session.bg_color());
  session.write_line(construction_texts::element_numbers);
  session.set_cursor(12, 4);
  session.set_colours(light_magenta, session.bg_color());
  session.write_line(construction_texts::spacing_labels);

  draw_sketch(session);
  session.set_cursor(17, 35);
  session.write_line(construction_texts::view_names);

  // Page 1: the first line from column 3, the others from column 1 after the line ends.
  session.set_cursor(20, 3);
  session.set_colours(light_green, session.bg_color());
  for (Text line : construction_texts::page_1_upper) session.write_line(line);
  session.end_line();
  for (Text line : construction_texts::page_1_lower) session.write_line(line);
  draw_note_frame(session);

  session.set_cursor(29, 69);
  session.set_colours(light_magenta);
  float discarded = 0;
  read_number(session, discarded, construction_texts::first_prompt);

  // Blank the notes inside the frame, row by row.
  for (float row = 20; row <= 29; row += 1) {
    session.set_colours(light_blue, black);
    // A row always fits; were it not to, the conversion would have recorded failure 6 and the
    // cursor setting would report it.
    session.set_cursor(to_int16(session.failures(), row).value_or(0), 4);
    session.write_line(construction_texts::note_row_blanks);
  }

  // Page 2.
  session.set_colours(light_green);
  int row = 20;
  for (Text line : construction_texts::page_2) {
    session.set_cursor(row++, 3);
    session.write_line(line);
  }
  draw_note_frame(session);

  session.set_cursor(29, 3);
  session.set_colours(light_magenta);
  read_number(session, discarded, construction_texts::second_prompt);
}

}  // namespace tavo
