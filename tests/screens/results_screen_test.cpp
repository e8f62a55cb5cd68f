/*
 * Runs the results screen on the headless console and checks the characters, colours and cursor it
 * leaves. The fixture first fills the design result, from which the screen is drawn, then calls
 * the screen with or without a key waiting. Without a key the call is cut off at its wait, so a
 * test sees the table as the user would; with Return typed beforehand it sees what the screen
 * leaves behind. Three cases also compare the whole screen with a golden file.
 */
#include "screens/results_screen.hpp"

#include <string>

#include "design/element_series.hpp"
#include "design/optimum_table.hpp"
#include "screens/results_screen_texts.hpp"
#include "tests/support.hpp"
#include "tests/text_golden.hpp"

namespace tavo::testing {
namespace {

namespace texts = results_texts;

class ResultsScreenTest : public ConsoleTest {
 protected:
  // The calculation as the design cycle does it, then the screen up to the wait that would need
  // the next key.
  void show_to_wait(DesignParameters values) {
    parameters = values;
    derive_lengths(parameters, result, session.failures());
    look_up_optimum(parameters.shortening_factor, result);
    // Ending by exception is what is wanted: cells and cursor stay as they were at the wait. A
    // screen that returned without asking for a key fails here.
    EXPECT_THROW(show_results_screen(session, parameters, result, series), ScriptExhausted);
  }

  Cell cell(int row, int column) const { return screen.cell(row, column); }

  // GoogleTest builds a new fixture for each test, so no result or typed key carries over.
  DesignParameters parameters;
  DesignResult result;
  ElementSeries series;
};

// The literals whose lengths the columns of the table depend on.
TEST(ResultsScreenTexts, HaveTheirLengths) {
  const struct {
    const char* name;
    Text text;
    std::size_t length;
  } cases[] = {
      {"blank_row", texts::blank_row, 79},
      {"element", texts::element, 7},
      {"spacing", texts::spacing, 7},
      {"boom", texts::boom, 11},
      {"equals", texts::equals, 1},
      {"centimetres", texts::centimetres, 3},
      {"number_picture", texts::number_picture, 2},
      {"half_length_picture", texts::half_length_picture, 8},
      {"length_picture", texts::length_picture, 7},
      {"factor_picture", texts::factor_picture, 6},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text.size(), c.length) << c.name;
}

TEST_F(ResultsScreenTest, TypicalAntennaListsFiveElements) {
  show_to_wait({144, 146, 0.94F, 0.1F});
  EXPECT_TRUE(result.computable);
  EXPECT_EQ(session.bg_color(), 0);

  // Each element is .94 of the one before (51.39 × .94 = 48.31), and each Abstand is .4 of the
  // element on its row (48.31 × .4 = 19.32). The boom length sums unrounded spacings: 19.322 +
  // 18.163 gives 37.49, where the printed parts would give 37.48.
  EXPECT_EQ(row_trimmed(screen, 4), "  Element 1=   51.39 cm");
  EXPECT_EQ(row_trimmed(screen, 5),
            "  Element 2=   48.31 cm      Abstand 1=  19.32 cm      Booml\x84nge =   19.32 cm");
  EXPECT_EQ(row_trimmed(screen, 6),
            "  Element 3=   45.41 cm      Abstand 2=  18.16 cm      Booml\x84nge =   37.49 cm");
  EXPECT_EQ(row_trimmed(screen, 7),
            "  Element 4=   42.68 cm      Abstand 3=  17.07 cm      Booml\x84nge =   54.56 cm");
  // The series ends with the first element below the shortest length on row 2: 42.68 is still
  // above 40.41, 40.12 is not.
  EXPECT_EQ(row_trimmed(screen, 8),
            "  Element 5=   40.12 cm      Abstand 4=  16.05 cm      Booml\x84nge =   70.61 cm");
  EXPECT_EQ(row_trimmed(screen, 9), "");
  EXPECT_EQ(cell(5, 3), (Cell{'E', 10, 0, false}));
  EXPECT_EQ(cell(5, 30), (Cell{'A', 11, 0, false}));
  EXPECT_EQ(cell(5, 56), (Cell{'B', 13, 0, false}));
  EXPECT_EQ(cell(9, 79), (Cell{' ', 4, 0, false}));

  EXPECT_EQ(row_bytes(screen, 1, 6, 37), "LOGPERIODIC ANT. 144 bis 146 MHz");
  EXPECT_EQ(row_bytes(screen, 1, 46, 76), " maximaler GEWINN ca.  8.9  dBd");
  // Umlauts are single code page 437 bytes. A hex escape swallows every hex digit after it, so an
  // umlaut followed by a letter from a to f needs a split literal.
  EXPECT_EQ(row_bytes(screen, 2, 6, 36), "K\x9ARZESTES  ELEMENT  =  40.41 cm");
  EXPECT_EQ(row_bytes(screen, 2, 46, 74), " SOLL - SPACEFAKTOR   = 0.173");
  EXPECT_EQ(row_bytes(screen, 3, 6, 36), "ELEMENT-VERK\x9ARZUNGSFAKTOR= .94 ");
  EXPECT_EQ(row_bytes(screen, 3, 46, 73), " ELEMENT-SPACE-FAKTOR  = .1 ");
  EXPECT_EQ(cell(1, 6), (Cell{'L', 14, 4, false}));
  EXPECT_EQ(cell(1, 1), (Cell{' ', 13, 4, false}));
  EXPECT_EQ(cell(3, 79), (Cell{' ', 13, 4, false}));

  EXPECT_EQ(screen.cursor_position(), (CursorPosition{8, 79, false}));
  EXPECT_TRUE(matches_golden(screen, "results_typical"));
}

TEST_F(ResultsScreenTest, ReturnEndsTheScreenBelowTheLastElement) {
  // Typed before the call, so the wait finds its key and the function returns; show_to_wait would
  // fail because it expects the exception.
  device.type("\r");
  parameters = {144, 146, 0.94F, 0.1F};
  derive_lengths(parameters, result, session.failures());
  look_up_optimum(parameters.shortening_factor, result);
  show_results_screen(session, parameters, result, series);
  EXPECT_EQ(screen.cursor_position(), (CursorPosition{9, 1, false}));
  EXPECT_EQ(screen.current_colours().foreground, 14);
  EXPECT_EQ(screen.current_colours().background, 4);
}

// The first element is already below the stop length: one element line, no spacing line.
TEST_F(ResultsScreenTest, UpperFrequencyFarBelowTheLowerGivesOneElement) {
  show_to_wait({146, 100, 0.94F, 0.1F});
  EXPECT_TRUE(result.computable);
  EXPECT_EQ(row_trimmed(screen, 4), "  Element 1=   50.68 cm");
  EXPECT_EQ(row_trimmed(screen, 5), "");
  EXPECT_EQ(screen.cursor_position(), (CursorPosition{4, 79, false}));
  EXPECT_TRUE(matches_golden(screen, "results_one_element"));
}

// 21 full rows: the spacing line of row 21 on the bottom row scrolls once before its boom part;
// then the light grey block with the message, and the wait on row 25.
TEST_F(ResultsScreenTest, SeriesBeyond21ElementsIsNotComputable) {
  // With a factor above 1 the elements grow from 51.39 and never fall below the length that ends
  // the series.
  show_to_wait({144, 146, 1.05F, 0.1F});
  EXPECT_FALSE(result.computable);

  // Element n stands on row n + 3 and Abstand n on row n + 4, so Abstand 21 starts on row 25 and
  // the scroll lifts it to row 24, just below this block.
  for (int row = 4; row <= 23; ++row) {
    EXPECT_EQ(cell(row, 1), (Cell{' ', 4, 7, false})) << row;
    EXPECT_EQ(cell(row, 79), (Cell{' ', 4, 7, false})) << row;
  }
  EXPECT_EQ(row_trimmed(screen, 10),
            "    Nicht berechenbare Werte --- Verk\x81rzungsfaktor verringern");
  EXPECT_EQ(cell(10, 5), (Cell{'N', 4, 7, false}));
  // What stays of the table: the spacing part of row 21 and its boom part.
  EXPECT_EQ(row_bytes(screen, 24, 30, 39), "Abstand21=");
  EXPECT_EQ(row_trimmed(screen, 24).substr(0, 29), std::string(29, ' '));
  EXPECT_EQ(row_bytes(screen, 25, 56, 66), texts::boom);
  EXPECT_EQ(row_bytes(screen, 25, 1, 55), std::string(55, ' '));
  EXPECT_EQ(cell(25, 1), (Cell{' ', 11, 0, false}));  // scrolled in after the spacing part
  EXPECT_EQ(screen.cursor_position(), (CursorPosition{25, 79, false}));
  EXPECT_TRUE(matches_golden(screen, "results_not_computable"));
}

TEST_F(ResultsScreenTest, NotComputableWaitScrollsOnceMoreAfterReturn) {
  device.type("\r");
  parameters = {144, 146, 1.05F, 0.1F};
  derive_lengths(parameters, result, session.failures());
  look_up_optimum(parameters.shortening_factor, result);
  show_results_screen(session, parameters, result, series);
  // Return on the bottom row moves everything up by one: Abstand from 24 to 23, the boom text from
  // 25 to 24, the message from 10 to 9.
  EXPECT_EQ(row_bytes(screen, 23, 30, 39), "Abstand21=");
  EXPECT_EQ(row_bytes(screen, 24, 56, 66), texts::boom);
  EXPECT_EQ(row_trimmed(screen, 25), "");
  EXPECT_EQ(cell(25, 1), (Cell{' ', 14, 4, false}));
  EXPECT_EQ(row_trimmed(screen, 9),
            "    Nicht berechenbare Werte --- Verk\x81rzungsfaktor verringern");
  EXPECT_EQ(screen.cursor_position(), (CursorPosition{25, 1, false}));
}

// Values too wide for their pictures take the overflow form; what follows comes right after.
TEST_F(ResultsScreenTest, OversizedLengthsTakeTheOverflowForm) {
  // An element length normally fills 8 columns; 139120.00 needs 9 and gets a % in front. The two
  // extra characters use up two of the blanks after it, so Abstand still starts at column 30.
  show_to_wait({0.05F, 0.1F, 0.94F, 0.1F});
  EXPECT_EQ(row_trimmed(screen, 4), "  Element 1=%148000.00 cm");
  EXPECT_EQ(row_trimmed(screen, 5),
            "  Element 2=%139120.00 cm    Abstand 1=%55648.00 cm    Booml\x84nge = %55648.00 cm");
}

}  // namespace
}  // namespace tavo::testing
