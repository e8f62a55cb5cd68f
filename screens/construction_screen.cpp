#include "screens/construction_screen.hpp"

#include "console/arithmetic.hpp"
#include "console/colours.hpp"
#include "console/line_input.hpp"
#include "console/vector_drawing.hpp"
#include "screens/construction_screen_texts.hpp"
#include "screens/program_title.hpp"

namespace tavo {

namespace {

using colours::black;
using colours::light_blue;
using colours::light_green;
using colours::light_grey;
using colours::light_magenta;
using colours::red;
using colours::white;
using colours::yellow;

// The side view on the left, the front view on the right. Equal colours mark the parts of the
// same boom; a later shape covers an earlier one.
void draw_sketch(Session& session) {
  // Thin lines along the element tips.
  draw_line(session, 90, 57, 480, 113, light_grey);
  draw_line(session, 90, 275, 480, 219, light_grey);
  // The boom: a light green line along its top edge and down past its right end, then the bar.
  draw_line(session, 100, 158, 462, 158, light_green);
  draw_line(session, 463, 158, 463, 169, light_green);
  fill_box(session, 60, 160, 461, 171, light_magenta);
  // Six elements, each an upper and a lower bar in different colours, alternating.
  fill_box(session, 105, 61, 109, 160, light_magenta);
  fill_box(session, 105, 173, 109, 271, light_green);
  fill_box(session, 195, 74, 199, 158, light_green);
  fill_box(session, 195, 172, 199, 258, light_magenta);
  fill_box(session, 275, 85, 279, 159, light_magenta);
  fill_box(session, 275, 173, 279, 247, light_green);
  fill_box(session, 345, 95, 348, 158, light_green);
  fill_box(session, 345, 172, 348, 237, light_magenta);
  fill_box(session, 405, 104, 408, 159, light_magenta);
  fill_box(session, 405, 172, 408, 228, light_green);
  fill_box(session, 455, 111, 457, 158, light_green);
  fill_box(session, 455, 172, 457, 221, light_magenta);
  // Front view: the cross-sections of the two booms, an element leaving each of them.
  draw_box(session, 500, 159, 511, 171, light_magenta);
  draw_box(session, 516, 159, 527, 171, light_green);
  fill_box(session, 508, 157, 509, 221, light_magenta);
  fill_box(session, 518, 174, 519, 110, light_green);
  // The white line along the middle of the boom, over everything.
  draw_line(session, 90, 165, 480, 165, white);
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
