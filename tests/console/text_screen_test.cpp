#include <ostream>
#include <string>
#include <vector>

#include "console/line_input.hpp"
#include "console/vector_drawing.hpp"
#include "tests/support.hpp"

namespace tavo::testing {
namespace {

using TextScreenTest = ConsoleTest;

std::string repeat(char c, int count) {
  return std::string(static_cast<std::size_t>(count), c);
}

// Where a write_text leaves its text and the cursor, on a row above the bottom row.
struct LineFitCase {
  const char* name;
  int start_column;
  int length;
  int first_row;     // row of the first character
  int first_column;  // column of the first character
  CursorPosition after;
};

std::ostream& operator<<(std::ostream& out, const LineFitCase& c) {
  return out << c.name;
}

class LineFit : public TextScreenTest, public ::testing::WithParamInterface<LineFitCase> {};

TEST_P(LineFit, PlacesTextAndCursor) {
  const LineFitCase& c = GetParam();
  session.set_cursor(10, c.start_column);
  std::string text = repeat('x', c.length);
  text[0] = 'A';
  session.write_text(text);
  EXPECT_EQ(screen.cell(c.first_row, c.first_column).character, 'A');
  EXPECT_EQ(screen.cursor_position(), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    TextMode, LineFit,
    ::testing::Values(
        // Ten bytes at column 75 do not fit: a line end comes first.
        LineFitCase{"ten_at_75", 75, 10, 11, 1, {11, 11, false}},
        // Ten bytes at column 71 end at column 80: the cursor is at once on the next row.
        LineFitCase{"ten_at_71", 71, 10, 10, 71, {11, 1, false}},
        // A text longer than 80 bytes gets no line end and wraps after 6 bytes.
        LineFitCase{"eighty_five_at_75", 75, 85, 10, 75, {11, 80, false}},
        LineFitCase{"eighty_at_1", 1, 80, 10, 1, {11, 1, false}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(TextScreenTest, EightyFiveBytesWrapAfterSixOnTheFirstRow) {
  session.set_cursor(10, 75);
  std::string text;
  for (int i = 0; i < 85; ++i) text += static_cast<char>('0' + i % 10);
  session.write_text(text);
  EXPECT_EQ(row_bytes(screen, 10, 75, 80), "012345");
  EXPECT_EQ(row_bytes(screen, 11, 1, 3), "678");
  EXPECT_EQ(screen.cell(11, 79).character, '4');
}

TEST_F(TextScreenTest, PutTextIgnoresTheLineFitRule) {
  session.set_cursor(10, 75);
  session.put_text("abcdefghij");
  EXPECT_EQ(row_bytes(screen, 10, 75, 80), "abcdef");
  EXPECT_EQ(row_bytes(screen, 11, 1, 4), "ghij");
  EXPECT_EQ(screen.cursor_position(), (CursorPosition{11, 5, false}));
}

TEST_F(TextScreenTest, SeventyNineBytesOnRow24ThenLineEndsScrollOnlyOnRow25) {
  session.set_colours(14, 0);
  session.set_cursor(1, 1);
  session.write_text("top");
  session.set_cursor(24, 1);
  session.write_text(repeat('a', 79));
  session.end_line();
  EXPECT_EQ(screen.cursor_position(), (CursorPosition{25, 1, false}));
  EXPECT_EQ(row_trimmed(screen, 1), "top");
  session.set_colours(4, 2);
  session.end_line();
  EXPECT_EQ(screen.cursor_position(), (CursorPosition{25, 1, false}));
  EXPECT_EQ(row_trimmed(screen, 1), "");
  EXPECT_EQ(row_bytes(screen, 23, 1, 3), "aaa");
  // The new bottom row is blank in the colours in force when it scrolled in.
  EXPECT_EQ(screen.cell(25, 40), (Cell{' ', 4, 2, false}));
}

TEST_F(TextScreenTest, EightyBytesOnTheBottomRowDeferTheScroll) {
  session.set_cursor(25, 1);
  session.write_text(repeat('z', 80));
  EXPECT_EQ(screen.cursor_position(), (CursorPosition{25, 80, true}));
  EXPECT_EQ(row_bytes(screen, 25, 1, 1), "z");
}

TEST_F(TextScreenTest, LineEndAfterTheDeferredScrollScrollsTwice) {
  session.set_cursor(25, 1);
  session.write_text(repeat('z', 80));
  session.end_line();
  EXPECT_EQ(row_bytes(screen, 23), repeat('z', 80));
  EXPECT_EQ(row_trimmed(screen, 24), "");
  EXPECT_EQ(row_trimmed(screen, 25), "");
  EXPECT_EQ(screen.cursor_position(), (CursorPosition{25, 1, false}));
}

TEST_F(TextScreenTest, WriteAfterTheDeferredScrollScrollsOnce) {
  session.set_cursor(25, 1);
  session.write_text(repeat('z', 80));
  session.write_text("hello");
  EXPECT_EQ(row_bytes(screen, 24), repeat('z', 80));
  EXPECT_EQ(row_trimmed(screen, 25), "hello");
  EXPECT_EQ(screen.cursor_position(), (CursorPosition{25, 6, false}));
}

TEST_F(TextScreenTest, SetCursorClearsTheDeferredScroll) {
  session.set_cursor(25, 1);
  session.write_text(repeat('z', 80));
  session.set_cursor(3, 3);
  session.write_text("q");
  EXPECT_EQ(row_bytes(screen, 25), repeat('z', 80));
}

TEST_F(TextScreenTest, GraphicsModeRow26LineThenLineEndSkipsRow27) {
  session.select_mode(DisplayMode::graphics_640x480);
  session.set_cursor(26, 1);
  session.write_text(repeat('c', 80));
  session.end_line();
  session.write_text("next");
  EXPECT_EQ(row_trimmed(screen, 27), "");
  EXPECT_EQ(row_trimmed(screen, 28), "next");
}

// set_cursor limits in both modes: {row, column, accepted in text, accepted in graphics}.
struct CursorLimit {
  int row, column;
  bool text_ok, graphics_ok;
};

std::ostream& operator<<(std::ostream& out, const CursorLimit& c) {
  return out << "row " << c.row << " column " << c.column;
}

class CursorLimits : public TextScreenTest, public ::testing::WithParamInterface<CursorLimit> {};

TEST_P(CursorLimits, AcceptOrFailWithCode5) {
  const CursorLimit& c = GetParam();
  for (DisplayMode mode : {DisplayMode::text_80x25, DisplayMode::graphics_640x480}) {
    HeadlessDevice fresh_device;
    Session fresh_session(fresh_device);
    TextScreen& fresh = fresh_session.screen();
    fresh_session.select_mode(mode);
    const bool ok = mode == DisplayMode::text_80x25 ? c.text_ok : c.graphics_ok;
    if (ok) {
      fresh_session.set_cursor(c.row, c.column);
      EXPECT_EQ(fresh.cursor_position(), (CursorPosition{c.row, c.column, false}));
    } else {
      EXPECT_EQ(run_until_end([&] { fresh_session.set_cursor(c.row, c.column); }),
                EndReason::failure_report);
      EXPECT_EQ(row_trimmed(fresh, 2), "Error 5 at pgm-ctr: 1");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    BothModes, CursorLimits,
    ::testing::Values(CursorLimit{25, 80, true, true}, CursorLimit{26, 1, false, true},
                      CursorLimit{30, 80, false, true}, CursorLimit{31, 1, false, false},
                      CursorLimit{1, 81, false, false}, CursorLimit{0, 1, false, false},
                      CursorLimit{-1, 1, false, false}, CursorLimit{1, 0, false, false}));

TEST_F(TextScreenTest, ColoursApplyToLaterWritesOnly) {
  session.set_colours(4, 7);
  session.write_text("a");
  session.set_colours(14, 1);
  session.write_text("b");
  EXPECT_EQ(screen.cell(1, 1), (Cell{'a', 4, 7, false}));
  EXPECT_EQ(screen.cell(1, 2), (Cell{'b', 14, 1, false}));
}

// Text-mode colour arguments: what the cell gets, or a failure.
struct ColourCase {
  int foreground, background;
  bool fails;
  Cell written;
};

std::ostream& operator<<(std::ostream& out, const ColourCase& c) {
  return out << c.foreground << " on " << c.background;
}

class TextColours : public TextScreenTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(TextColours, MaskBlinkOrFail) {
  const ColourCase& c = GetParam();
  if (c.fails) {
    EXPECT_EQ(run_until_end([&] { session.set_colours(c.foreground, c.background); }),
              EndReason::failure_report);
    EXPECT_EQ(row_trimmed(screen, 2), "Error 5 at pgm-ctr: 2");
    return;
  }
  session.set_colours(c.foreground, c.background);
  session.write_text("x");
  EXPECT_EQ(screen.cell(1, 1), c.written);
}

INSTANTIATE_TEST_SUITE_P(
    Limits, TextColours,
    ::testing::Values(ColourCase{4, 12, false, {'x', 4, 4, false}},  // background 12 shows as 4
                      ColourCase{15, 15, false, {'x', 15, 7, false}},
                      ColourCase{16, 0, false, {'x', 0, 0, true}},  // 16-31 blink
                      ColourCase{31, 1, false, {'x', 15, 1, true}}, ColourCase{32, 0, true, {}},
                      ColourCase{7, 16, true, {}}, ColourCase{-1, 0, true, {}}));

TEST_F(TextScreenTest, ClearScreenUsesTheCurrentColours) {
  session.set_colours(4, 7);
  session.write_text("old");
  session.clear_screen();
  EXPECT_EQ(screen.cell(1, 1), (Cell{' ', 4, 7, false}));
  EXPECT_EQ(screen.cell(25, 80), (Cell{' ', 4, 7, false}));
  EXPECT_EQ(screen.cursor_position(), (CursorPosition{1, 1, false}));
  session.set_colours(7, 0);
  session.clear_screen();
  EXPECT_EQ(screen.cell(12, 40), (Cell{' ', 7, 0, false}));
}

TEST_F(TextScreenTest, SelectingTheSameModeKeepsContentAndResetsColours) {
  session.set_colours(14, 4);
  session.set_cursor(5, 5);
  session.write_text("keep");
  session.select_mode(DisplayMode::text_80x25);
  EXPECT_EQ(row_bytes(screen, 5, 5, 8), "keep");
  EXPECT_EQ(screen.cursor_position(), (CursorPosition{5, 9, false}));
  EXPECT_EQ(screen.current_colours(), (Cell{' ', 7, 0, false}));
}

TEST_F(TextScreenTest, SwitchingModesBlanksAndHomes) {
  session.set_cursor(5, 5);
  session.write_text("gone");
  session.select_mode(DisplayMode::graphics_640x480);
  EXPECT_EQ(screen.bottom_row(), 30);
  EXPECT_EQ(screen.cursor_position(), (CursorPosition{1, 1, false}));
  session.set_cursor(5, 5);
  session.write_text("also");
  session.select_mode(DisplayMode::text_80x25);
  EXPECT_EQ(screen.bottom_row(), 25);
  EXPECT_EQ(row_trimmed(screen, 5), "");
  EXPECT_EQ(screen.cell(5, 5), (Cell{' ', 7, 0, false}));
}

class GraphicsTextTest : public TextScreenTest {
 protected:
  GraphicsTextTest() { session.select_mode(DisplayMode::graphics_640x480); }
  int count_colour(int x0, int y0, int x1, int y1, std::uint8_t colour) const {
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) n += screen.surface().at(x, y) == colour;
    return n;
  }
};

TEST_F(GraphicsTextTest, ACellIsPaintedOpaqueInTheTextColour) {
  for (int x = 0; x < 640; ++x) screen.drawing_surface().at(x, 20) = 9;  // a line through row 2
  session.set_colours(13, 0);
  session.set_cursor(2, 3);
  session.write_text("A");
  // Within the cell only colours 13 and 0; outside the cell the line remains.
  EXPECT_EQ(count_colour(16, 16, 23, 31, 13) + count_colour(16, 16, 23, 31, 0), 128);
  EXPECT_GT(count_colour(16, 16, 23, 31, 13), 0);
  EXPECT_EQ(screen.surface().at(15, 20), 9);
  EXPECT_EQ(screen.surface().at(24, 20), 9);
}

TEST_F(GraphicsTextTest, BlanksEraseDrawingsToColourZero) {
  for (int x = 0; x < 640; ++x) screen.drawing_surface().at(x, 310) = 14;  // y 310 lies in row 20
  session.set_cursor(20, 4);
  session.write_text(repeat(' ', 76));
  EXPECT_EQ(count_colour(24, 304, 631, 319, 0), 608 * 16);
  EXPECT_EQ(screen.surface().at(23, 310), 14);
  EXPECT_EQ(screen.surface().at(632, 310), 14);
}

TEST_F(GraphicsTextTest, ClearScreenIgnoresTheColours) {
  session.set_colours(13, 0);
  session.write_text("abc");
  session.clear_screen();
  EXPECT_EQ(count_colour(0, 0, 639, 479, 0), 640 * 480);
}

// Every way of putting pixels on the surface, then every way of clearing it: nothing of the
// picture is left, also where a clear comes after a clear, or after a scroll.
struct SurfaceClearCase {
  const char* name;
  void (*draw)(Session&);
  void (*clear)(Session&);
};

std::ostream& operator<<(std::ostream& out, const SurfaceClearCase& c) {
  return out << c.name;
}

void draw_pixel(Session& session) {
  session.screen().drawing_surface().at(639, 479) = 12;
}
void write_glyphs(Session& session) {
  session.set_cursor(30, 79);
  session.set_colours(14);
  session.put_text("AB");
}
void write_then_scroll(Session& session) {
  write_glyphs(session);
  session.end_line();  // after the bottom-right cell: the glyphs move up
}
void clear_then_draw(Session& session) {
  session.clear_screen();
  draw_pixel(session);
}
void clear_screen(Session& session) {
  session.clear_screen();
}
void through_the_text_mode(Session& session) {
  session.select_mode(DisplayMode::text_80x25);
  session.select_mode(DisplayMode::graphics_640x480);
}
void clear_and_leave(Session& session) {
  session.clear_screen();
  session.select_mode(DisplayMode::text_80x25);
  session.select_mode(DisplayMode::graphics_640x480);
}

class SurfaceClear : public GraphicsTextTest,
                     public ::testing::WithParamInterface<SurfaceClearCase> {};

TEST_P(SurfaceClear, LeavesNoPixelOfThePicture) {
  GetParam().draw(session);
  ASSERT_LT(count_colour(0, 0, 639, 479, 0), 640 * 480);
  GetParam().clear(session);
  EXPECT_EQ(count_colour(0, 0, 639, 479, 0), 640 * 480);
}

INSTANTIATE_TEST_SUITE_P(
    DrawnAndCleared, SurfaceClear,
    ::testing::Values(SurfaceClearCase{"pixel_clear", draw_pixel, clear_screen},
                      SurfaceClearCase{"pixel_mode", draw_pixel, through_the_text_mode},
                      SurfaceClearCase{"glyphs_clear", write_glyphs, clear_screen},
                      SurfaceClearCase{"glyphs_mode", write_glyphs, through_the_text_mode},
                      SurfaceClearCase{"scrolled_clear", write_then_scroll, clear_screen},
                      SurfaceClearCase{"after_a_clear_clear", clear_then_draw, clear_screen},
                      SurfaceClearCase{"after_a_clear_mode", clear_then_draw, clear_and_leave}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST_F(GraphicsTextTest, ScrollingMovesPixelsUpSixteenRows) {
  screen.drawing_surface().at(100, 16) = 5;
  screen.drawing_surface().at(100, 470) = 6;
  screen.drawing_surface().at(200, 5) = 7;
  session.set_cursor(30, 1);
  session.end_line();
  EXPECT_EQ(screen.surface().at(100, 0), 5);
  EXPECT_EQ(screen.surface().at(100, 454), 6);
  EXPECT_EQ(screen.surface().at(100, 470), 0);
  EXPECT_EQ(count_colour(0, 0, 639, 479, 7), 0);  // the top band is lost
}

TEST_F(GraphicsTextTest, ForegroundIsTakenModulo16AndBackgroundBecomesPaletteEntry0) {
  session.set_colours(17, 1);
  EXPECT_EQ(screen.surface().draw_colour, 1);
  EXPECT_EQ(screen.surface().palette[0], 1);
  EXPECT_EQ(screen.surface().palette[6], 0x14);
  session.set_colours(3, 64 + 2);
  EXPECT_EQ(screen.surface().palette[0], 2);
  session.select_mode(DisplayMode::graphics_640x480);
  EXPECT_EQ(screen.surface().draw_colour, 15);
}

TEST_F(GraphicsTextTest, SelectingGraphicsAgainKeepsThePicture) {
  session.set_cursor(3, 3);
  session.set_colours(13);
  session.write_text("A");
  const auto before = screen.surface().pixels;
  session.select_mode(DisplayMode::graphics_640x480);
  EXPECT_EQ(screen.surface().pixels, before);
  EXPECT_EQ(screen.cursor_position(), (CursorPosition{3, 4, false}));
  EXPECT_EQ(screen.current_colours().foreground, 15);
}

// Text painted on a row where nothing has been drawn since the last clear stores only the
// glyphs' inked pixel rows, and a clear fills only the rows drawn on. A sequence of drawings,
// texts, clears and scrolls gives the same pixels as the same sequence on a screen that is told
// after every step that all of its rows have been drawn on (so that it paints and clears every
// pixel): a drawing that did not mark its rows would leave pixels under the text.
using PictureStep = void (*)(Session&);

struct KnownBlankRowsCase {
  const char* name;
  std::vector<PictureStep> steps;
};

std::ostream& operator<<(std::ostream& out, const KnownBlankRowsCase& c) {
  return out << c.name;
}

// Every cell of every row, blanks and glyphs with and without descenders, in two colours.
void text_on_every_row(Session& session) {
  const std::string line =
      "Ag  \xDB jy _  -- .  " + std::string(20, ' ') + "Gewinn 9dB" + std::string(26, ' ') + "x";
  for (int row = 1; row <= graphics_rows; ++row) {
    session.set_colours(row % 2 == 0 ? 14 : 9);
    session.set_cursor(row, 1);
    session.put_text(line);
  }
}
void text_in_rows_3_and_30(Session& session) {
  session.set_cursor(3, 10);
  session.put_text("Abstand 1");
  session.set_cursor(30, 75);
  session.put_text("Ende");
}
void lines(Session& session) {
  draw_line(session, 0, 40, 639, 47, 12);       // row 3
  draw_line(session, -200, 100, 900, 120, 11);  // clipped at both sides, rows 7 and 8
  draw_line(session, 300, -50, 310, 20, 10);    // from above the surface into row 2
  draw_line(session, 620, 470, 700, 530, 13);   // out at the bottom right, row 30
  draw_line(session, 100, 150, 100, 250, 14);   // vertical, rows 10 to 16
}
void shapes(Session& session) {
  draw_box(session, 100, 200, 300, 250, 5);  // rows 13 to 16
  fill_box(session, 420, 330, 400, 300, 6);  // corners in either order, rows 19 to 21
  fill_box(session, -10, 465, 700, 500, 3);  // the whole width, clipped, row 30
  draw_circle(session, 50, 470, 20, 2);      // beyond the bottom edge
  draw_circle(session, 600, 90, 0.2F, 4);    // a radius that rounds to 0, row 6
}
void a_pixel_in_row_20(Session& session) {
  session.screen().drawing_surface().at(7, 310) = 9;
}
void clear(Session& session) {
  session.clear_screen();
}
void scroll(Session& session) {
  session.set_cursor(30, 1);
  session.end_line();
}
void typed_line_in_row_5(Session& session) {
  // The cursor cell is shown inverted while the line input waits.
  auto& device = static_cast<HeadlessDevice&>(session.device());
  device.type("7,5\r");
  session.set_cursor(5, 20);
  static_cast<void>(edit_line(session));
}

class KnownBlankRows : public GraphicsTextTest,
                       public ::testing::WithParamInterface<KnownBlankRowsCase> {
 protected:
  HeadlessDevice plain_device;
  Session plain{plain_device};
};

TEST_P(KnownBlankRows, GiveThePixelsOfThePlainPath) {
  plain.select_mode(DisplayMode::graphics_640x480);
  std::size_t step_number = 0;
  for (PictureStep step : GetParam().steps) {
    ++step_number;
    step(session);
    step(plain);
    static_cast<void>(plain.screen().drawing_surface());  // every row counts as drawn on
    ASSERT_EQ(screen.surface().pixels, plain.screen().surface().pixels) << "step " << step_number;
    ASSERT_EQ(screen.to_text(), plain.screen().to_text()) << "step " << step_number;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, KnownBlankRows,
    ::testing::Values(
        KnownBlankRowsCase{"text_on_the_cleared_surface", {text_on_every_row}},
        KnownBlankRowsCase{"lines_under_text", {lines, text_on_every_row}},
        KnownBlankRowsCase{"shapes_under_text", {shapes, text_on_every_row}},
        KnownBlankRowsCase{"a_pixel_under_text", {a_pixel_in_row_20, text_on_every_row}},
        KnownBlankRowsCase{"cleared_rows_drawn_on",
                           {text_in_rows_3_and_30, lines, clear, shapes, text_on_every_row}},
        KnownBlankRowsCase{"clear_after_clear", {lines, clear, clear, text_on_every_row}},
        KnownBlankRowsCase{"scrolled_drawings",
                           {lines, scroll, text_in_rows_3_and_30, scroll, text_on_every_row}},
        KnownBlankRowsCase{"scrolled_text_then_clear",
                           {text_in_rows_3_and_30, scroll, clear, text_on_every_row}},
        KnownBlankRowsCase{"inverted_cursor_cell", {typed_line_in_row_5, text_on_every_row}}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(EgaColours, MatchTheSixteenPcColours) {
  EXPECT_EQ(text_colour_rgb(0), (Rgb{0, 0, 0}));
  EXPECT_EQ(text_colour_rgb(6), (Rgb{0xAA, 0x55, 0x00}));
  EXPECT_EQ(text_colour_rgb(7), (Rgb{0xAA, 0xAA, 0xAA}));
  EXPECT_EQ(text_colour_rgb(9), (Rgb{0x55, 0x55, 0xFF}));
  EXPECT_EQ(text_colour_rgb(13), (Rgb{0xFF, 0x55, 0xFF}));
  EXPECT_EQ(text_colour_rgb(14), (Rgb{0xFF, 0xFF, 0x55}));
  EXPECT_EQ(text_colour_rgb(15), (Rgb{0xFF, 0xFF, 0xFF}));
}

TEST_F(TextScreenTest, ToTextShowsCharactersAndColours) {
  session.set_colours(20, 4);
  session.write_text("\x84\x01");
  const std::string text = screen.to_text();
  EXPECT_EQ(text.substr(0, text.find('\n')), "ä☺" + repeat(' ', 78));
  const std::size_t colours = text.find("--\n") + 3;
  EXPECT_EQ(text.substr(colours, 3), "kk7");  // blinking red, then the light grey of the blank
  EXPECT_NE(text.find("cursor 1,3\n"), std::string::npos);
}

}  // namespace
}  // namespace tavo::testing
