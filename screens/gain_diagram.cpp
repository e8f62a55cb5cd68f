/*
 * Draws a chart of antenna gain over shortening factor and spacing factor, then holds it until a
 * line is entered. The curves are a table built at compile time; one function paints it through
 * the session and takes no input that matters. Text rows and pixel coordinates are two separate
 * systems that must agree, since the scale values are written by cursor and the grid by pixels.
 * The order of drawing is the layering: later items cover earlier ones.
 */
#include "screens/gain_diagram.hpp"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <optional>
#include <span>

#include "console/colours.hpp"
#include "console/line_input.hpp"
#include "console/vector_drawing.hpp"
#include "screens/gain_diagram_texts.hpp"
#include "screens/placed_text.hpp"
#include "screens/program_title.hpp"

namespace tavo {

namespace {

using colours::black;
using colours::blue;
using colours::cyan;
using colours::light_magenta;
using colours::magenta;
using colours::red;
using colours::yellow;

// End points in screen pixels, y growing downwards; floats because that is what the drawing calls
// take.
struct Segment {
  float x1, y1, x2, y2;
};

// A contour curve of equal gain as straight segments; seven carry their gain as a label.
struct ContourCurve {
  // The longest curves in the table use all eight, so a finer curve needs this raised first.
  static constexpr std::size_t max_segments = 8;
  std::array<Segment, max_segments> segment_store{};
  // Entries from this index on are zeroed filler and must not be drawn.
  std::size_t segment_count = 0;
  std::optional<PlacedText> label;

  // The span points into this object, so it must not outlive the curve.
  constexpr std::span<const Segment> segments() const {
    return std::span<const Segment>(segment_store).first(segment_count);
  }
};

// Copies the list into the curve's own array, because the list's storage ends with the call.
consteval ContourCurve curve(std::initializer_list<Segment> segments,
                             std::optional<PlacedText> label) {
  // Reached during compilation, the throw stops the build, so an overlong curve cannot get into
  // the program.
  if (segments.size() > ContourCurve::max_segments) throw "too many segments";
  ContourCurve out;
  // The count serves as write index and ends as the number of segments stored.
  for (const Segment& segment : segments) out.segment_store[out.segment_count++] = segment;
  out.label = label;
  return out;
}

// From the top left towards the bottom right, each segment usually starting one pixel after the
// previous one ends.
constexpr std::array<ContourCurve, 14> contour_curves = {{
    curve({{62, 95, 68, 110}, {68, 111, 69, 114}, {69, 115, 67, 125}, {67, 126, 62, 135}},
          PlacedText{8, 7, "12"}),
    curve({{79, 85, 85, 95},
           {86, 96, 88, 105},
           {89, 106, 90, 116},
           {90, 117, 89, 125},
           {88, 126, 85, 135},
           {84, 136, 75, 152}},
          PlacedText{10, 8, "11"}),
    curve({{90, 77, 101, 95},
           {102, 96, 107, 112},
           {108, 113, 108, 125},
           {107, 126, 104, 135},
           {103, 136, 99, 145},
           {98, 146, 90, 157},
           {89, 158, 81, 168}},
          std::nullopt),
    curve({{107, 72, 128, 102},
           {129, 103, 132, 113},
           {133, 114, 133, 120},
           {133, 121, 132, 130},
           {131, 131, 126, 140},
           {125, 141, 109, 160},
           {108, 161, 84, 189}},
          PlacedText{13, 9, "10"}),
    curve({{127, 72, 157, 110},
           {157, 111, 158, 119},
           {158, 120, 159, 123},
           {159, 124, 157, 133},
           {156, 134, 152, 145},
           {151, 146, 86, 210}},
          std::nullopt),
    curve({{151, 72, 187, 115},
           {188, 116, 190, 122},
           {191, 123, 188, 135},
           {187, 136, 183, 144},
           {182, 145, 173, 155},
           {172, 156, 89, 231}},
          PlacedText{16, 9, "9dB"}),
    curve({{183, 72, 222, 119},
           {222, 120, 223, 125},
           {224, 126, 225, 133},
           {225, 134, 224, 140},
           {223, 141, 220, 149},
           {219, 150, 212, 159},
           {211, 160, 197, 170},
           {196, 171, 90, 263}},
          std::nullopt),
    curve({{211, 72, 258, 123},
           {259, 124, 262, 131},
           {262, 132, 263, 139},
           {263, 140, 262, 148},
           {261, 149, 256, 158},
           {255, 159, 248, 166},
           {247, 167, 116, 279}},
          PlacedText{19, 13, "8dB"}),
    curve({{242, 72, 317, 127},
           {317, 128, 322, 136},
           {322, 137, 323, 145},
           {323, 146, 322, 156},
           {321, 157, 317, 166},
           {316, 167, 307, 176},
           {306, 177, 151, 295}},
          std::nullopt),
    curve({{280, 72, 394, 137},
           {395, 138, 400, 144},
           {401, 145, 404, 156},
           {404, 157, 401, 167},
           {400, 168, 390, 180},
           {389, 181, 327, 223},
           {325, 224, 206, 311}},
          PlacedText{20, 24, "7dB"}),
    curve({{323, 72, 509, 156},
           {509, 157, 517, 163},
           {517, 164, 518, 172},
           {518, 173, 512, 184},
           {511, 185, 499, 196},
           {498, 197, 459, 217},
           {457, 218, 406, 243},
           {405, 244, 278, 311}},
          std::nullopt),
    curve({{389, 72, 610, 159},
           {611, 160, 623, 169},
           {623, 170, 628, 184},
           {628, 185, 626, 194},
           {625, 195, 607, 211},
           {606, 212, 580, 222},
           {579, 223, 521, 243},
           {519, 244, 344, 311}},
          PlacedText{20, 42, "6dB"}),
    curve({{441, 72, 629, 128}}, std::nullopt),
    curve({{442, 311, 629, 248}}, std::nullopt),
}};

}  // namespace

void show_gain_diagram(Session& session) {
  session.clear_screen();
  session.select_mode(DisplayMode::graphics_640x480);
  // Must come before the colour settings below, which read it back as their background.
  session.set_bg_color(black);

  // A magenta line two pixels thick across the diagram, under everything else.
  session.set_colours(magenta, session.bg_color());
  draw_line(session, 35, 107, 629, 185);
  draw_line(session, 35, 108, 629, 186);

  session.set_colours(light_magenta, session.bg_color());
  write_program_title(session);
  // From here to the caption nothing sets the cursor: each line end counts. One more or less would
  // shift the scales against the grid, which stands at fixed pixels.
  session.end_line();
  for (Text value : gain_diagram_texts::spacing_scale) {
    session.write_line(value);
    // The extra line end puts the values two text rows, 32 pixels, apart: two grid lines of 16
    // pixels, so one grid line is 0.01.
    session.end_line();
  }
  session.set_colours(cyan, session.bg_color());
  session.write_line(gain_diagram_texts::shortening_scale);
  session.set_colours(cyan, session.bg_color());
  session.end_line();
  for (Text line : gain_diagram_texts::caption) session.write_line(line);

  draw_box(session, 32, 70, 630, 329, light_magenta);
  draw_box(session, 33, 71, 629, 328, red);
  // The grid lies over the frame and leaves its colour where it crosses it.
  for (float y = 87; y <= 315; y += 16) {
    session.set_colours(blue, session.bg_color());
    draw_line(session, 32, y, 630, y);
  }
  // Still in the blue set above. A step of 27 pixels is .01 of shortening factor, with .98 at x =
  // 89. The caption's example thus falls on a crossing: .94 at 62 + 5 * 27 = 197, and 0.10 at 87 +
  // 10 * 16 = 247, the centre of the circle below.
  for (float x = 62; x <= 620; x += 27) draw_line(session, x, 70, x, 329);

  // The labels are written after their curve, so their opaque cells cover grid and curves.
  session.set_colours(yellow, session.bg_color());
  for (const ContourCurve& curve : contour_curves) {
    for (const Segment& s : curve.segments()) draw_line(session, s.x1, s.y1, s.x2, s.y2);
    // Curves without a label leave the cursor where it was.
    if (curve.label) {
      session.set_cursor(curve.label->row, curve.label->column);
      session.write_line(curve.label->text);
    }
  }
  // The example of the caption: spacing factor 0.10 and shortening factor .94.
  draw_circle(session, 197, 247, 3);

  // The prompt shares row 29 with the caption's last line, far to its right, and fills columns 71
  // to 78.
  session.set_cursor(29, 71);
  session.set_colours(light_magenta);
  // Receives the number typed and is not read again; the call serves as the wait.
  float discarded = 0;
  read_number(session, discarded, gain_diagram_texts::prompt);
}

}  // namespace tavo
