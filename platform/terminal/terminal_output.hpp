// What the terminal is told to show: a grid of character cells with colours, and the bytes that
// bring the terminal from one such grid to the next. Pure: no terminal is touched here.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/text_screen.hpp"
#include "platform/terminal/terminal_charset.hpp"

namespace tavo {

// The terminal's own sequences that TAVO sends, by what they do.
namespace sequence {
// The control sequence introducer: parameters and a final byte follow (colours, cursor moves).
inline constexpr std::string_view csi = "\x1b[";
inline constexpr std::string_view reset_colours = "\x1b[0m";
inline constexpr std::string_view hide_cursor = "\x1b[?25l";
inline constexpr std::string_view show_cursor = "\x1b[?25h";
inline constexpr std::string_view cursor_home = "\x1b[H";
inline constexpr std::string_view clear_screen = "\x1b[2J";
// The numeric keypad sends its own sequences (ESC O p … ESC O y), so that its decimal key can
// be told from the main keyboard's comma; and back to the keypad's ordinary characters.
inline constexpr std::string_view keypad_application = "\x1b=";
inline constexpr std::string_view keypad_numeric = "\x1b>";
// The primary device attributes request; the answer says whether sixel graphics are drawn.
inline constexpr std::string_view ask_attributes = "\x1b[c";
// Where the cursor stands: the answer is ESC [ row ; column R.
inline constexpr std::string_view ask_cursor_position = "\x1b[6n";
// The keyboard protocol in which every key is reported unambiguously (Ctrl+Pause included):
// the question for its flags (a terminal that speaks it answers ESC [ ? flags u), the flag
// "disambiguate" pushed on the terminal's stack of flags, and popped again.
inline constexpr std::string_view ask_keyboard_protocol = "\x1b[?u";
inline constexpr std::string_view push_keyboard_protocol = "\x1b[>1u";
inline constexpr std::string_view pop_keyboard_protocol = "\x1b[<u";
// Colours back to the terminal's own, then a black background: what a clear fills with.
inline constexpr std::string_view black_background = "\x1b[0;40m";
// Ends a device control string (sixel) or an application command (kitty graphics).
inline constexpr std::string_view string_end = "\x1b\\";
// Starts sixel graphics: pixel aspect 1:1, every pixel painted; its raster attributes follow.
inline constexpr std::string_view sixel_start = "\x1bP0;1;0q";
// Starts a kitty graphics command: its keys, then ';' and the data, then string_end.
inline constexpr std::string_view kitty_command = "\x1b_G";
// Deletes every image that kitty graphics placed.
inline constexpr std::string_view kitty_delete_images = "\x1b_Ga=d,d=A,q=2\x1b\\";
}  // namespace sequence

// The cursor moved to `row`, `column` (from 1), appended to `out`.
void append_move(std::string& out, int row, int column);

// A colour as the terminal is told it: one of its 16 colours (in its own numbering, 0 black,
// 1 red, 2 green, 3 yellow, 4 blue, 5 magenta, 6 cyan, 7 white, 8-15 the bright ones) or an
// RGB value. One word: a frame holds two for each of its cells.
struct TerminalColour {
  static constexpr std::uint32_t rgb_flag = 1U << 24;
  // The index, or the RGB value with `rgb_flag`.
  std::uint32_t word = 0;
  bool operator==(const TerminalColour&) const = default;

  // The index, or the RGB value as 0xRRGGBB.
  constexpr std::uint32_t value() const { return word & 0xFFFFFFU; }
  constexpr bool rgb() const { return (word & rgb_flag) != 0; }

  static constexpr TerminalColour indexed(int index) {
    return TerminalColour{static_cast<std::uint32_t>(index & 15)};
  }
  static constexpr TerminalColour from_rgb(Rgb colour) {
    return TerminalColour{rgb_flag | (std::uint32_t{colour.red} << 16) |
                          (std::uint32_t{colour.green} << 8) | colour.blue};
  }
};
static_assert(sizeof(TerminalColour) == 4);

// The terminal's number of one of the 16 PC colours (blue and red, cyan and brown change places).
constexpr int terminal_colour_index(int pc_colour) {
  constexpr int low[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return low[pc_colour & 7] | (pc_colour & 8);
}

struct TerminalCell {
  char32_t glyph = U' ';
  TerminalColour foreground = TerminalColour::indexed(7);
  TerminalColour background = TerminalColour::indexed(0);
  bool blink = false;
  bool operator==(const TerminalCell&) const = default;
};

// A grid of cells on the terminal, `top` rows and `left` columns from its top left corner, and
// where its cursor stands, if shown (rows and columns of the cursor count within the grid).
struct TerminalFrame {
  int rows = 0;
  int columns = 0;
  int top = 0;
  int left = 0;
  std::vector<TerminalCell> cells;
  bool cursor_visible = false;
  int cursor_row = 1;
  int cursor_column = 1;

  TerminalFrame() = default;
  TerminalFrame(int frame_rows, int frame_columns)
      : rows(frame_rows),
        columns(frame_columns),
        cells(static_cast<std::size_t>(frame_rows * frame_columns)) {}
  TerminalCell& at(int row, int column) {
    return cells[static_cast<std::size_t>((row - 1) * columns + (column - 1))];
  }
  const TerminalCell& at(int row, int column) const {
    return cells[static_cast<std::size_t>((row - 1) * columns + (column - 1))];
  }
  bool operator==(const TerminalFrame&) const = default;
};

// The 80×25 text mode of the model as terminal cells: every byte as its code page 437 glyph, the
// colours in the terminal's numbering, and the text cursor while a line is edited.
TerminalFrame text_frame(const TextScreen& screen);

// The bytes that turn `previous` into `next` on the terminal: only cells that differ are sent,
// nothing at all when the two are the same. Without a previous frame (or one of another size or
// at another place) the terminal is cleared and every cell is sent. The output holds no control
// byte but the ESC of its own sequences; the characters are in the terminal's `charset`.
std::string encode_frame(const TerminalFrame* previous, const TerminalFrame& next,
                         const CharacterSet& charset = CharacterSet());

// The last row of the frame that shows anything but blanks on black; 0 when the whole frame is
// blank.
int last_visible_row(const TerminalFrame& frame);

}  // namespace tavo
