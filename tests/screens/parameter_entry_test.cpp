#include "screens/parameter_entry.hpp"

#include <string>

#include "screens/parameter_entry_texts.hpp"
#include "tests/support.hpp"
#include "tests/text_golden.hpp"

namespace tavo::testing {
namespace {

namespace texts = entry_texts;

constexpr const char* typical_values = "144\r146\r.94\r.1\r";

class ParameterEntryTest : public ConsoleTest {
 protected:
  // Runs the entry until the script is used up, that is, up to the wait that would need the
  // next key.
  void run_to_wait() { EXPECT_THROW(show_parameter_entry(session, parameters), ScriptExhausted); }

  Cell cell(int row, int column) const { return screen.cell(row, column); }

  DesignParameters parameters;
};

// Every literal with the length that places it on the framed screen.
TEST(ParameterEntryTexts, HaveTheirLengths) {
  const struct {
    const char* name;
    Text text;
    std::size_t length;
  } cases[] = {
      {"frame_row", texts::frame_row, 79},
      {"title_bar", texts::title_bar, 79},
      {"entry_bar", texts::entry_bar, 79},
      {"factor_bar", texts::factor_bar, 77},
      {"return_bar", texts::return_bar, 77},
      {"rule", texts::rule, 77},
      {"first_clearing", texts::first_clearing, 77},
      {"later_clearing", texts::later_clearing, 76},
      {"lower_heading", texts::lower_heading, 58},
      {"lower_prompt", texts::lower_prompt, 34},
      {"megahertz_prompt", texts::megahertz_prompt, 34},
      {"lower_echo", texts::lower_echo, 28},
      {"megahertz", texts::megahertz, 3},
      {"upper_heading", texts::upper_heading, 58},
      {"upper_prompt", texts::upper_prompt, 34},
      {"upper_echo", texts::upper_echo, 28},
      {"shortening_line_1", texts::shortening_line_1, 64},
      {"shortening_line_2", texts::shortening_line_2, 64},
      {"shortening_line_3", texts::shortening_line_3, 31},
      {"shortening_prompt", texts::shortening_prompt, 57},
      {"shortening_range", texts::shortening_range, 28},
      {"shortening_echo", texts::shortening_echo, 28},
      {"spacing_line_1", texts::spacing_line_1, 60},
      {"spacing_line_2", texts::spacing_line_2, 60},
      {"spacing_line_3", texts::spacing_line_3, 47},
      {"spacing_line_4", texts::spacing_line_4, 29},
      {"spacing_prompt", texts::spacing_prompt, 54},
      {"spacing_range", texts::spacing_range, 33},
      {"spacing_echo", texts::spacing_echo, 28},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text.size(), c.length) << c.name;
  EXPECT_EQ(texts::frame_row.front(), '\xDB');
  EXPECT_EQ(texts::frame_row.back(), '\xDB');
  EXPECT_EQ(texts::return_bar.substr(64, 8), "[RETURN]");
}

TEST_F(ParameterEntryTest, FinalWaitShowsAllFourValues) {
  device.type(typical_values);
  run_to_wait();

  EXPECT_EQ(parameters.lower_frequency_mhz, 144.0F);
  EXPECT_EQ(parameters.upper_frequency_mhz, 146.0F);
  EXPECT_EQ(parameters.shortening_factor, 0.94F);
  EXPECT_EQ(parameters.spacing_factor, 0.1F);
  EXPECT_EQ(session.bg_color(), 7);

  // The summary block: the frequencies with their unit after the free format's trailing blank.
  EXPECT_EQ(row_bytes(screen, 19, 14, 49), "Untere Grenzfrequenz      =  144 MHz");
  EXPECT_EQ(row_bytes(screen, 20, 14, 49), "Obere Grenzfrequenz       =  146 MHz");
  EXPECT_EQ(row_bytes(screen, 21, 14, 46), "Element-Verk\x81rzungsfaktor =  .94 ");
  EXPECT_EQ(row_bytes(screen, 22, 14, 45), "Element-Spacefaktor       =  .1 ");
  for (int row = 19; row <= 22; ++row) {
    // Label and number alike in red on light grey.
    for (int column : {14, 43}) {
      EXPECT_EQ(cell(row, column).foreground, 4) << row << "," << column;
      EXPECT_EQ(cell(row, column).background, 7) << row << "," << column;
    }
  }

  // Screen 4 is not cleared: its explanation and the typed value stay.
  EXPECT_EQ(row_bytes(screen, 4, 14, 73), texts::spacing_line_1);
  EXPECT_EQ(row_bytes(screen, 11, 14, 48), std::string(texts::spacing_range) + ".1");
  EXPECT_EQ(cell(11, 47), (Cell{'.', 0, 7, false}));

  // The frame: red blocks in columns 1 and 79 on light grey, column 80 and rows 1 and 25 black.
  for (int row = 3; row <= 23; ++row) {
    EXPECT_EQ(cell(row, 1), (Cell{0xDB, 4, 7, false})) << row;
    EXPECT_EQ(cell(row, 79), (Cell{0xDB, 4, 7, false})) << row;
    EXPECT_EQ(cell(row, 80), (Cell{' ', 7, 0, false})) << row;
  }
  EXPECT_EQ(row_trimmed(screen, 1), "");
  EXPECT_EQ(row_trimmed(screen, 25), "");

  // The "[RETURN]" bar leaves columns 78 and 79 as the first bar left them.
  EXPECT_EQ(row_bytes(screen, 24, 1, 79), std::string(texts::return_bar) + "  ");
  EXPECT_EQ(cell(24, 79), (Cell{' ', 14, 4, false}));
  EXPECT_EQ(cell(24, 80), (Cell{' ', 7, 0, false}));
  EXPECT_EQ(screen.cursor_position(), (CursorPosition{24, 77, false}));
  EXPECT_EQ(screen.current_colours().foreground, 14);
  EXPECT_EQ(screen.current_colours().background, 4);

  EXPECT_TRUE(matches_golden(screen, "entry_final"));
}

TEST_F(ParameterEntryTest, FirstScreenWaitsForTheLowerFrequency) {
  run_to_wait();
  EXPECT_EQ(screen.cursor_position(), (CursorPosition{11, 48, false}));
  EXPECT_EQ(row_bytes(screen, 24, 1, 79), texts::entry_bar);
  EXPECT_TRUE(matches_golden(screen, "entry_first"));
}

// Values beyond the advised ranges are stored and echoed as typed; a comma ends a number.
TEST_F(ParameterEntryTest, StoresEveryValueWithoutCheck) {
  device.type("144,5\r146\r1.5\r0\r\r");
  show_parameter_entry(session, parameters);
  EXPECT_EQ(parameters.lower_frequency_mhz, 144.0F);
  EXPECT_EQ(parameters.shortening_factor, 1.5F);
  EXPECT_EQ(parameters.spacing_factor, 0.0F);
  EXPECT_EQ(row_bytes(screen, 19, 42, 49), " 144 MHz");
  EXPECT_EQ(row_bytes(screen, 21, 42, 46), " 1.5 ");
  EXPECT_EQ(row_bytes(screen, 22, 42, 44), " 0 ");
}

// An overflowing value keeps the field and is reported where its echo would stand.
TEST_F(ParameterEntryTest, OverflowingLowerFrequencyIsReportedAtItsEcho) {
  parameters.lower_frequency_mhz = 7.0F;
  device.type("1E39\r");
  EXPECT_EQ(run_until_end([&] { show_parameter_entry(session, parameters); }),
            EndReason::failure_report);
  EXPECT_EQ(parameters.lower_frequency_mhz, 7.0F);
  EXPECT_EQ(row_bytes(screen, 19, 14, 78), std::string(texts::lower_echo) + std::string(37, ' '));
  EXPECT_EQ(row_trimmed(screen, 20), "Error 6 at pgm-ctr: 101" + std::string(55, ' ') + "\xDB");
  EXPECT_EQ(cell(20, 1), (Cell{'E', 7, 0, false}));
  EXPECT_EQ(row_bytes(screen, 11, 48, 51), "1E39");
  EXPECT_TRUE(matches_golden(screen, "entry_overflow_report"));
}

// A long line at the final wait in column 77 wraps onto row 25; RETURN then scrolls.
TEST_F(ParameterEntryTest, LongLineAtTheFinalWaitWrapsOntoTheBottomRow) {
  device.type(typical_values);
  device.type("ABCDEFGH");
  run_to_wait();
  EXPECT_EQ(row_bytes(screen, 24, 77, 80), "ABCD");
  EXPECT_EQ(row_bytes(screen, 25, 1, 5), "EFGH ");
  EXPECT_EQ(cell(24, 80), (Cell{'D', 14, 4, false}));
  EXPECT_EQ(cell(25, 1), (Cell{'E', 14, 4, false}));
  EXPECT_EQ(screen.cursor_position(), (CursorPosition{25, 5, false}));
}

TEST_F(ParameterEntryTest, LongLineAtTheFinalWaitEndsWithReturnAndOneScroll) {
  device.type(typical_values);
  device.type("ABCDEFGH\r");
  show_parameter_entry(session, parameters);
  EXPECT_EQ(row_bytes(screen, 23, 65, 80), "[RETURN]    ABCD");
  EXPECT_EQ(row_bytes(screen, 24, 1, 5), "EFGH ");
  EXPECT_EQ(row_trimmed(screen, 25), "");
  EXPECT_EQ(screen.cursor_position(), (CursorPosition{25, 1, false}));
}

// A typed value that passes column 80 of row 11 goes on in column 1 of row 12 over the frame;
// the clearings start in column 2 and end in column 78 (screen 1) or 77 (later screens).
TEST_F(ParameterEntryTest, EchoPastColumn80StaysOutsideTheClearedColumns) {
  const std::string first = "144" + std::string(37, 'X');   // columns 48-80, then 1-7 of row 12
  const std::string second = "146" + std::string(28, 'Y');  // columns 48-78
  device.type(first + "\r" + second + "\r");
  run_to_wait();
  EXPECT_EQ(parameters.lower_frequency_mhz, 144.0F);
  EXPECT_EQ(parameters.upper_frequency_mhz, 146.0F);
  EXPECT_EQ(row_bytes(screen, 19, 42, 49), " 144 MHz");
  // Row 12: the typed X in column 1 in place of the frame block, the rest cleared.
  EXPECT_EQ(cell(12, 1), (Cell{'X', 0, 7, false}));
  EXPECT_EQ(row_bytes(screen, 12, 2, 79), std::string(77, ' ') + "\xDB");
  // Row 11: of screen 1 the X in columns 79 and 80 stay, of screen 2 the Y in column 78.
  EXPECT_EQ(row_bytes(screen, 11, 77, 80), " YXX");
  EXPECT_EQ(cell(11, 78), (Cell{'Y', 0, 7, false}));
  EXPECT_EQ(cell(11, 80), (Cell{'X', 0, 7, false}));
  EXPECT_TRUE(matches_golden(screen, "entry_long_echo"));
}

}  // namespace
}  // namespace tavo::testing
