#include "app/program_flow.hpp"

#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "screens/closing_screen_texts.hpp"
#include "screens/report_positions.hpp"
#include "tests/support.hpp"
#include "tests/text_golden.hpp"
#include "tools/typical_lines.hpp"

namespace tavo::testing {
namespace {

// One run of the program on its own headless console.
struct ProgramRun {
  void type_lines(std::initializer_list<const char*> lines) {
    for (const char* line : lines) {
      device.type(line);
      device.type("\r");
    }
  }

  bool text_mode_is_blank() const {
    if (screen.mode() != DisplayMode::text_80x25) return false;
    for (int row = 1; row <= text_rows; ++row) {
      for (int column = 1; column <= screen_columns; ++column) {
        if (screen.cell(row, column) != Cell{' ', 7, 0, false}) return false;
      }
    }
    return true;
  }

  HeadlessDevice device;
  Session session{device};
  TextScreen& screen = session.screen();
};

// The typical run up to the 1 on the menu: RETURN at the three introductory waits, the four
// values, RETURN at the end of the entry and on the results screen, then 1 on the menu.
const std::string typical_run_to_menu = typical_run::keys(false, "menu");

TEST(ProgramFlow, OneOnTheMenuShowsTheClosingBanner) {
  ProgramRun run;
  run.device.type(typical_run_to_menu);
  EXPECT_THROW(run_program(run.session), ScriptExhausted);
  ASSERT_EQ(run.screen.mode(), DisplayMode::graphics_640x480);
  for (int row = 5; row <= 11; ++row) {
    std::string expected(closing_texts::banner[static_cast<std::size_t>(row - 5)].text());
    expected.resize(80, ' ');
    EXPECT_EQ(row_bytes(run.screen, row), expected) << row;
  }
  EXPECT_EQ(run.screen.cursor_position(), (CursorPosition{20, 35, false}));
  EXPECT_FALSE(run.device.finished());
}

TEST(ProgramFlow, ReturnOnTheClosingScreenEndsTheRunInTheClearedTextMode) {
  ProgramRun run;
  run.device.type(typical_run_to_menu);
  run.type_lines({""});
  run_program(run.session);
  EXPECT_TRUE(run.device.finished());
  EXPECT_EQ(run.device.end_reason(), EndReason::normal_end);
  EXPECT_TRUE(run.text_mode_is_blank());
  EXPECT_EQ(run.device.keys_left(), 0U);
}

// A break at each introductory wait ends the run at once: the display is back in the cleared
// text mode and no later wait, the closing screen's included, takes a key.
class BreakAtIntroductoryWait : public ::testing::TestWithParam<int> {};

TEST_P(BreakAtIntroductoryWait, EndsTheRunWithoutTheClosingScreen) {
  ProgramRun run;
  for (int i = 0; i < GetParam(); ++i) run.type_lines({""});
  run.device.press_break();
  const std::string later_keys(12, '\r');
  run.device.type(later_keys);
  run_program(run.session);
  EXPECT_TRUE(run.device.finished());
  EXPECT_EQ(run.device.end_reason(), EndReason::break_key);
  EXPECT_TRUE(run.text_mode_is_blank());
  EXPECT_EQ(run.device.keys_left(), later_keys.size());
}

std::string wait_name(const ::testing::TestParamInfo<int>& wait) {
  const char* names[] = {"gain_diagram", "construction_page_1", "construction_page_2"};
  return names[wait.param];
}

INSTANTIATE_TEST_SUITE_P(Waits, BreakAtIntroductoryWait, ::testing::Values(0, 1, 2), wait_name);

// The first entry screen as it stands at the wait for the upper frequency, after the given lines
// at the three introductory waits and 144 as the lower frequency.
std::string first_entry_after(std::initializer_list<const char*> introductory_lines) {
  ProgramRun run;
  run.type_lines(introductory_lines);
  run.type_lines({"144"});
  EXPECT_THROW(run_program(run.session), ScriptExhausted);
  EXPECT_EQ(run.screen.mode(), DisplayMode::text_80x25);
  EXPECT_EQ(run.session.failures().code(), 0);
  return run.screen.to_text();
}

TEST(ProgramFlow, LinesTypedAtTheIntroductoryWaitsAreThrownAway) {
  const std::string after_return = first_entry_after({"", "", ""});
  EXPECT_EQ(first_entry_after({"123", "abc", "-5,5"}), after_return);
  // An overflow typed at the gain diagram or on the first page of notes is taken away without a
  // report by the next drawing of the construction screen: the run goes on as after RETURN.
  EXPECT_EQ(first_entry_after({"1E39", "", ""}), after_return);
  EXPECT_EQ(first_entry_after({"", "1E39", ""}), after_return);
}

// On the second page of notes nothing is drawn after the wait: the overflow stays pending up to
// the first number written in free format, the echo of the lower frequency.
TEST(ProgramFlow, AnOverflowTypedOnTheLastPageOfNotesIsReportedAtTheFirstEcho) {
  ProgramRun run;
  run.type_lines({"", "", "1E39", "144"});
  run_program(run.session);
  EXPECT_EQ(run.device.end_reason(), EndReason::failure_report);
  EXPECT_EQ(row_bytes(run.screen, 19, 14, 42), "Untere Grenzfrequenz      =  ");
  const std::string report =
      "Error 6 at pgm-ctr: " + std::to_string(position_entry_lower_frequency);
  EXPECT_EQ(row_bytes(run.screen, 20, 1, static_cast<int>(report.size()) + 1), report + " ");
}

// A new pair of factors whose first spacing overflows: the series keeps the last spacing of the
// typical antenna's series and draws its rows from it; the header's first number reports the
// overflow. The screen at the end of the run is the one of the design cycle's own check.
TEST(ProgramFlow, AnOverflowingFirstSpacingShowsTheKeptSpacingThenTheReport) {
  ProgramRun run;
  run.type_lines({"", "", "", "144", "146", ".94", ".1", "", "", ".94", "1E37"});
  run_program(run.session);
  EXPECT_EQ(run.device.end_reason(), EndReason::failure_report);
  EXPECT_EQ(run.device.keys_left(), 0U);
  EXPECT_EQ(row_bytes(run.screen, 5, 30, 49), "Abstand 1=  15.09 cm");
  EXPECT_EQ(row_bytes(run.screen, 2, 1, 23), "Error 6 at pgm-ctr: 111");
  EXPECT_TRUE(matches_golden(run.screen, "cycle_spacing_overflow"));
}

}  // namespace
}  // namespace tavo::testing

namespace tavo::testing {
namespace {

// Every screen that one run shows at its waits for a key, for the typical run ended on the
// closing screen.
std::vector<TextScreen> screens_of_one_run() {
  ProgramRun run;
  run.device.keep_screens(true);
  run.device.type(typical_run_to_menu);
  run.type_lines({""});
  run_program(run.session);
  return run.device.screens_at_waits();
}

TEST(ProgramFlow, ASecondRunInTheSameProcessShowsTheSameScreens) {
  const std::vector<TextScreen> first = screens_of_one_run();
  const std::vector<TextScreen> second = screens_of_one_run();
  // One screen at each of the 23 keys of the run, and the final text mode.
  ASSERT_EQ(first.size(), 24U);
  ASSERT_EQ(second.size(), first.size());
  EXPECT_EQ(first.front().mode(), DisplayMode::graphics_640x480);
  for (std::size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(second[i].to_text(), first[i].to_text()) << "screen " << i;
    EXPECT_EQ(second[i].surface().pixels, first[i].surface().pixels) << "screen " << i;
  }
}

}  // namespace
}  // namespace tavo::testing
