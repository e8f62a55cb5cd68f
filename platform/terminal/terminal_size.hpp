// How much of the terminal TAVO takes, and where: the size it works with, the cells its screens
// need, where they stand on a larger terminal, and the line that says the terminal is too small.
// Pure: the reported size and the environment's values are handed in.
#pragma once

#include <string>

#include "console/text_screen.hpp"
#include "platform/terminal/terminal_graphics.hpp"

namespace tavo {

// The size to work with: the reported one; where the terminal reports none (0×0: a serial line,
// a pseudo terminal that nobody sized), LINES and COLUMNS where they are set, else the size that
// every screen needs. `lines` and `columns` are the variables' values, null when unset.
TerminalSize usable_size(const TerminalSize& reported, const char* lines, const char* columns);

// The cells that TAVO's screens take: 80 columns, and 30 rows where the graphics screens are
// drawn as symbols (their 30 rows of text one to one), 25 where the terminal draws pictures.
struct ScreenArea {
  int columns = 0;
  int rows = 0;
};
ScreenArea screen_area(bool pictures);

// Whether a screen in `mode` can be shown on a terminal of `size` (the text mode needs 80×25 in
// every terminal).
bool screen_fits(const TerminalSize& size, DisplayMode mode, bool pictures);

// Where the area's top left cell stands: centred on a larger terminal, else at the top left.
struct AreaOrigin {
  int top = 0;  // rows above the area
  int left = 0;
};
AreaOrigin area_origin(const TerminalSize& size, const ScreenArea& area);

// The notice that the terminal is too small: a line with what is needed and its size now, and a
// line that says TAVO goes on by itself and how to end it meanwhile (Ctrl+C, which the notice
// takes in every terminal).
struct SizeNotice {
  std::u32string needed;
  std::u32string going_on;
};
SizeNotice size_notice(const ScreenArea& needed, const TerminalSize& size);

}  // namespace tavo
