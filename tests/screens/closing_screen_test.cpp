/*
 * Checks the closing screen as it stands while waiting for RETURN, and what happens when a line or
 * a break arrives there. Without keys the wait throws ScriptExhausted, which leaves the finished
 * screen in place to be compared as a picture and row by row. With a typed line the call returns,
 * and with a break the run ends.
 */
#include "screens/closing_screen.hpp"

#include <string>

#include "screens/closing_screen_texts.hpp"
#include "tests/png_golden.hpp"
#include "tests/support.hpp"

namespace tavo::testing {
namespace {

class ClosingScreenTest : public ConsoleTest {
 protected:
  // The closing screen follows the results screen in the text mode.
  ClosingScreenTest() {
    // Leaves coloured text behind before the closing screen starts; the comparisons of whole rows
    // would show it if it survived.
    session.set_colours(14, 4);
    session.set_cursor(10, 1);
    session.write_text("results");
  }

  // Also fails when the screen returns without waiting, since then nothing is thrown.
  void show_until_wait() { EXPECT_THROW(show_closing_screen(session), ScriptExhausted); }
};

// The golden includes the inverted cell at the cursor (row 20, column 35) that the wait shows.
TEST_F(ClosingScreenTest, MatchesTheGoldenAtTheWait) {
  show_until_wait();
  // An assertion that ends the test, so that a surface in the wrong mode is neither compared nor
  // stored as a golden.
  ASSERT_EQ(screen.mode(), DisplayMode::graphics_640x480);
  expect_matches_golden(screen.surface(), "closing_screen");
}

TEST_F(ClosingScreenTest, BannerAndInformationStandOnTheirRows) {
  show_until_wait();
  // The banner as code page 437 bytes: 0xDC lower half, 0xDB full and 0xDF upper half block.
  const std::string banner[] = {
      "       \xDC\xDC\xDC      \xDC\xDC\xDC       \xDC\xDC\xDC   \xDC\xDC\xDC\xDC\xDC\xDC       "
      "\xDC\xDC\xDC\xDC\xDC\xDC  \xDC\xDC\xDC      \xDC\xDC\xDC ",
      "     \xDC\xDB   \xDB\xDC  \xDC\xDB   \xDB\xDC   \xDC\xDB   \xDB\xDC  \xDB\xDB   \xDB\xDC    "
      "  "
      "\xDB\xDB   \xDB\xDC  \xDB\xDB    \xDB\xDB   ",
      "    \xDB\xDB\xDB      \xDB\xDB\xDB   \xDB\xDB\xDB \xDB\xDB\xDB   \xDB\xDB\xDB \xDB\xDB   "
      "\xDB\xDB\xDB     \xDB\xDB   \xDB\xDB\xDB  \xDB\xDB  \xDB\xDB    ",
      "    \xDB\xDB\xDB  \xDB\xDB\xDB \xDB\xDB\xDB   \xDB\xDB\xDB \xDB\xDB\xDB   \xDB\xDB\xDB "
      "\xDB\xDB   "
      "\xDB\xDB\xDB     \xDB\xDB   \xDB\xDB\xDB   \xDB\xDB\xDB\xDB     ",
      "    \xDB\xDB\xDB   \xDB\xDB \xDB\xDB\xDB   \xDB\xDB\xDB \xDB\xDB\xDB   \xDB\xDB\xDB "
      "\xDB\xDB   "
      "\xDB\xDB\xDB     \xDB\xDB   \xDB\xDB\xDB  \xDB\xDB  \xDB\xDB    ",
      "     \xDF\xDB   \xDB\xDF  \xDF\xDB   \xDB\xDF   \xDF\xDB   \xDB\xDF  \xDB\xDB   \xDB\xDF    "
      "  "
      "\xDB\xDB   \xDB\xDF  \xDB\xDB    \xDB\xDB      de QX0ZZZ",
      "       \xDF\xDF\xDF      \xDF\xDF\xDF       \xDF\xDF\xDF   \xDF\xDF\xDF\xDF\xDF\xDF       "
      "\xDF\xDF\xDF\xDF\xDF\xDF  \xDF\xDF\xDF      \xDF\xDF\xDF ",
  };
  for (int row = 1; row <= 4; ++row) EXPECT_EQ(row_trimmed(screen, row), "") << row;
  for (int row = 5; row <= 11; ++row) {
    std::string expected = banner[row - 5];
    // The literals stop at their last written character, so they are padded to the full 80
    // columns; stray characters to the right of the banner are found too.
    expected.resize(80, ' ');
    EXPECT_EQ(row_bytes(screen, row), expected) << row;
    // Column 8 holds a block on rows 5 and 11 and a blank on the rows between, so the colour is
    // checked on blank cells as well.
    EXPECT_EQ(screen.cell(row, 8).foreground, 3) << row;
  }
  EXPECT_EQ(row_trimmed(screen, 12), "");
  for (int row = 13; row <= 15; ++row) {
    std::string expected(closing_texts::information[static_cast<std::size_t>(row - 13)]);
    expected.resize(80, ' ');
    EXPECT_EQ(row_bytes(screen, row), expected) << row;
    EXPECT_EQ(screen.cell(row, 2).foreground, 13) << row;
  }
  for (int row = 16; row <= 19; ++row) EXPECT_EQ(row_trimmed(screen, row), "") << row;
  // 26 blanks and the 8 characters of the prompt end in column 34, which puts the cursor in column
  // 35.
  EXPECT_EQ(row_trimmed(screen, 20), "                          [RETURN]");
  EXPECT_EQ(screen.cell(20, 34).foreground, 13);
  EXPECT_EQ(screen.cursor_position(), (CursorPosition{20, 35, false}));
}

// The wait reads a text: whatever is typed is echoed and ignored, even a number too large for
// single precision.
TEST_F(ClosingScreenTest, TheWaitEchoesTheLineAndIgnoresIt) {
  // 1E39 lies above the single precision limit of about 3.4E38. A number input would leave an
  // overflow pending, as the gain diagram's wait does, so the failure code 0 below shows that the
  // line was read as text.
  device.type("1E39 und mehr\r");
  show_closing_screen(session);
  EXPECT_EQ(row_trimmed(screen, 20), "                          [RETURN]1E39 und mehr");
  EXPECT_EQ(screen.cell(20, 35).foreground, 13);
  // RETURN has moved the cursor to the start of the next row.
  EXPECT_EQ(screen.cursor_position(), (CursorPosition{21, 1, false}));
  EXPECT_EQ(session.failures().code(), 0);
}

TEST_F(ClosingScreenTest, ABreakAtTheWaitEndsTheRun) {
  device.press_break();
  EXPECT_EQ(run_until_end([&] { show_closing_screen(session); }), EndReason::break_key);
  // The wait stands in graphics mode, so ending the run there has to bring the text mode back.
  EXPECT_EQ(screen.mode(), DisplayMode::text_80x25);
}

}  // namespace
}  // namespace tavo::testing
