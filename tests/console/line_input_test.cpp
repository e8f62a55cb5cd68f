/*
 * Feeds scripted keys to read_number and read_text and compares the result, the echoed cells and
 * the cursor with what a user at the screen would see. Keys are queued on the device before the
 * read starts, because the read itself takes them out while it waits. The first group of tests
 * looks at the screen after the read has ended. The second puts a recording device between the
 * session and a HeadlessDevice, so that the state shown before each wait can be checked as well.
 */
#include "console/line_input.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/support.hpp"

namespace tavo::testing {
namespace {

using namespace std::string_literals;

std::string repeat(char c, std::size_t count) {
  return std::string(count, c);
}

class LineInputTest : public ConsoleTest {
 protected:
  // The start value -1 is none of the numbers these tests expect, so a read that stores nothing
  // fails the comparison.
  float read() {
    float value = -1.0f;
    read_number(session, value);
    return value;
  }
};

TEST_F(LineInputTest, ReturnOnAnEmptyLineGivesZeroAndTheEmptyText) {
  device.type("\r\r");
  EXPECT_EQ(read(), 0.0f);
  EXPECT_EQ(read_text(session), "");
}

TEST_F(LineInputTest, TheSameLineAsANumberAndAsAText) {
  device.type("1,5\r1,5\r");
  // Both reads end their value at the comma, giving 1 and "1", while the echo keeps all three
  // characters.
  EXPECT_EQ(read(), 1.0f);
  EXPECT_EQ(read_text(session), "1");
  EXPECT_EQ(row_trimmed(screen, 1), "1,5");
  EXPECT_EQ(row_trimmed(screen, 2), "1,5");
}

// 1E39 lies above the largest float, about 3.4E38. The read still returns normally: the target
// keeps its 3 and the failure stays recorded in the session for a later step to report.
TEST_F(LineInputTest, ANumberBeyondSinglePrecisionKeepsTheTargetAndLeavesFailureSixPending) {
  device.type("1E39\r");
  float value = 3.0f;
  read_number(session, value);
  EXPECT_EQ(value, 3.0f);
  EXPECT_EQ(session.failures().code(), failure_overflow);
}

TEST_F(LineInputTest, TheLineHoldsAtMost255Characters) {
  // Of the 300 characters, 45 find no room and are dropped without an echo. The Backspace
  // therefore takes the 255th character, not one of the surplus, and 254 remain.
  device.type(repeat('x', 300) + "\b\r");
  const std::string text = read_text(session);
  EXPECT_EQ(text, repeat('x', 254));
  // 255 echoed from row 1, column 1: three full rows and 15 cells; the Backspace took the 255th.
  EXPECT_EQ(row_trimmed(screen, 3), repeat('x', 80));
  // 254 = 3 * 80 + 14, so row 4 ends after 14 cells and RETURN moves on to row 5.
  EXPECT_EQ(row_trimmed(screen, 4), repeat('x', 14));
  EXPECT_EQ(screen.cursor_position(), (CursorPosition{5, 1, false}));
}

TEST_F(LineInputTest, EscapeErasesEverythingTypedOnTheScreenAndInTheLine) {
  session.set_cursor(5, 1);
  session.set_colours(14, 1);
  // The literal is split because a hex escape takes every hex digit that follows: "\x1b4" would be
  // one escape, not Escape and then a 4.
  device.type(
      "123\x1b"
      "4\r");
  EXPECT_EQ(read(), 4.0f);
  EXPECT_EQ(row_trimmed(screen, 5), "4");
  // Column 3 held the "3". Erasing writes a blank in the session's colours, 14 on 1, so the
  // background stays even.
  EXPECT_EQ(screen.cell(5, 3), (Cell{' ', 14, 1, false}));
}

TEST_F(LineInputTest, BackspaceOnAnEmptyLineDoesNothing) {
  session.set_cursor(3, 1);
  // This text stands directly left of the input but is not part of the line. The two Backspaces
  // must leave its "i" alone, and the 5 lands in column 10.
  session.write_text("abcdefghi");
  device.type("\b\b5\r");
  EXPECT_EQ(read(), 5.0f);
  EXPECT_EQ(row_trimmed(screen, 3), "abcdefghi5");
}

TEST_F(LineInputTest, LeftArrowErasesLikeBackspace) {
  device.type("12");
  // The arrow takes the 2 out of the line instead of just moving over it, so the 3 gives 13 and
  // not 123.
  device.press(Key::left());
  device.type("3\r");
  EXPECT_EQ(read(), 13.0f);
  EXPECT_EQ(row_trimmed(screen, 1), "13");
}

TEST_F(LineInputTest, TypingWrapsAndBackspaceFromColumnOneErasesColumn80Above) {
  session.set_cursor(2, 79);
  // "a" and "b" fill columns 79 and 80 and "c" wraps to row 3. The first Backspace erases "c", the
  // second goes back up and erases "b", and "Z" takes its cell. That wraps the cursor to row 3
  // again, so RETURN ends in row 4.
  device.type("abc\b\bZ\r");
  EXPECT_EQ(read_text(session), "aZ");
  EXPECT_EQ(row_bytes(screen, 2, 79, 80), "aZ");
  EXPECT_EQ(row_trimmed(screen, 3), "");
  EXPECT_EQ(screen.cursor_position(), (CursorPosition{4, 1, false}));
}

TEST_F(LineInputTest, ErasingOutOfWrapPendingTakesColumn80OfTheBottomRow) {
  session.set_colours(14, 1);
  session.set_cursor(25, 79);
  // After "b" in the last cell the cursor has no next cell to stand in. The Backspace has to erase
  // column 80 itself; stepping one column left first would take the "a" instead.
  device.type("ab\b\r");
  EXPECT_EQ(read_text(session), "a");
  // No scroll before RETURN; its line end on the bottom row scrolls once.
  EXPECT_EQ(row_bytes(screen, 24, 79, 80), "a ");
  EXPECT_EQ(screen.cell(24, 80), (Cell{' ', 14, 1, false}));
  EXPECT_EQ(screen.cursor_position(), (CursorPosition{25, 1, false}));
}

TEST_F(LineInputTest, AnEchoPastTheBottomRightCellScrolls) {
  session.set_cursor(25, 80);
  device.type("ab\b\b\r");
  EXPECT_EQ(read_text(session), "");
  // "b" scrolled "a" up to row 24, column 80; both are erased again.
  EXPECT_EQ(row_trimmed(screen, 23), "");
  EXPECT_EQ(row_trimmed(screen, 24), "");
  EXPECT_EQ(screen.cursor_position(), (CursorPosition{25, 1, false}));
}

TEST_F(LineInputTest, AKeyWithoutACodeStoresZeroAndEndsANumberThere) {
  // The key without a code puts a byte 0 between "12" and "3". The number stops there and gives
  // 12, while the text keeps all four characters.
  device.type("12");
  device.press(Key::without_code());
  device.type("3\r12");
  device.press(Key::without_code());
  device.type("3\r");
  EXPECT_EQ(read(), 12.0f);
  EXPECT_EQ(screen.cell(1, 3).character, 0);
  // The s suffix keeps the length of the literal, as a plain C string would end at the zero byte.
  // The split keeps the 3 out of the octal escape.
  EXPECT_EQ(read_text(session),
            "12\0"
            "3"s);
}

TEST_F(LineInputTest, ControlCodesEchoAsTheirGlyphs) {
  session.set_cursor(1, 10);
  device.type("\a\t\x03\r");
  EXPECT_EQ(read_text(session), "\a\t\x03");
  // Bell and tab take one cell each and have no other effect on the position. The blank in column
  // 13 shows that RETURN leaves no glyph.
  EXPECT_EQ(row_bytes(screen, 1, 10, 13), "\a\t\x03 ");
}

TEST_F(LineInputTest, ThePromptIsWrittenWithoutTheLineFitRuleAndNothingAppended) {
  session.set_cursor(1, 75);
  device.type("7\r");
  float value = 0.0f;
  // The prompt has ten characters and six columns are left from column 75. It is split there,
  // where the line-fit rule would have moved it whole to row 2.
  read_number(session, value, "Wert =   >");
  EXPECT_EQ(value, 7.0f);
  EXPECT_EQ(row_bytes(screen, 1, 75, 80), "Wert =");
  EXPECT_EQ(row_trimmed(screen, 2), "   >7");
}

TEST_F(LineInputTest, AfterReturnTheCursorStandsInColumnOneOfTheNextRow) {
  session.set_cursor(10, 5);
  device.type("1\r");
  read();
  EXPECT_EQ(screen.cursor_position(), (CursorPosition{11, 1, false}));

  // On the bottom row the line end has to scroll, so the finished line is found one row higher, in
  // row 24.
  session.set_cursor(25, 1);
  device.type("2\r");
  EXPECT_EQ(read_text(session, "> "), "2");
  EXPECT_EQ(row_trimmed(screen, 24), "> 2");
  EXPECT_EQ(row_trimmed(screen, 25), "");
  EXPECT_EQ(screen.cursor_position(), (CursorPosition{25, 1, false}));
}

TEST_F(LineInputTest, KeysTypedAheadAreReadInOrderByTheNextReads) {
  device.type_ahead("12\r\r34\r");
  EXPECT_EQ(read(), 12.0f);
  EXPECT_EQ(read_text(session), "");
  EXPECT_EQ(read(), 34.0f);
  // All keys were waiting before the first read, so none of the three reads had to wait for the
  // device.
  EXPECT_EQ(device.waits(), 0u);
}

TEST_F(LineInputTest, ABreakWhileWaitingEndsTheRunAndKeepsTheLineOnTheScreen) {
  device.type("12");
  device.press_break();
  EXPECT_EQ(run_until_end([&] { read(); }), EndReason::break_key);
  EXPECT_EQ(row_trimmed(screen, 1), "12");
  // A break leaves the read by another way than RETURN, and the text cursor must be hidden on that
  // way too.
  EXPECT_FALSE(screen.text_cursor_visible());
}

TEST_F(LineInputTest, ABreakDiscardsTheKeysWaiting) {
  device.type_ahead("9");
  device.press_break_while_drawing();
  device.type_ahead("8\r");
  // Neither the 9 queued before the break nor the 8 queued after it is echoed or left for a later
  // read.
  EXPECT_EQ(run_until_end([&] { read(); }), EndReason::break_key);
  EXPECT_EQ(session.keyboard().waiting_count(), 0u);
  EXPECT_EQ(row_trimmed(screen, 1), "");
}

// A front end that looks at the screen whenever the line input shows it before a wait, and
// that can move the cursor while the input waits.
class WatchingDevice final : public Device {
 public:
  // Does the real work of the device. Each override passes its call on to it, and tests queue
  // their keys here.
  HeadlessDevice keys;
  TextScreen* screen = nullptr;
  std::size_t move_to_top_left_at_wait = 0;  // 0: never
  int watched_row = 1;
  int watched_column = 1;
  // Gets one entry for each present, as does watched_cells, so equal indexes belong to the same
  // moment.
  std::vector<bool> cursor_shown;
  std::vector<std::array<std::uint8_t, 128>> watched_cells;

  void present(const TextScreen& s) override {
    cursor_shown.push_back(s.text_cursor_visible());
    watched_cells.push_back(cell_pixels(s, watched_row, watched_column));
    keys.present(s);
  }
  void pump(Keyboard& keyboard) override { keys.pump(keyboard); }
  void wait(Keyboard& keyboard) override {
    // The count is raised before the comparison, so the first wait is number 1 and the value 0
    // never matches. The cursor moves before the key of that wait arrives.
    if (++waits_ == move_to_top_left_at_wait) {
      EXPECT_TRUE(screen->set_cursor(1, 1));
    }
    keys.wait(keyboard);
  }
  void finish(const TextScreen& s, EndReason reason) override { keys.finish(s, reason); }

  // Rows and columns count from 1, pixels from 0: the cell in row 5, column 3 starts at x = 2 *
  // cell_width, y = 4 * cell_height. The pixels are stored row by row.
  static std::array<std::uint8_t, 128> cell_pixels(const TextScreen& s, int row, int column) {
    std::array<std::uint8_t, 128> pixels{};
    for (int y = 0; y < cell_height; ++y) {
      for (int x = 0; x < cell_width; ++x) {
        pixels[static_cast<std::size_t>(y * cell_width + x)] =
            s.surface().at((column - 1) * cell_width + x, (row - 1) * cell_height + y);
      }
    }
    return pixels;
  }

 private:
  std::size_t waits_ = 0;
};

std::array<std::uint8_t, 128> inverted(std::array<std::uint8_t, 128> pixels) {
  // Colour numbers run from 0 to 15, so 4 becomes 11, and inverting twice gives the first colour
  // again.
  for (std::uint8_t& pixel : pixels) pixel = static_cast<std::uint8_t>(15 - pixel);
  return pixels;
}

class WatchedLineInputTest : public ::testing::Test {
 protected:
  // The body runs after all members are built, so the reference screen is already bound. The
  // members depend on their order: session needs device, and screen needs session.
  WatchedLineInputTest() { device.screen = &screen; }
  WatchingDevice device;
  Session session{device};
  TextScreen& screen = session.screen();
};

TEST_F(WatchedLineInputTest, TheTextCursorShowsOnlyWhileALineIsEdited) {
  device.keys.type("1\r");
  EXPECT_EQ(read_text(session), "1");
  // The line is shown once before each of the two keys, "1" and RETURN.
  EXPECT_EQ(device.cursor_shown, (std::vector<bool>{true, true}));
  EXPECT_FALSE(screen.text_cursor_visible());
}

TEST_F(WatchedLineInputTest, NothingIsErasedInTheTopLeftCell) {
  session.write_text("X");
  session.set_cursor(5, 1);
  // The third wait is the one that brings the Backspace, after "a" and "b". With the cursor at the
  // top left there is no cell before it, so both the "X" and the line stay as they are.
  device.move_to_top_left_at_wait = 3;
  device.keys.type("ab\b\r");
  EXPECT_EQ(read_text(session), "ab");
  EXPECT_EQ(row_trimmed(screen, 1), "X");
  EXPECT_EQ(row_trimmed(screen, 5), "ab");
}

TEST_F(WatchedLineInputTest, InGraphicsModeTheCellAtTheCursorIsInvertedWhileWaiting) {
  session.select_mode(DisplayMode::graphics_640x480);
  session.set_cursor(5, 3);
  session.set_colours(4);
  session.write_text("A");
  // This pixel lies in the lowest pixel row of the cell. It shows that the pixels on the screen
  // are inverted and put back, not a glyph painted anew.
  screen.drawing_surface().at(2 * cell_width + 1, 4 * cell_height + 15) = 9;  // a drawn pixel
  session.set_cursor(5, 3);
  const auto cell = WatchingDevice::cell_pixels(screen, 5, 3);
  device.watched_row = 5;
  device.watched_column = 3;
  // Backspaces on an empty line change nothing, so the same cell is shown at all three waits.
  device.keys.type("\b\b\r");
  read_text(session);
  ASSERT_EQ(device.watched_cells.size(), 3u);
  for (const auto& shown : device.watched_cells) EXPECT_EQ(shown, inverted(cell));
  EXPECT_EQ(WatchingDevice::cell_pixels(screen, 5, 3), cell);
  EXPECT_EQ(device.cursor_shown, (std::vector<bool>{false, false, false}));
}

TEST_F(WatchedLineInputTest, TheInvertedCellIsRestoredBeforeTheKeyIsEchoed) {
  HeadlessDevice reference_device;
  Session reference_session{reference_device};
  TextScreen& reference = reference_session.screen();
  for (Session* s : {&session, &reference_session}) {
    s->select_mode(DisplayMode::graphics_640x480);
    s->set_cursor(7, 1);
    s->set_colours(10);
  }
  // The reference gets its "b" without any line input. If the saved cell were put back after the
  // echo, it would cover the new glyph and the pictures would differ.
  reference_session.put_text("b");
  device.watched_row = 7;
  device.keys.type("b\r");
  read_text(session);
  EXPECT_EQ(WatchingDevice::cell_pixels(screen, 7, 1),
            WatchingDevice::cell_pixels(reference, 7, 1));
  // Column 2 was inverted during the wait for RETURN and must be plain again as well.
  EXPECT_EQ(WatchingDevice::cell_pixels(screen, 7, 2),
            WatchingDevice::cell_pixels(reference, 7, 2));
}

TEST_F(WatchedLineInputTest, WhileWrapPendingTheBottomRightCellIsInverted) {
  session.select_mode(DisplayMode::graphics_640x480);
  // The "x" fills the last cell of the screen. The cursor then has no cell of its own, and the one
  // just written is inverted in its place.
  session.set_cursor(30, 80);
  session.put_text("x");
  const auto cell = WatchingDevice::cell_pixels(screen, 30, 80);
  device.watched_row = 30;
  device.watched_column = 80;
  device.keys.type("\r");
  read_text(session);
  ASSERT_EQ(device.watched_cells.size(), 1u);
  EXPECT_EQ(device.watched_cells.front(), inverted(cell));
}

}  // namespace
}  // namespace tavo::testing
