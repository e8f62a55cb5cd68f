#include "screens/gain_diagram.hpp"

#include <ostream>
#include <string>
#include <vector>

#include "screens/gain_diagram_texts.hpp"
#include "screens/program_title.hpp"
#include "tests/png_golden.hpp"
#include "tests/screens/pixel_case.hpp"
#include "tests/support.hpp"

namespace tavo::testing {
namespace {

class GainDiagramTest : public ConsoleTest {
 protected:
  // Draws the screen and stops at its RETURN wait, which finds no key: the model then shows the
  // screen as the user sees it while the wait goes on.
  void show_until_wait() { EXPECT_THROW(show_gain_diagram(session), ScriptExhausted); }

  int pixel(int x, int y) const { return screen.surface().at(x, y); }

  // How many pixels of the rectangle have the colour.
  int count(int colour, int x1, int y1, int x2, int y2) const {
    int found = 0;
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) found += pixel(x, y) == colour ? 1 : 0;
    }
    return found;
  }
};

// The golden includes the inverted cell at the cursor (row 29, column 79) that the wait shows.
TEST_F(GainDiagramTest, MatchesTheGoldenAtTheWait) {
  show_until_wait();
  ASSERT_EQ(screen.mode(), DisplayMode::graphics_640x480);
  expect_matches_golden(screen.surface(), "gain_diagram");
}

class GainDiagramPixel : public GainDiagramTest, public ::testing::WithParamInterface<PixelCase> {};

TEST_P(GainDiagramPixel, HasTheColourOfTheLastShapeDrawnOverIt) {
  const PixelCase& c = GetParam();
  show_until_wait();
  EXPECT_EQ(pixel(c.x, c.y), c.colour);
}

INSTANTIATE_TEST_SUITE_P(
    Layers, GainDiagramPixel,
    ::testing::Values(
        // The magenta line is two pixels thick.
        PixelCase{"magenta_line_upper", 35, 107, 5}, PixelCase{"magenta_line_lower", 35, 108, 5},
        // The grid lies over the double frame.
        PixelCase{"grid_over_outer_frame", 32, 87, 1}, PixelCase{"outer_frame", 32, 88, 13},
        PixelCase{"inner_frame", 33, 88, 4},
        // The circle of the example is an outline around a grid crossing.
        PixelCase{"circle_outline", 200, 247, 14}, PixelCase{"circle_centre", 197, 247, 1}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(GainDiagramTest, GridHasFifteenHorizontalAndTwentyOneVerticalLines) {
  show_until_wait();
  // Column 40 lies between the frame and the first vertical line and meets no curve or text.
  EXPECT_EQ(count(1, 40, 0, 40, 479), 15);
  for (int y = 87; y <= 311; y += 16) EXPECT_EQ(pixel(40, y), 1) << "y " << y;
  EXPECT_EQ(pixel(40, 315), 0);
  // Row 320 lies below the curves and above the scale line.
  EXPECT_EQ(count(1, 0, 320, 639, 320), 21);
  for (int x = 62; x <= 602; x += 27) EXPECT_EQ(pixel(x, 320), 1) << "x " << x;
  EXPECT_EQ(pixel(620, 320), 0);
}

struct Label {
  int row;
  int column;
  const char* text;
};

TEST_F(GainDiagramTest, CurveLabelsStandInYellowOverGridAndCurves) {
  show_until_wait();
  const Label labels[] = {{8, 7, "12"},    {10, 8, "11"},   {13, 9, "10"},  {16, 9, "9dB"},
                          {19, 13, "8dB"}, {20, 24, "7dB"}, {20, 42, "6dB"}};
  for (const Label& label : labels) {
    const std::string text = label.text;
    const int last = label.column + static_cast<int>(text.size()) - 1;
    EXPECT_EQ(row_bytes(screen, label.row, label.column, last), text);
    EXPECT_EQ(screen.cell(label.row, label.column).foreground, 14) << text;
    // The opaque cells hide the grid lines under them.
    EXPECT_EQ(
        count(1, (label.column - 1) * 8, (label.row - 1) * 16, last * 8 - 1, label.row * 16 - 1), 0)
        << text;
  }
}

TEST_F(GainDiagramTest, TextsStandOnTheirRowsAndRowTwentySevenStaysEmpty) {
  show_until_wait();
  struct Placed {
    int row;
    int column;
    Text text;
    int colour;
  };
  std::vector<Placed> expected;
  expected.reserve(program_title.size() + 8 + 1 + 5);
  for (const PlacedText& line : program_title) {
    expected.push_back({line.row, line.column, line.text, 13});
  }
  for (int i = 0; i < 8; ++i) {
    expected.push_back(
        {6 + 2 * i, 1, gain_diagram_texts::spacing_scale[static_cast<std::size_t>(i)], 13});
  }
  expected.push_back({22, 1, gain_diagram_texts::shortening_scale, 3});
  const int caption_rows[] = {24, 25, 26, 28, 29};
  for (std::size_t i = 0; i < 5; ++i) {
    expected.push_back({caption_rows[i], 1, gain_diagram_texts::caption[i], 3});
  }
  expected.push_back({29, 71, gain_diagram_texts::prompt, 13});

  for (const Placed& p : expected) {
    const int last = p.column + static_cast<int>(p.text.size()) - 1;
    EXPECT_EQ(row_bytes(screen, p.row, p.column, last), p.text) << "row " << p.row;
    EXPECT_EQ(screen.cell(p.row, last).foreground, p.colour) << "row " << p.row;
  }
  EXPECT_EQ(row_trimmed(screen, 27), "");
  EXPECT_EQ(count(0, 0, 26 * 16, 639, 27 * 16 - 1), 640 * 16);
  // The wait's input begins right after the prompt, in the colour the prompt was written in.
  EXPECT_EQ(screen.cursor_position(), (CursorPosition{29, 79, false}));
  EXPECT_EQ(screen.surface().draw_colour, 13);
}

// The wait is a number input: a line too large for single precision is not thrown away quietly.
TEST_F(GainDiagramTest, ANumberTooLargeForSinglePrecisionLeavesTheOverflowPending) {
  device.type("1E39\r");
  show_gain_diagram(session);
  EXPECT_EQ(session.failures().code(), failure_overflow);
}

}  // namespace
}  // namespace tavo::testing
