/*
 * Checks the terminal encoders by reading their output back. MiniTerminal interprets the bytes of
 * encode_frame into a grid, which the tests compare with the TerminalFrame they came from, while
 * read_sixel turns sixel bytes back into pixels to compare with the drawn surface. The tests write
 * through `session`, take a snapshot of `screen` with text_frame or symbol_frame, and encode that
 * snapshot. A MiniTerminal keeps its cells, pen and cursor from one apply to the next, so a change
 * must be encoded against the frame applied last, and applied in that order. The remaining tests
 * check how the picture is scaled and where it is placed.
 */
#include "platform/terminal/terminal_output.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/terminal/terminal_graphics.hpp"
#include "tests/support.hpp"

namespace tavo {
namespace {

// A cell that no output has written since the terminal was cleared.
constexpr char32_t never_written = 0xFFFF;

// The part of a terminal that the encoder may use: cursor moves, clearing, colours, cursor
// visibility and UTF-8 text. Any other byte or sequence fails the test.
class MiniTerminal {
 public:
  // The cells start as never_written, not as blanks, so a blank that the encoder leaves out of a
  // first frame shows up as a difference.
  MiniTerminal(int rows, int columns) : grid_(rows, columns) { clear(); }

  // Both helpers take the index where their item begins and return the index just after it. Bytes
  // from 0x80 up go to text() as the lead of a UTF-8 character. State is kept between calls, but a
  // sequence or character must be whole within one call.
  void apply(const std::string& bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
      const auto byte = static_cast<unsigned char>(bytes[i]);
      if (byte == 0x1b) {
        i = sequence(bytes, i);
      } else if (byte < 0x20 || byte == 0x7f) {
        ADD_FAILURE() << "control byte " << int{byte} << " at " << i;
        ++i;
      } else {
        i = text(bytes, i);
      }
    }
  }

  const TerminalFrame& grid() const { return grid_; }
  bool cursor_visible() const { return cursor_visible_; }
  int row() const { return row_; }
  int column() const { return column_; }
  int glyphs_written() const { return glyphs_written_; }

 private:
  // Resets the cells alone: the cursor and the pen stay as they were, so after clearing the
  // encoder has to set position and colours itself.
  void clear() {
    for (TerminalCell& cell : grid_.cells) cell = TerminalCell{never_written, {}, {}, false};
  }

  // Handles one sequence starting at the ESC at `i`: collects the parameter characters, splits
  // them into numbers, then acts on the final byte. Every path returns an index beyond `i`, so the
  // loop in apply() ends even on malformed input.
  std::size_t sequence(const std::string& bytes, std::size_t i) {
    if (i + 1 >= bytes.size() || bytes[i + 1] != '[') {
      ADD_FAILURE() << "ESC not followed by [ at " << i;
      // Skips the ESC alone; the byte after it is then read as ordinary output.
      return i + 1;
    }
    std::size_t j = i + 2;
    std::string parameters;
    while (j < bytes.size() &&
           ((bytes[j] >= '0' && bytes[j] <= '9') || bytes[j] == ';' || bytes[j] == '?')) {
      parameters += bytes[j++];
    }
    // Running out of bytes before a final byte returns the end of the string, which also ends
    // apply().
    if (j >= bytes.size()) {
      ADD_FAILURE() << "sequence cut short";
      return j;
    }
    const char final_byte = bytes[j];
    // Starting with one zero keeps numbers[0] valid for a sequence without parameters. "12;30"
    // grows from {0} to {12}, then {12, 0}, then {12, 30}; "" stays {0}, which sgr() takes as a
    // reset.
    std::vector<int> numbers{0};
    for (char c : parameters) {
      if (c == ';') {
        numbers.push_back(0);
      } else if (c != '?') {
        numbers.back() = numbers.back() * 10 + (c - '0');
      }
    }
    // Compares the whole parameter text, since the '?' is dropped from `numbers` and another
    // private mode must still end up as a failure below.
    if (parameters == "?25" && (final_byte == 'h' || final_byte == 'l')) {
      cursor_visible_ = final_byte == 'h';
    } else if (final_byte == 'H') {
      // Missing parameters mean 1: "ESC [ H" goes to row 1, column 1, and "ESC [ 5 H" to row 5,
      // column 1. An explicit 0 is kept, so text written there is reported as outside the frame.
      row_ = parameters.empty() ? 1 : numbers[0];
      column_ = numbers.size() > 1 ? numbers[1] : 1;
    } else if (final_byte == 'C') {
      // A missing or zero count moves one column. There is no stop at the right edge; text()
      // reports a move that went too far as soon as something is written there.
      column_ += std::max(numbers[0], 1);
    } else if (final_byte == 'J' && numbers[0] == 2) {
      clear();
    } else if (final_byte == 'm') {
      sgr(numbers);
    } else {
      ADD_FAILURE() << "unexpected sequence ESC [" << parameters << final_byte;
    }
    return j + 1;
  }

  // Applies the codes from left to right to the pen, which text() then copies into the cells it
  // writes. Cells already written keep their colours.
  void sgr(const std::vector<int>& numbers) {
    for (std::size_t k = 0; k < numbers.size(); ++k) {
      const int n = numbers[k];
      if (n == 0) {
        pen_ = TerminalCell{};
        pen_.foreground = pen_.background = TerminalColour{99};  // the terminal's own
      } else if (n == 5) {
        pen_.blink = true;
      } else if (n == 25) {
        pen_.blink = false;
      } else if (n >= 30 && n <= 37) {
        pen_.foreground = TerminalColour::indexed(n - 30);
      } else if (n >= 90 && n <= 97) {
        // The bright colours follow the eight normal ones: 93 becomes 93 - 90 + 8 = 11, bright
        // yellow.
        pen_.foreground = TerminalColour::indexed(n - 90 + 8);
      } else if (n >= 40 && n <= 47) {
        pen_.background = TerminalColour::indexed(n - 40);
      } else if (n >= 100 && n <= 107) {
        pen_.background = TerminalColour::indexed(n - 100 + 8);
      } else if ((n == 38 || n == 48) && k + 4 < numbers.size() && numbers[k + 1] == 2) {
        // For "38;2;255;255;85" with k at the 38, the channels are at k + 2 to k + 4; the
        // condition above has made sure that all three are there.
        const Rgb rgb{static_cast<std::uint8_t>(numbers[k + 2]),
                      static_cast<std::uint8_t>(numbers[k + 3]),
                      static_cast<std::uint8_t>(numbers[k + 4])};
        (n == 38 ? pen_.foreground : pen_.background) = TerminalColour::from_rgb(rgb);
        // Together with the loop's own step this passes the whole group. Otherwise the 2 would be
        // reported as an unexpected colour, and a channel of 5 would switch blinking on.
        k += 4;
      } else {
        ADD_FAILURE() << "unexpected colour " << n;
      }
    }
  }

  // Decodes one UTF-8 character, puts it at the cursor in the pen's colours and moves the cursor
  // one column on.
  std::size_t text(const std::string& bytes, std::size_t i) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for two, three or four
    // bytes. For ← (E2 86 90) the value goes from 0x2 over 0x86 to 0x2190, as each further byte
    // adds six bits.
    char32_t value = static_cast<char32_t>(length == 1 ? lead : lead & (0x3F >> (length - 1)));
    for (int k = 1; k < length; ++k) {
      value = (value << 6) |
              (static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]) & 0x3F);
    }
    if (row_ >= 1 && row_ <= grid_.rows && column_ >= 1 && column_ <= grid_.columns) {
      TerminalCell& cell = grid_.at(row_, column_);
      // The pen replaces the whole cell, blink included, so the glyph has to be set after it.
      cell = pen_;
      cell.glyph = value;
    } else {
      ADD_FAILURE() << "text outside the frame at " << row_ << "," << column_;
    }
    // The column does not wrap: after column 80 of an 80-column grid it is 81, and more text there
    // fails. The encoder must therefore move the cursor for the next row.
    ++column_;
    // Counts every character written, also one that overwrites a cell with the same content, so
    // tests can tell how much was sent and not just what is shown.
    ++glyphs_written_;
    return i + static_cast<std::size_t>(length);
  }

  TerminalFrame grid_;
  TerminalCell pen_{};
  int row_ = 1;
  int column_ = 1;
  bool cursor_visible_ = true;
  int glyphs_written_ = 0;
};

// Where the cells of the two frames first differ; empty when they are the same.
std::string first_difference(const TerminalFrame& shown, const TerminalFrame& wanted) {
  // The size comes from `wanted`, so `shown` must have at least as many rows and columns; cells
  // beyond that are not compared.
  for (int row = 1; row <= wanted.rows; ++row) {
    for (int column = 1; column <= wanted.columns; ++column) {
      const TerminalCell& a = shown.at(row, column);
      const TerminalCell& b = wanted.at(row, column);
      if (a != b) {
        return "row " + std::to_string(row) + " column " + std::to_string(column) + ": glyph " +
               std::to_string(a.glyph) + " colours " + std::to_string(a.foreground.value()) + "/" +
               std::to_string(a.background.value()) + ", wanted " + std::to_string(b.glyph) + " " +
               std::to_string(b.foreground.value()) + "/" + std::to_string(b.background.value());
      }
    }
  }
  return "";
}

// Fixture for text mode. GoogleTest builds a new object for each test, so `terminal` starts out
// unwritten and with its cursor visible every time.
class FrameEncoding : public testing::ConsoleTest {
 protected:
  FrameEncoding() { session.select_mode(DisplayMode::text_80x25); }

  // The frame drawn from nothing, then the changes since `before`, on one mini terminal.
  void draw(const TerminalFrame& frame) { terminal.apply(encode_frame(nullptr, frame)); }

  MiniTerminal terminal{text_rows, screen_columns};
};

TEST_F(FrameEncoding, FirstFrameClearsAndWritesEveryCell) {
  session.set_colours(14, 1);
  session.set_cursor(1, 30);
  session.write_text("TAVO");
  // Adding 16 to the foreground asks for blinking: 28 is colour 12, blinking. The four letters
  // from column 77 end in the last cell of the frame.
  session.set_colours(16 + 12, 4);
  session.set_cursor(25, 77);
  session.write_text("ABCD");
  const TerminalFrame frame = text_frame(screen);
  draw(frame);
  EXPECT_EQ(first_difference(terminal.grid(), frame), "");
  // With the comparison above this means one write per cell: a missing cell would still be
  // never_written, and a cell written twice would raise the count.
  EXPECT_EQ(terminal.glyphs_written(), text_rows * screen_columns);
  // Yellow on blue: the terminal's bright yellow is its colour 11 ...
  EXPECT_EQ(terminal.grid().at(1, 30).foreground, TerminalColour::indexed(11));
  EXPECT_EQ(terminal.grid().at(1, 30).background, TerminalColour::indexed(4));
  // ... and light red on red, blinking.
  EXPECT_EQ(terminal.grid().at(25, 80).foreground, TerminalColour::indexed(9));
  EXPECT_EQ(terminal.grid().at(25, 80).background, TerminalColour::indexed(1));
  EXPECT_TRUE(terminal.grid().at(25, 80).blink);
  // The mini terminal starts with a visible cursor, so this holds only if the bytes hid it.
  EXPECT_FALSE(terminal.cursor_visible());
}

TEST_F(FrameEncoding, ColoursInTheTerminalsOrder) {
  // PC colours 0-15 against the terminal's: blue and red, cyan and brown change places.
  const int expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  // The two orders differ by exchanging bit 0 and bit 2, while bit 3, the brightness, stays: 3
  // (0011) becomes 6 (0110), and 14 (1110) becomes 11 (1011).
  for (int colour = 0; colour < 16; ++colour) {
    EXPECT_EQ(terminal_colour_index(colour), expected[colour]) << colour;
  }
}

TEST_F(FrameEncoding, LaterFrameSendsOnlyTheChangedCells) {
  session.set_cursor(3, 1);
  session.write_text("Untere Grenzfrequenz");
  const TerminalFrame first = text_frame(screen);
  draw(first);
  session.set_cursor(3, 8);
  session.write_text("grenz");  // g r e n z over G r e n z: one cell differs
  session.set_colours(10);
  session.set_cursor(10, 40);
  session.write_text("144");
  session.set_cursor(10, 60);
  session.write_text("9");
  const TerminalFrame second = text_frame(screen);
  const std::string bytes = encode_frame(&first, second);
  // The first frame has already been counted, so the count for the change is taken as a
  // difference.
  const int before = terminal.glyphs_written();
  terminal.apply(bytes);
  EXPECT_EQ(first_difference(terminal.grid(), second), "");
  // One cell for G turned into g, three for "144" and one for "9".
  EXPECT_EQ(terminal.glyphs_written() - before, 5);
  // Clearing would make it necessary to send the unchanged cells again.
  EXPECT_EQ(bytes.find("\x1b[2J"), std::string::npos);
}

TEST_F(FrameEncoding, UnchangedFrameSendsNothing) {
  session.set_cursor(5, 5);
  session.write_text("Tau");
  // With the cursor shown, an unchanged frame must not even repeat the cursor's position.
  screen.show_text_cursor(true);
  const TerminalFrame frame = text_frame(screen);
  EXPECT_EQ(encode_frame(&frame, frame), "");
  EXPECT_FALSE(encode_frame(nullptr, frame).empty());
}

TEST_F(FrameEncoding, ControlBytesOfTheModelShowAsGlyphs) {
  std::string all(256, ' ');
  // Byte b lands in row b / 80 + 1, column b % 80 + 1, which gives the places checked below: 27 is
  // at (1, 28), and 127 at (2, 48).
  for (int byte = 0; byte < 256; ++byte)
    all[static_cast<std::size_t>(byte)] = static_cast<char>(byte);
  session.set_cursor(1, 1);
  session.put_text(all);
  const TerminalFrame frame = text_frame(screen);
  const std::string bytes = encode_frame(nullptr, frame);
  // No byte below 32 but the ESC that begins each of our own sequences (MiniTerminal checks).
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == 0x1b) {
      EXPECT_EQ(bytes[i + 1], '[') << "at " << i;
    } else {
      EXPECT_FALSE(byte < 0x20 || byte == 0x7f) << "byte " << int{byte} << " at " << i;
    }
  }
  draw(frame);
  EXPECT_EQ(first_difference(terminal.grid(), frame), "");
  EXPECT_EQ(terminal.grid().at(1, 28).glyph, U'\u2190');  // 27: ←
  EXPECT_EQ(terminal.grid().at(1, 8).glyph, U'\u2022');   // 7: •
  EXPECT_EQ(terminal.grid().at(1, 1).glyph, U' ');        // 0: blank
  EXPECT_EQ(terminal.grid().at(1, 4).glyph, U'\u2665');   // 3: ♥
  EXPECT_EQ(terminal.grid().at(2, 48).glyph, U'\u2302');  // 127: ⌂
}

TEST_F(FrameEncoding, CursorShownOnlyWhileALineIsEdited) {
  session.set_cursor(12, 30);
  session.write_text("Tau = ");
  const TerminalFrame hidden = text_frame(screen);
  draw(hidden);
  EXPECT_FALSE(terminal.cursor_visible());

  screen.show_text_cursor(true);
  const TerminalFrame editing = text_frame(screen);
  // Both frames have the same cells and differ just in the cursor, which alone must be enough to
  // cause output.
  terminal.apply(encode_frame(&hidden, editing));
  EXPECT_TRUE(terminal.cursor_visible());
  EXPECT_EQ(terminal.row(), 12);
  // "Tau = " takes six cells from column 30, which leaves the cursor at column 36.
  EXPECT_EQ(terminal.column(), 36);

  // An echo moves the cursor on with it.
  session.put_text(".");
  const TerminalFrame echoed = text_frame(screen);
  // Encoded against `editing`, the frame that the terminal shows by now, and not against `hidden`.
  terminal.apply(encode_frame(&editing, echoed));
  EXPECT_TRUE(terminal.cursor_visible());
  EXPECT_EQ(terminal.column(), 37);

  screen.show_text_cursor(false);
  const TerminalFrame done = text_frame(screen);
  terminal.apply(encode_frame(&echoed, done));
  EXPECT_FALSE(terminal.cursor_visible());
  EXPECT_EQ(first_difference(terminal.grid(), done), "");
}

// On a larger terminal the frame stands where it is placed, cursor and changes included; placed
// elsewhere, it is drawn afresh.
TEST_F(FrameEncoding, FrameStandsAtItsPlace) {
  MiniTerminal large{text_rows + 10, screen_columns + 20};
  session.set_cursor(1, 1);
  session.write_text("A");
  session.set_cursor(25, 80);
  session.put_text("Z");
  session.set_cursor(12, 30);
  screen.show_text_cursor(true);
  TerminalFrame first = text_frame(screen);
  // `top` and `left` count the free rows and columns before the frame, so cell (1, 1) stands at
  // (6, 11), and (25, 80) at (30, 90).
  first.top = 5;
  first.left = 10;
  large.apply(encode_frame(nullptr, first));
  EXPECT_EQ(large.grid().at(6, 11).glyph, U'A');
  EXPECT_EQ(large.grid().at(30, 90).glyph, U'Z');
  // Cursor cell (12, 30) plus the offsets. Writing cells moves the same cursor, so the move to
  // this place has to come after the last text.
  EXPECT_EQ(large.row(), 17);
  EXPECT_EQ(large.column(), 40);
  session.set_cursor(2, 2);
  session.put_text("B");
  TerminalFrame second = text_frame(screen);
  second.top = 5;
  second.left = 10;
  const std::string change = encode_frame(&first, second);
  EXPECT_EQ(change.find(sequence::clear_screen), std::string::npos);
  large.apply(change);
  EXPECT_EQ(large.grid().at(7, 12).glyph, U'B');
  // The cells are the same and just the place differs, yet the old copy has to be wiped, so a full
  // redraw is expected.
  TerminalFrame moved = second;
  moved.left = 0;
  EXPECT_NE(encode_frame(&second, moved).find(sequence::clear_screen), std::string::npos);
}

TEST_F(FrameEncoding, LastVisibleRow) {
  // Rows count from 1, so 0 stands for a screen on which nothing shows.
  EXPECT_EQ(last_visible_row(text_frame(screen)), 0);
  session.set_cursor(7, 80);
  session.put_text("x");
  EXPECT_EQ(last_visible_row(text_frame(screen)), 7);
  // A blank on a coloured background shows too.
  session.set_colours(7, 1);
  session.set_cursor(9, 1);
  session.put_text(" ");
  EXPECT_EQ(last_visible_row(text_frame(screen)), 9);
}

// Fixture for graphics mode, where text and drawing end up as pixels on one surface that
// symbol_frame and the sixel encoder read.
class GraphicsCells : public testing::ConsoleTest {
 protected:
  GraphicsCells() { session.select_mode(DisplayMode::graphics_640x480); }
};

TEST_F(GraphicsCells, TextCellsShowAsCharactersWhereTheirGlyphShowsAlsoUnderLines) {
  session.set_colours(14);
  session.set_cursor(2, 3);
  // The text starts in column 3 and the byte 0x84 is its eighth character, so its ä is expected in
  // column 10.
  session.write_text("GEWINN \x84");
  session.set_cursor(5, 1);
  session.write_text("Linie");
  // After the text: a line of another colour across the second cell of "Linie" (and down
  // through its glyph), the fourth cell covered by a box of another colour, and a line of the
  // text's own colour beside the glyph of the fifth.
  GraphicsSurface& surface = screen.drawing_surface();
  // Text cell (5, 2) covers x 8 to 15 and the pixel rows from 4 * cell_height on. The first loop
  // draws along its lowest pixel row, the second down through x = 11.
  for (int x = 8; x < 16; ++x) surface.at(x, 4 * cell_height + 15) = 12;
  for (int y = 4 * cell_height; y < 5 * cell_height; ++y) surface.at(11, y) = 12;
  for (int y = 4 * cell_height; y < 5 * cell_height; ++y) {
    for (int x = 24; x < 32; ++x) surface.at(x, y) = 12;
  }
  // This pixel is in the text's own colour, so unlike the lines in colour 12 it cannot be told
  // apart from the glyph.
  surface.at(32, 4 * cell_height) = 14;

  const TerminalFrame frame = symbol_frame(screen, screen_columns, graphics_rows, false);
  ASSERT_EQ(frame.rows, graphics_rows);
  const TerminalColour yellow = TerminalColour::indexed(11);
  EXPECT_EQ(frame.at(2, 3), (TerminalCell{U'G', yellow, TerminalColour::indexed(0), false}));
  EXPECT_EQ(frame.at(2, 10).glyph, U'\u00E4');
  EXPECT_EQ(frame.at(5, 1).glyph, U'L');
  // Pixels of another colour do not hide the character: the cell still reads as a yellow i on
  // black.
  EXPECT_EQ(frame.at(5, 2), (TerminalCell{U'i', yellow, TerminalColour::indexed(0), false}));
  EXPECT_EQ(frame.at(5, 3).glyph, U'n');
  // Here the box has overwritten the glyph's own pixels, so there is no character left to
  // recognise.
  EXPECT_NE(frame.at(5, 4).glyph, U'i');
  EXPECT_NE(frame.at(5, 5).glyph, U'e');

  // In RGB the character keeps the colour of its palette entry.
  const TerminalFrame rgb = symbol_frame(screen, screen_columns, graphics_rows, true);
  EXPECT_EQ(rgb.at(2, 3).foreground, TerminalColour::from_rgb(Rgb{0xFF, 0xFF, 0x55}));
  EXPECT_EQ(rgb.at(2, 3).background, TerminalColour::from_rgb(Rgb{0, 0, 0}));
}

TEST_F(GraphicsCells, FilledAreasKeepTheirColour) {
  // 64×64 pixels are the first 8 columns and 4 rows of cells, so cell (2, 4) lies wholly inside
  // and (10, 40) well outside.
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) screen.drawing_surface().at(x, y) = 4;
  }
  const TerminalFrame frame = symbol_frame(screen, screen_columns, graphics_rows, false);
  const TerminalCell& inside = frame.at(2, 4);
  const TerminalColour red = TerminalColour::indexed(1);
  // Wholly red: a blank on red or a full block in red.
  EXPECT_TRUE((inside.glyph == U' ' && inside.background == red) ||
              (inside.glyph == U'\u2588' && inside.foreground == red))
      << static_cast<std::uint32_t>(inside.glyph);
  EXPECT_EQ(frame.at(10, 40).background, TerminalColour::indexed(0));
}

// The size lists columns, rows, pixel width and pixel height. The layout lists the picture's width
// and height, the cell's width and height, the columns and rows it covers, then `top` and `left`.
struct LayoutCase {
  TerminalSize size;
  PictureLayout layout;
};

TEST(PictureLayout, ScalesToTheTerminalsPixelsAndStandsInTheMiddle) {
  // Partly covered cells count as whole: 1280 pixels on cells 9 wide need 143 columns, and 960 on
  // cells 18 high need 54 rows. Of 160×60 cells that leaves 17 columns and 6 rows, hence `left` 8
  // and `top` 3.
  const LayoutCase cases[] = {
      // 80×30 cells of 9×18 pixels: 720×540, one row kept free: 640×480 fits once, on 72×27
      // cells with 4 columns beside and 1 row above.
      {{80, 30, 720, 540}, {640, 480, 9, 18, 72, 27, 1, 4}},
      // Twice the size in each direction: a whole-number scale of 2.
      {{160, 60, 1440, 1080}, {1280, 960, 9, 18, 143, 54, 3, 8}},
      // 1920×1080 on cells of 10×20: 1280×960 on 128×48 cells, 32 columns free on each side.
      {{192, 54, 1920, 1080}, {1280, 960, 10, 20, 128, 48, 3, 32}},
      // A little too small: shrunk to fit above the bottom row, which stays free.
      {{80, 25, 640, 400}, {512, 384, 8, 16, 64, 24, 0, 8}},
      // Far too small, or no pixel size known: no picture.
      {{80, 25, 320, 200}, {}},
      {{80, 25, 0, 0}, {}},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.size.columns << "x" << c.size.rows << " cells, "
                                      << c.size.pixel_width << "x" << c.size.pixel_height);
    const PictureLayout layout = picture_layout(c.size);
    EXPECT_EQ(layout, c.layout);
    // Zero columns mean that there is no picture, so there is nothing to centre.
    if (layout.columns == 0) continue;
    // Centred: the free rows and columns on both sides differ by one at most; the bottom row
    // is never the picture's.
    const int below = c.size.rows - layout.top - layout.rows;
    const int right = c.size.columns - layout.left - layout.columns;
    EXPECT_GE(below, 1);
    // In the first case 30 rows less 27 leave 3 free: 1 above and 2 below.
    EXPECT_LE(std::abs(below - layout.top), 1);
    EXPECT_GE(right, 0);
    EXPECT_LE(std::abs(right - layout.left), 1);
  }
}

// Reads sixel graphics back into colour registers and pixels.
struct SixelImage {
  int width = 0;
  int height = 0;
  std::vector<int> pixels;  // register numbers, -1 where nothing was painted
  // Holds just the registers that the data defines, each as red, green and blue in percent.
  std::map<int, std::array<int, 3>> registers;
};

// Expects exactly one image, from its ESC P to the closing ESC \, so a caller has to cut off
// whatever comes before it. Colour choices, runs and line ends are followed in order, and pixels
// are painted over those set earlier.
SixelImage read_sixel(const std::string& bytes) {
  SixelImage image;
  const std::string start = "\x1bP0;1;0q\"1;1;";
  EXPECT_EQ(bytes.substr(0, start.size()), start);
  EXPECT_EQ(bytes.substr(bytes.size() - 2), "\x1b\\");
  std::size_t i = start.size();
  // Reads the digits at `i` and stops at the first other character; with no digit there it gives 0
  // and does not move.
  auto number = [&] {
    int value = 0;
    while (i < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[i]))) {
      value = value * 10 + (bytes[i++] - '0');
    }
    return value;
  };
  image.width = number();
  ++i;
  image.height = number();
  image.pixels.assign(static_cast<std::size_t>(image.width * image.height), -1);
  int x = 0;
  int top = 0;
  int colour = 0;
  // Stops before the two bytes of the terminator.
  while (i < bytes.size() - 2) {
    const char c = bytes[i];
    if (c == '#') {
      ++i;
      colour = number();
      // "#5" alone selects register 5 for the pixels that follow; "#5;2;0;0;67" also defines its
      // colour.
      if (bytes[i] == ';') {
        i += 3;  // ";2;"
        std::array<int, 3> rgb{};
        for (int& channel : rgb) {
          channel = number();
          if (bytes[i] == ';') ++i;
        }
        image.registers[colour] = rgb;
      }
    } else if (c == '$') {
      // Goes back to the left edge of the same band, so that a further colour can be added to the
      // same six rows.
      x = 0;
      ++i;
    } else if (c == '-') {
      x = 0;
      top += 6;
      ++i;
    } else {
      // "!12~" stands for twelve times '~'; without a '!' the character counts once.
      int run = 1;
      if (c == '!') {
        ++i;
        run = number();
      }
      // The characters '?' to '~' carry 0 to 63, one bit for each pixel of a column six high, with
      // the lowest bit on top: '@' is 1, the top pixel alone, and '~' is 63, all six.
      const int bits = bytes[i++] - '?';
      EXPECT_TRUE(bits >= 0 && bits < 64);
      for (int r = 0; r < run; ++r, ++x) {
        for (int k = 0; k < 6; ++k) {
          // A clear bit leaves the pixel as it is, so one colour's pass does not erase another's.
          if ((bits & (1 << k)) == 0) continue;
          EXPECT_TRUE(x < image.width && top + k < image.height) << x << "," << top + k;
          if (x < image.width && top + k < image.height) {
            image.pixels[static_cast<std::size_t>((top + k) * image.width + x)] = colour;
          }
        }
      }
    }
  }
  return image;
}

TEST_F(GraphicsCells, SixelGivesEveryPixelItsColour) {
  GraphicsSurface& surface = screen.drawing_surface();
  for (int x = 0; x < surface_width; ++x) surface.at(x, 7) = 14;    // a line, band 2
  for (int y = 0; y < surface_height; ++y) surface.at(639, y) = 1;  // the last column
  for (int x = 100; x < 116; ++x) surface.at(x, 479) = 4;           // the last row
  session.set_colours(15);
  session.set_cursor(10, 10);
  session.write_text("Gewinn");
  // No pixel uses colour 6, so changing its palette entry must not bring it into the output, as
  // the last check shows.
  surface.palette[6] = 0x14;  // brown

  // At the surface's own size the picture has one pixel for each of the surface, so both can be
  // compared at the same coordinates.
  const IndexedPicture picture = scaled_picture(surface, surface_width, surface_height);
  const SixelImage image = read_sixel(encode_sixel(picture));
  ASSERT_EQ(image.width, surface_width);
  ASSERT_EQ(image.height, surface_height);
  for (int y = 0; y < surface_height; ++y) {
    for (int x = 0; x < surface_width; ++x) {
      // Unpainted pixels read as -1, so the background of colour 0 must have been painted too.
      ASSERT_EQ(image.pixels[static_cast<std::size_t>(y * surface_width + x)], surface.at(x, y))
          << x << "," << y;
    }
  }
  // Registers in percent: 0xAA is 67, 0x55 is 33.
  EXPECT_EQ(image.registers.at(1), (std::array<int, 3>{0, 0, 67}));
  EXPECT_EQ(image.registers.at(14), (std::array<int, 3>{100, 100, 33}));
  EXPECT_EQ(image.registers.count(6), 0u);  // colours not in the picture get no register
}

TEST_F(GraphicsCells, SixelOfABandOfCellsIsThatBandPixelForPixel) {
  GraphicsSurface& surface = screen.drawing_surface();
  // The two slanting patterns wrap around the surface, so pixels fall on many different positions
  // within bands and cells.
  for (int x = 0; x < surface_width; ++x) surface.at(x, (x * 3) % surface_height) = 14;
  for (int y = 0; y < surface_height; ++y) surface.at(y % surface_width, y) = 3;
  session.set_colours(13);
  session.set_cursor(1, 30);
  session.write_text("TAVO");
  // Enlarged twice on 10×20 cells, at scale 1 on 7×14 cells (the picture's last column of cells
  // partly beyond it), and shrunk.
  for (const TerminalSize size :
       {TerminalSize{192, 54, 1920, 1080}, TerminalSize{192, 54, 1345, 756},
        TerminalSize{100, 24, 1000, 480}}) {
    const PictureLayout layout = picture_layout(size);
    SCOPED_TRACE(layout.width);
    ASSERT_GT(layout.columns, 0);
    // Ranges exclude their end, and a RowRange serves for columns too: {1, 4} is cell rows 1 to 3.
    // The last five columns include the cells at the picture's right edge.
    for (const auto& [rows, columns] :
         {std::pair{RowRange{0, layout.rows}, RowRange{0, layout.columns}},
          std::pair{RowRange{1, 4}, RowRange{layout.columns - 5, layout.columns}}}) {
      const std::string bytes =
          encode_picture_rows(surface, layout, rows, ImageProtocol::sixel, columns);
      // Skips whatever precedes the image, since read_sixel wants the data to begin with it.
      const SixelImage image = read_sixel(bytes.substr(bytes.find("\x1bP")));
      // The expected pixels come from picture_band, so this checks the encoding of a band, not the
      // scaling.
      const IndexedPicture band = picture_band(surface, layout, rows, columns);
      ASSERT_EQ(image.width, band.width);
      ASSERT_EQ(image.height, band.height);
      for (std::size_t i = 0; i < band.pixels.size(); ++i) {
        ASSERT_EQ(image.pixels[i], band.pixels[i])
            << i % static_cast<std::size_t>(band.width) << ","
            << i / static_cast<std::size_t>(band.width);
      }
    }
  }
}

TEST_F(GraphicsCells, ScaledPictureKeepsThinLines) {
  GraphicsSurface& surface = screen.drawing_surface();
  for (int x = 0; x < surface_width; ++x) surface.at(x, 101) = 10;
  const IndexedPicture twice = scaled_picture(surface, 1280, 960);
  // At twice the size, source row 101 becomes rows 202 and 203.
  EXPECT_EQ(twice.pixels[202 * 1280 + 7], 10);
  EXPECT_EQ(twice.pixels[203 * 1280 + 7], 10);
  EXPECT_EQ(twice.pixels[204 * 1280 + 7], 0);
  // Shrunk to half, the line is still there on one row.
  const IndexedPicture half = scaled_picture(surface, 320, 240);
  // Rows 100 and 101 of the surface share row 50 here. Taking just the even rows would lose the
  // line; the drawn colour must win over the background.
  EXPECT_EQ(half.pixels[50 * 320 + 7], 10);
  EXPECT_EQ(half.pixels[49 * 320 + 7], 0);
  EXPECT_EQ(half.pixels[51 * 320 + 7], 0);
}

}  // namespace
}  // namespace tavo
