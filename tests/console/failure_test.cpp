/*
 * Checks how a session keeps a pending failure, writes its report line, ends the run and acts upon
 * a break. Calls that end the run go through run_until_end, which hands back the end reason, so
 * that the screen and the keyboard can be examined afterwards.
 */
#include <ostream>

#include "console/arithmetic.hpp"
#include "tests/support.hpp"

namespace tavo::testing {
namespace {

using FailureTest = ConsoleTest;

TEST_F(FailureTest, TheFirstRecordedFailureStays) {
  EXPECT_EQ(session.failures().code(), 0);
  session.failures().record(failure_division_by_zero);
  session.failures().record(failure_overflow);
  // take() hands out the code and resets it to 0, while code() just looks at it.
  EXPECT_EQ(session.failures().take(), failure_division_by_zero);
  EXPECT_EQ(session.failures().code(), 0);
}

// The report line for each code, below the cursor's row, in light grey on black.
struct ReportCase {
  int code;
  int position;
  const char* line;
};

// GoogleTest prints the parameter with this operator; without it a failing case would show up as
// raw bytes.
std::ostream& operator<<(std::ostream& out, const ReportCase& c) {
  return out << c.line;
}

class ReportLine : public FailureTest, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(ReportLine, IsOneLineBelowTheCursor) {
  const ReportCase& c = GetParam();
  // Colours other than 7 on 0, so that the cell check below proves that the report does not go on
  // in the colours set before it.
  session.set_colours(14, 4);
  session.set_cursor(19, 14);
  session.write_text("Untere Grenzfrequenz      = ");
  EXPECT_EQ(run_until_end([&] { session.report_failure(c.code, c.position); }),
            EndReason::failure_report);
  EXPECT_EQ(row_trimmed(screen, 19), std::string(13, ' ') + "Untere Grenzfrequenz      =");
  EXPECT_EQ(row_trimmed(screen, 20), c.line);
  EXPECT_EQ(screen.cell(20, 1), (Cell{'E', 7, 0, false}));
  // No line end follows the report.
  EXPECT_EQ(screen.cursor_position().row, 20);
}

// With position 0 the line ends after the code: "Error 5", without "at pgm-ctr".
INSTANTIATE_TEST_SUITE_P(Codes, ReportLine,
                         ::testing::Values(ReportCase{11, 17, "Error 11 at pgm-ctr: 17"},
                                           ReportCase{6, 104, "Error 6 at pgm-ctr: 104"},
                                           ReportCase{5, 0, "Error 5"}));

// Of the codes 11 and 6 the first one recorded is reported, in place of the invalid argument
// passed in; the position 9 still comes from the call. The report also takes the pending code
// away.
TEST_F(FailureTest, APendingCodeTakesThePlaceOfTheGivenOne) {
  session.failures().record(failure_division_by_zero);
  session.failures().record(failure_overflow);
  run_until_end([&] { session.report_failure(failure_invalid_argument, 9); });
  EXPECT_EQ(row_trimmed(screen, 2), "Error 11 at pgm-ctr: 9");
  EXPECT_EQ(session.failures().code(), 0);
}

// The cursor stood on row 20, yet the report is on row 2: the change of mode puts the cursor back
// at the top, and the report goes one row below it.
TEST_F(FailureTest, AReportInGraphicsModeStandsOnTheClearedTextScreen) {
  session.select_mode(DisplayMode::graphics_640x480);
  session.set_cursor(20, 1);
  session.write_text("drawn");
  run_until_end([&] { session.report_failure(failure_overflow, 3); });
  EXPECT_EQ(screen.mode(), DisplayMode::text_80x25);
  EXPECT_EQ(row_trimmed(screen, 1), "");
  EXPECT_EQ(row_trimmed(screen, 2), "Error 6 at pgm-ctr: 3");
}

TEST_F(FailureTest, EndProgramReturnsToTheStartUpModeCleared) {
  session.select_mode(DisplayMode::graphics_640x480);
  session.write_text("banner");
  EXPECT_EQ(run_until_end([&] { session.end_program(EndReason::normal_end); }),
            EndReason::normal_end);
  EXPECT_EQ(screen.mode(), DisplayMode::text_80x25);
  EXPECT_EQ(row_trimmed(screen, 1), "");
}

// Unlike an end in graphics mode, no change of mode is needed here, so the text already written
// stays.
TEST_F(FailureTest, EndProgramInTextModeKeepsTheScreen) {
  session.write_text("stays");
  run_until_end([&] { session.end_program(EndReason::break_key); });
  EXPECT_EQ(row_trimmed(screen, 1), "stays");
}

TEST_F(FailureTest, BreakIsActedUponAtWriteTextAndDiscardsTypeAhead) {
  session.write_text("before");
  device.type_ahead("12\r");
  // Nothing reacts yet at this point; write_text polls before it writes, so row 1 does not become
  // "beforeafter". Both the typed keys and the request are gone afterwards.
  device.press_break_while_drawing();
  // The break arrived with the keys: the next polling point ends the run before writing.
  EXPECT_EQ(run_until_end([&] { session.write_text("after"); }), EndReason::break_key);
  EXPECT_EQ(row_trimmed(screen, 1), "before");
  EXPECT_FALSE(session.keyboard().has_key());
  EXPECT_FALSE(session.keyboard().break_requested());
}

// The three calls, set_cursor included, run outside run_until_end and must leave the request
// standing; the explicit poll then ends the run.
TEST_F(FailureTest, PutTextAndEndLineDoNotPollTheBreak) {
  session.keyboard().request_break();
  session.put_text("prompt");
  session.end_line();
  session.set_cursor(3, 3);
  EXPECT_TRUE(session.keyboard().break_requested());
  EXPECT_EQ(run_until_end([&] { session.poll_break(); }), EndReason::break_key);
}

// Without a break, polling must not use up keys typed ahead, since a later read still needs them.
TEST_F(FailureTest, NoBreakMeansThePollReturns) {
  device.type_ahead("x");
  session.poll_break();
  EXPECT_TRUE(session.keyboard().has_key());
}

}  // namespace
}  // namespace tavo::testing
