#include "app/design_cycle.hpp"

#include <ostream>
#include <string>

#include "app/design_cycle_texts.hpp"
#include "screens/parameter_entry_texts.hpp"
#include "tests/support.hpp"
#include "tests/text_golden.hpp"

namespace tavo::testing {
namespace {

// The four values of the typical antenna with the final RETURN, then the RETURN on the results
// screen: the script up to the menu.
const std::string typical_entry = "144\r146\r.94\r.1\r\r";
const std::string to_menu = typical_entry + "\r";

const std::string menu_prompt{menu_texts::menu_prompt};
const std::string spacing_prompt(menu_texts::spacing_prompt);

enum class Stop { returned, waiting };

class DesignCycleTest : public ConsoleTest {
 protected:
  // Runs the cycle on the script: it returns (1 on the menu) or stops at the wait that would
  // need the next key.
  Stop run(const std::string& script) {
    device.type(script);
    try {
      run_design_cycle(session);
    } catch (const ScriptExhausted&) {
      return Stop::waiting;
    }
    return Stop::returned;
  }

  std::string row(int r, int first, int last) const { return row_bytes(screen, r, first, last); }
};

TEST(MenuTexts, HaveTheirLengths) {
  EXPECT_EQ(menu_texts::menu_prompt.size(), 68U);
  EXPECT_EQ(menu_texts::spacing_prompt.size(), 73U);  // 53 blanks before the words, 2 after
  EXPECT_EQ(menu_texts::spacing_prompt.find_first_not_of(' '), 53U);
}

// The menu line is compared exactly with 1 and 2 as stored in single precision.
enum class Next { end, new_antenna, space_factor };

struct MenuCase {
  const char* name;
  const char* line;
  Next next;
};

std::ostream& operator<<(std::ostream& out, const MenuCase& c) {
  return out << c.name;
}

class MenuChoice : public DesignCycleTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(MenuChoice, ChoosesTheNextStep) {
  const MenuCase& c = GetParam();
  const Stop stop = run(to_menu + c.line + "\r");
  switch (c.next) {
    case Next::end:
      EXPECT_EQ(stop, Stop::returned);
      // The menu line, scrolled up by its own line end, stays on the results screen.
      EXPECT_EQ(row(24, 1, 68), menu_prompt);
      EXPECT_EQ(screen.cursor_position(), (CursorPosition{25, 1, false}));
      break;
    case Next::new_antenna:
      EXPECT_EQ(stop, Stop::waiting);
      EXPECT_EQ(row(4, 14, 71), entry_texts::lower_heading);
      EXPECT_EQ(screen.cursor_position(), (CursorPosition{11, 48, false}));
      break;
    case Next::space_factor:
      EXPECT_EQ(stop, Stop::waiting);
      EXPECT_EQ(row(24, 1, 73), spacing_prompt);
      EXPECT_EQ(screen.cursor_position(), (CursorPosition{24, 74, false}));
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Values, MenuChoice,
    ::testing::Values(MenuCase{"one", "1", Next::end},
                      MenuCase{"one_as_exponent", "1e0", Next::end},
                      // Rounds to 1 exactly when stored.
                      MenuCase{"one_rounded", "1.00000001", Next::end},
                      MenuCase{"next_above_one", "1.0000001", Next::space_factor},
                      MenuCase{"two", "2", Next::new_antenna},
                      MenuCase{"two_as_exponent", ".2e1", Next::new_antenna},
                      MenuCase{"next_above_two", "2.0000003", Next::space_factor},
                      MenuCase{"minus_one", "-1", Next::space_factor},
                      MenuCase{"new_factor", "0.9", Next::space_factor}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(DesignCycleTest, OneEndsTheCycleOnTheResultsScreen) {
  EXPECT_EQ(run(to_menu + "1\r"), Stop::returned);
  EXPECT_EQ(screen.mode(), DisplayMode::text_80x25);
  EXPECT_EQ(row_trimmed(screen, 7),
            "  Element 5=   40.12 cm      Abstand 4=  16.05 cm      Booml\x84nge =   70.61 cm");
  EXPECT_TRUE(matches_golden(screen, "cycle_end"));
}

// The entry starts from a cleared screen: the same screen as on the first pass.
TEST_F(DesignCycleTest, TwoAsksForANewAntennaOnAClearedScreen) {
  EXPECT_EQ(run(to_menu + "2\r"), Stop::waiting);
  EXPECT_TRUE(matches_golden(screen, "entry_first"));
}

TEST_F(DesignCycleTest, NewAntennaReplacesAllFourValues) {
  EXPECT_EQ(run(to_menu + "2\r" + "14\r30\r.9\r.15\r\r"), Stop::waiting);
  EXPECT_EQ(row(1, 6, 35), "LOGPERIODIC ANT. 14 bis 30 MHz");
  EXPECT_EQ(row(3, 6, 35), "ELEMENT-VERK\x9ARZUNGSFAKTOR= .9 ");
  EXPECT_EQ(row(3, 46, 74), " ELEMENT-SPACE-FAKTOR  = .15 ");
  EXPECT_EQ(row_trimmed(screen, 4), "  Element 1=  528.57 cm");
  // Ten full rows; element 11 terminates, beside the boom length of row 10.
  EXPECT_EQ(row(14, 3, 23), "Element11=  184.30 cm");
  EXPECT_EQ(row(14, 68, 77), "1859.06 cm");
  EXPECT_EQ(screen.cursor_position(), (CursorPosition{14, 79, false}));
}

TEST_F(DesignCycleTest, NewFactorsRecalculateForTheSameFrequencies) {
  EXPECT_EQ(run(to_menu + "0.9\r0.15\r"), Stop::waiting);
  EXPECT_EQ(row(1, 6, 37), "LOGPERIODIC ANT. 144 bis 146 MHz");
  EXPECT_EQ(row(1, 46, 77), " maximaler GEWINN ca.  7.65  dBd");
  EXPECT_EQ(row(2, 46, 74), " SOLL - SPACEFAKTOR   = 0.164");
  EXPECT_EQ(row(3, 6, 35), "ELEMENT-VERK\x9ARZUNGSFAKTOR= .9 ");
  EXPECT_EQ(row(3, 46, 74), " ELEMENT-SPACE-FAKTOR  = .15 ");
  EXPECT_TRUE(matches_golden(screen, "cycle_recalculated"));
}

// The menu input's line end on the bottom row scrolls; the prompt stands over the menu line.
TEST_F(DesignCycleTest, SpaceFactorPromptStandsOnRow24AfterTheScroll) {
  EXPECT_EQ(run(to_menu + "\r"), Stop::waiting);
  EXPECT_EQ(row_trimmed(screen, 24), std::string(53, ' ') + "Neuer Space-Faktor");
  EXPECT_EQ(screen.cell(24, 54), (Cell{'N', 14, 0, false}));
  EXPECT_EQ(row_trimmed(screen, 25), "");
  EXPECT_EQ(screen.cell(25, 1), (Cell{' ', 14, 0, false}));
  EXPECT_EQ(row_trimmed(screen, 7),
            "  Element 5=   40.12 cm      Abstand 4=  16.05 cm      Booml\x84nge =   70.61 cm");
  EXPECT_TRUE(matches_golden(screen, "cycle_space_prompt"));
}

// A menu line without a number gives 0, which becomes the shortening factor.
class MenuLineReadAsZero : public DesignCycleTest,
                           public ::testing::WithParamInterface<const char*> {};

TEST_P(MenuLineReadAsZero, BecomesTheShorteningFactor) {
  EXPECT_EQ(run(to_menu + GetParam() + "\r.15\r"), Stop::waiting);
  EXPECT_EQ(row(3, 6, 34), "ELEMENT-VERK\x9ARZUNGSFAKTOR= 0 ");
  EXPECT_EQ(row(1, 46, 76), " maximaler GEWINN ca.  5.2  dBd");
  // With a factor of 0 the second element has the half-length 0 and terminates.
  EXPECT_EQ(row_trimmed(screen, 5),
            "  Element 2=    0.00 cm      Abstand 1=   0.00 cm      Booml\x84nge =    0.00 cm");
  EXPECT_EQ(screen.cursor_position(), (CursorPosition{5, 79, false}));
}

INSTANTIATE_TEST_SUITE_P(Lines, MenuLineReadAsZero, ::testing::Values("", "0,9", "abc"));

// No calculation follows a space factor of zero or less: the menu is asked again below the
// answered prompt.
class SpaceFactorNotPositive : public DesignCycleTest,
                               public ::testing::WithParamInterface<const char*> {};

TEST_P(SpaceFactorNotPositive, AsksTheMenuAgain) {
  const std::string typed = GetParam();
  EXPECT_EQ(run(to_menu + "0.9\r" + typed + "\r"), Stop::waiting);
  EXPECT_EQ(row(24, 1, 73 + static_cast<int>(typed.size())), spacing_prompt + typed);
  EXPECT_EQ(row(25, 1, 68), menu_prompt);
  EXPECT_EQ(screen.cell(25, 1).foreground, 14);
  EXPECT_EQ(screen.cell(25, 1).background, 0);
  EXPECT_EQ(screen.cursor_position(), (CursorPosition{25, 69, false}));
  // The results stay as drawn, scrolled up once by the menu input.
  EXPECT_EQ(row_trimmed(screen, 7),
            "  Element 5=   40.12 cm      Abstand 4=  16.05 cm      Booml\x84nge =   70.61 cm");
}

INSTANTIATE_TEST_SUITE_P(Values, SpaceFactorNotPositive, ::testing::Values("0", "-0.1", "", "-0"));

TEST_F(DesignCycleTest, SpaceFactorZeroLeavesTheMenuOnTheSameScreen) {
  EXPECT_EQ(run(to_menu + "0.9\r0\r"), Stop::waiting);
  EXPECT_TRUE(matches_golden(screen, "cycle_menu_again"));
}

TEST_F(DesignCycleTest, AfterSpaceFactorZeroOneEnds) {
  EXPECT_EQ(run(to_menu + "0.9\r0\r1\r"), Stop::returned);
}

TEST_F(DesignCycleTest, AfterSpaceFactorZeroNewFactorsRecalculate) {
  EXPECT_EQ(run(to_menu + "0.9\r-1\r.92\r.12\r"), Stop::waiting);
  EXPECT_EQ(row(1, 6, 37), "LOGPERIODIC ANT. 144 bis 146 MHz");
  EXPECT_EQ(row(1, 46, 77), " maximaler GEWINN ca.  8.15  dBd");
  EXPECT_EQ(row(2, 46, 74), " SOLL - SPACEFAKTOR   = 0.168");
  EXPECT_EQ(row(3, 6, 36), "ELEMENT-VERK\x9ARZUNGSFAKTOR= .92 ");
  EXPECT_EQ(row(3, 46, 74), " ELEMENT-SPACE-FAKTOR  = .12 ");
}

// The calculation goes on after the division by zero; the report comes with the first number
// of the header, after the table is drawn.
TEST_F(DesignCycleTest, LowerFrequencyZeroIsReportedInTheHeader) {
  device.type("0\r146\r.94\r.1\r\r");
  EXPECT_EQ(run_until_end([&] { run_design_cycle(session); }), EndReason::failure_report);
  EXPECT_EQ(row_trimmed(screen, 1), "     LOGPERIODIC ANT.");
  EXPECT_EQ(row(2, 1, 24), "Error 11 at pgm-ctr: 111");
  EXPECT_EQ(screen.cell(2, 1), (Cell{'E', 7, 0, false}));
  EXPECT_EQ(row_trimmed(screen, 4), "  Element 1=    0.00 cm");
  EXPECT_TRUE(matches_golden(screen, "cycle_lower_frequency_zero"));
}

// A later calculation whose division fails keeps the longest element of the one before, and the
// series is drawn from it: the typical antenna's table, then the report.
TEST_F(DesignCycleTest, LowerFrequencyZeroOnANewAntennaDrawsFromTheEarlierLength) {
  device.type(to_menu + "2\r" + "0\r146\r.94\r.1\r\r");
  EXPECT_EQ(run_until_end([&] { run_design_cycle(session); }), EndReason::failure_report);
  EXPECT_EQ(row(2, 1, 24), "Error 11 at pgm-ctr: 111");
  EXPECT_EQ(row_trimmed(screen, 4), "  Element 1=   51.39 cm");
  EXPECT_EQ(row(8, 3, 23), "Element 5=   40.12 cm");
  EXPECT_EQ(row_trimmed(screen, 9), "");
  EXPECT_EQ(screen.cursor_position().row, 2);
}

// The series' fields live as long as the cycle: a first spacing that overflows keeps the last
// spacing of the series before (that of element 5 of the typical antenna), the boom starts from
// it, and the rows are worked out from it before the header reports the overflow.
TEST_F(DesignCycleTest, AnOverflowingFirstSpacingKeepsTheLastSpacingOfTheSeriesBefore) {
  device.type(to_menu + ".94\r1E37\r");
  EXPECT_EQ(run_until_end([&] { run_design_cycle(session); }), EndReason::failure_report);
  EXPECT_EQ(row(2, 1, 24), "Error 6 at pgm-ctr: 111 ");
  EXPECT_EQ(row_trimmed(screen, 4), "  Element 1=   51.39 cm");
  EXPECT_EQ(row_trimmed(screen, 5),
            "  Element 2=   48.31 cm      Abstand 1=  15.09 cm      Booml\x84nge =   15.09 cm");
  EXPECT_EQ(row_trimmed(screen, 6),
            "  Element 3=   45.41 cm      Abstand 2=  14.18 cm      Booml\x84nge =   29.27 cm");
  EXPECT_EQ(row_trimmed(screen, 8),
            "  Element 5=   40.12 cm      Abstand 4=  12.53 cm      Booml\x84nge =   55.13 cm");
  EXPECT_EQ(row_trimmed(screen, 9), "");
  EXPECT_TRUE(matches_golden(screen, "cycle_spacing_overflow"));
}

// Nothing accumulates from pass to pass: after new factors, refused space factors and a new
// antenna, the menu screen of the typical antenna is the same as on the first pass.
TEST_F(DesignCycleTest, ManyPassesEndWhereTheFirstPassEnds) {
  EXPECT_EQ(run(to_menu), Stop::waiting);
  const std::string first_pass = screen.to_text();

  HeadlessDevice again_device;
  Session again_session{again_device};
  TextScreen& again = again_session.screen();
  again_device.type(to_menu + "0.9\r0.15\r\r" + "1.05\r.1\r\r" + "-1\r0\r" + "2\r" + to_menu);
  EXPECT_THROW(run_design_cycle(again_session), ScriptExhausted);
  EXPECT_EQ(again_device.keys_left(), 0U);
  EXPECT_EQ(again.to_text(), first_pass);
}

}  // namespace
}  // namespace tavo::testing
