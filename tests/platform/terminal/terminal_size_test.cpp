/*
 * Checks how a terminal size becomes a decision on what can be shown. usable_size turns the
 * reported size and two text values into columns and rows, screen_fits judges them against the
 * display mode, size_notice words the refusal, and area_origin places a screen area inside a
 * larger terminal.
 */
#include "platform/terminal/terminal_size.hpp"

#include <gtest/gtest.h>

namespace tavo {
namespace {

TEST(TerminalSize, TakesTheEnvironmentWhereTheTerminalSaysNothing) {
  struct Case {
    TerminalSize reported;
    const char* lines;
    const char* columns;
    int columns_taken;
    int rows_taken;
  };
  // Columns and rows are settled separately: a reported 80x0 with lines "50" keeps its 80 columns
  // and takes 50 rows. Null, empty, non-numeric, zero or negative text falls back to 80 columns or
  // 30 rows.
  const Case cases[] = {
      {{100, 40, 0, 0}, "20", "60", 100, 40},  // a reported size counts
      {{0, 0, 0, 0}, "40", "120", 120, 40},
      {{0, 0, 0, 0}, nullptr, nullptr, 80, 30},  // large enough for every screen
      {{0, 0, 0, 0}, "", "abc", 80, 30},
      {{0, 0, 0, 0}, "-5", "0", 80, 30},
      {{0, 0, 0, 0}, "24", nullptr, 80, 24},
      {{80, 0, 0, 0}, "50", nullptr, 80, 50},
  };
  for (const Case& c : cases) {
    const TerminalSize size = usable_size(c.reported, c.lines, c.columns);
    EXPECT_EQ(size.columns, c.columns_taken) << (c.lines ? c.lines : "-");
    EXPECT_EQ(size.rows, c.rows_taken) << (c.lines ? c.lines : "-");
  }
}

TEST(TerminalSize, NeedsThirtyRowsForGraphicsAsSymbols) {
  struct Case {
    int columns;
    int rows;
    DisplayMode mode;
    bool pictures;
    bool fits;
  };
  // Graphics without pictures need 30 rows, so 80x29 fails and 80x30 passes; with pictures, 25
  // rows are enough.
  const Case cases[] = {
      {80, 25, DisplayMode::text_80x25, false, true},
      {80, 24, DisplayMode::text_80x25, true, false},
      {79, 30, DisplayMode::text_80x25, false, false},
      {80, 25, DisplayMode::graphics_640x480, true, true},
      {80, 29, DisplayMode::graphics_640x480, false, false},
      {80, 30, DisplayMode::graphics_640x480, false, true},
      {200, 60, DisplayMode::graphics_640x480, false, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(screen_fits(TerminalSize{c.columns, c.rows, 0, 0}, c.mode, c.pictures), c.fits)
        << c.columns << "x" << c.rows << " pictures " << c.pictures;
  }
  const SizeNotice at_80x24 = size_notice(screen_area(false), TerminalSize{80, 24, 0, 0});
  EXPECT_EQ(at_80x24.needed,
            U"Das Terminal ist zu klein: TAVO braucht 80×30 Zeichen (jetzt 80×24).");
  EXPECT_EQ(at_80x24.going_on,
            U"TAVO geht von selbst weiter, sobald es groß genug ist. Strg+C beendet TAVO.");
  EXPECT_EQ(size_notice(screen_area(true), TerminalSize{70, 20, 0, 0}).needed,
            U"Das Terminal ist zu klein: TAVO braucht 80×25 Zeichen (jetzt 70×20).");
  // Each line fits the 80 columns of the smallest terminal that TAVO takes.
  EXPECT_LE(at_80x24.needed.size(), 80u);
  // The strings are UTF-32, so size() counts ß or × as one character, not as two bytes.
  EXPECT_LE(at_80x24.going_on.size(), 80u);
}

TEST(TerminalSize, CentresTheScreenAreaOnALargerTerminal) {
  struct Case {
    int columns;
    int rows;
    int top;
    int left;
  };
  const ScreenArea area = screen_area(false);
  // The origin is half the spare room, rounded down: 120x40 gives (40-30)/2 = 5 and (120-80)/2 =
  // 20, while 81x31 gives 0. Where the terminal is smaller than the area, the offset stays 0.
  for (const Case& c : {Case{80, 30, 0, 0}, Case{81, 31, 0, 0}, Case{120, 40, 5, 20},
                        Case{100, 25, 0, 10}, Case{60, 20, 0, 0}}) {
    const AreaOrigin origin = area_origin(TerminalSize{c.columns, c.rows, 0, 0}, area);
    EXPECT_EQ(origin.top, c.top) << c.columns << "x" << c.rows;
    EXPECT_EQ(origin.left, c.left) << c.columns << "x" << c.rows;
  }
}

}  // namespace
}  // namespace tavo
