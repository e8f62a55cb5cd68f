#include "screens/construction_screen.hpp"

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "screens/construction_screen_texts.hpp"
#include "screens/gain_diagram.hpp"
#include "screens/program_title.hpp"
#include "tests/png_golden.hpp"
#include "tests/screens/pixel_case.hpp"
#include "tests/support.hpp"

namespace tavo::testing {
namespace {

// The headless device that also keeps the picture as it stands whenever a text is about to be
// written at row 20, column 3: the start of each page of notes. So the blanked note area can be
// seen between the two pages, which follow each other without a wait.
class NotesWatch final : public Device {
 public:
  void present(const TextScreen& screen) override { keys.present(screen); }
  void pump(Keyboard& keyboard) override {
    if (watched != nullptr && watched->cursor_position() == CursorPosition{20, 3, false}) {
      at_page_start.push_back(watched->surface());
    }
    keys.pump(keyboard);
  }
  void wait(Keyboard& keyboard) override { keys.wait(keyboard); }
  void finish(const TextScreen& screen, EndReason reason) override { keys.finish(screen, reason); }

  HeadlessDevice keys;
  const TextScreen* watched = nullptr;
  std::vector<GraphicsSurface> at_page_start;
};

class ConstructionScreenTest : public ::testing::Test {
 protected:
  ConstructionScreenTest() { watch.watched = &screen; }
  // As in a run, the gain diagram comes first and is answered with RETURN; then the
  // construction screen takes the keys given and stops at the wait that finds none left.
  void show_until_wait(std::string_view keys) {
    watch.keys.type("\r");
    watch.keys.type(keys);
    show_gain_diagram(session);
    EXPECT_THROW(show_construction_screen(session), ScriptExhausted);
  }
  void show_page_1() { show_until_wait(""); }
  void show_page_2() { show_until_wait("\r"); }

  int pixel(int x, int y) const { return screen.surface().at(x, y); }

  NotesWatch watch;
  Session session{watch};
  TextScreen& screen = session.screen();
};

int count(const GraphicsSurface& surface, int colour, int x1, int y1, int x2, int y2) {
  int found = 0;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) found += surface.at(x, y) == colour ? 1 : 0;
  }
  return found;
}

// Pixels of the rectangle's outline that do not have the colour.
int outline_gaps(const GraphicsSurface& surface, int colour, int x1, int y1, int x2, int y2) {
  int gaps = 0;
  for (int x = x1; x <= x2; ++x) {
    gaps += (surface.at(x, y1) != colour) + (surface.at(x, y2) != colour);
  }
  for (int y = y1; y <= y2; ++y) {
    gaps += (surface.at(x1, y) != colour) + (surface.at(x2, y) != colour);
  }
  return gaps;
}

void expect_complete_frame(const GraphicsSurface& surface) {
  EXPECT_EQ(outline_gaps(surface, 13, 2, 295, 636, 477), 0);
  EXPECT_EQ(outline_gaps(surface, 4, 3, 296, 635, 476), 0);
}

// The row as it stands in the cells: `text` from `column` on, blanks everywhere else.
std::string row_with(Text text, int column) {
  std::string row(80, ' ');
  row.replace(static_cast<std::size_t>(column - 1), text.size(), text);
  return row;
}

// Both goldens include the inverted cell at the cursor that the wait shows: row 29, column 77
// on page 1 and column 65 on page 2.
TEST_F(ConstructionScreenTest, Page1MatchesTheGoldenAtItsWait) {
  show_page_1();
  expect_matches_golden(screen.surface(), "construction_page1");
}

TEST_F(ConstructionScreenTest, Page2MatchesTheGoldenAtItsWait) {
  show_page_2();
  expect_matches_golden(screen.surface(), "construction_page2");
}

class SketchPixel : public ConstructionScreenTest,
                    public ::testing::WithParamInterface<PixelCase> {};

TEST_P(SketchPixel, HasTheColourOfTheLastShapeDrawnOverIt) {
  const PixelCase& c = GetParam();
  show_page_1();
  EXPECT_EQ(pixel(c.x, c.y), c.colour);
}

INSTANTIATE_TEST_SUITE_P(
    Layers, SketchPixel,
    ::testing::Values(
        // The white middle line is drawn last, over the boom bar and the green line at x 463.
        PixelCase{"white_line_over_green", 463, 165, 15},
        PixelCase{"green_line_above_it", 463, 164, 10},
        PixelCase{"white_line_over_boom", 200, 165, 15}, PixelCase{"boom_bar", 200, 166, 13},
        // The thin lines along the element tips.
        PixelCase{"upper_tip_line", 90, 57, 7}, PixelCase{"lower_tip_line", 480, 219, 7}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(ConstructionScreenTest, TheFrontViewBarGivenUpsideDownIsFilled) {
  show_page_1();
  const GraphicsSurface& surface = screen.drawing_surface();
  EXPECT_EQ(count(surface, 10, 518, 110, 519, 174), 2 * 65);
  for (auto [x, y] : {std::pair{518, 109}, {519, 175}, {517, 140}, {520, 140}}) {
    EXPECT_EQ(pixel(x, y), 0) << x << "," << y;
  }
}

TEST_F(ConstructionScreenTest, Page1TextsStandAtTheirPlaces) {
  show_page_1();
  for (const PlacedText& line : program_title) {
    EXPECT_EQ(row_bytes(screen, line.row), row_with(line.text, line.column));
    EXPECT_EQ(screen.cell(line.row, line.column + 1).foreground, 14);
  }
  EXPECT_EQ(row_bytes(screen, 9), row_with(construction_texts::element_numbers, 4));
  // Each element number stands next to its bar of the side view.
  for (int column : {13, 24, 34, 43, 50, 57}) {
    EXPECT_NE(screen.cell(9, column).character, ' ') << column;
  }
  EXPECT_EQ(row_bytes(screen, 12), row_with(construction_texts::spacing_labels, 4));
  EXPECT_EQ(row_bytes(screen, 17), row_with(construction_texts::view_names, 35));
  EXPECT_EQ(screen.cell(17, 35).foreground, 13);

  EXPECT_EQ(row_bytes(screen, 20), row_with(construction_texts::page_1_upper[0], 3));
  for (int row = 21; row <= 25; ++row) {
    const Text line = construction_texts::page_1_upper[static_cast<std::size_t>(row - 20)];
    EXPECT_EQ(row_bytes(screen, row), row_with(line, 1)) << row;
    EXPECT_EQ(screen.cell(row, 4).foreground, 10) << row;
  }
  EXPECT_EQ(row_trimmed(screen, 26), "");
  EXPECT_EQ(row_bytes(screen, 28), row_with(construction_texts::page_1_lower[1], 1));
  std::string row_29 = row_with(construction_texts::page_1_lower[2], 1);
  row_29.replace(68, 8, construction_texts::first_prompt);
  EXPECT_EQ(row_bytes(screen, 29), row_29);
  EXPECT_EQ(screen.cell(29, 69).foreground, 13);
  EXPECT_EQ(screen.cursor_position(), (CursorPosition{29, 77, false}));
  expect_complete_frame(screen.surface());
}

TEST_F(ConstructionScreenTest, AfterTheFirstReturnTheNotesAreBlankedInsideTheFrame) {
  show_page_2();
  ASSERT_EQ(watch.at_page_start.size(), 2U);
  const GraphicsSurface& blanked = watch.at_page_start[1];
  // Columns 4 to 79 of rows 20 to 29.
  EXPECT_EQ(count(blanked, 0, 24, 304, 631, 463), 608 * 160);
  expect_complete_frame(blanked);
}

TEST_F(ConstructionScreenTest, Page2ReplacesPage1) {
  show_page_2();
  for (int row = 20; row <= 28; ++row) {
    const Text line = construction_texts::page_2[static_cast<std::size_t>(row - 20)];
    EXPECT_EQ(row_bytes(screen, row), row_with(line, 3)) << row;
    EXPECT_EQ(screen.cell(row, 3).foreground, 10) << row;
  }
  EXPECT_EQ(row_bytes(screen, 29), row_with(construction_texts::second_prompt, 3));
  EXPECT_EQ(screen.cell(29, 64).foreground, 13);
  EXPECT_EQ(screen.cursor_position(), (CursorPosition{29, 65, false}));
  expect_complete_frame(screen.surface());
  // The sketch above the notes is untouched.
  EXPECT_EQ(pixel(463, 165), 15);
}

// The first wait is a number input too; the overflow it leaves pending is taken away by the
// first point of the frame drawn around page 2, without a report.
TEST_F(ConstructionScreenTest, AnOverflowTypedOnPage1IsTakenByTheFrameOfPage2) {
  show_until_wait("1E39\r");
  EXPECT_EQ(session.failures().code(), 0);
  EXPECT_EQ(row_bytes(screen, 20), row_with(construction_texts::page_2[0], 3));
}

}  // namespace
}  // namespace tavo::testing
