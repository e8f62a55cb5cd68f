/*
 * Works out from the terminal's size what can be shown and where. usable_size() fills in for a
 * terminal that reports no size; the other functions set a size against the cells that a screen
 * needs, to tell whether it fits, to centre it or to word the German notice. No state is kept, so
 * the results depend on the arguments alone.
 */
#include "platform/terminal/terminal_size.hpp"

#include <charconv>
#include <cstring>

namespace tavo {

namespace {

// A positive whole number from an environment variable; 0 when unset or anything else.
int positive_value(const char* text) {
  if (text == nullptr) return 0;
  int value = 0;
  const char* end = text + std::strlen(text);
  const auto [at, error] = std::from_chars(text, end, value);
  // The whole text must be one number: "80x", "+80" and an empty value give 0, as does anything
  // above 10000.
  return error == std::errc{} && at == end && value > 0 && value <= 10000 ? value : 0;
}

void append_ascii(std::u32string& out, const std::string& text) {
  // One byte becomes one character, which holds for ASCII only.
  for (char c : text) out += static_cast<char32_t>(c);
}

}  // namespace

TerminalSize usable_size(const TerminalSize& reported, const char* lines, const char* columns) {
  // One missing dimension is enough to set both aside; rows and columns then fall back each by
  // itself.
  if (reported.columns > 0 && reported.rows > 0) return reported;
  const ScreenArea every_screen = screen_area(false);
  const int from_lines = positive_value(lines);
  const int from_columns = positive_value(columns);
  TerminalSize size = reported;
  size.columns = from_columns > 0 ? from_columns : every_screen.columns;
  size.rows = from_lines > 0 ? from_lines : graphics_rows;
  return size;
}

ScreenArea screen_area(bool pictures) {
  return ScreenArea{screen_columns, pictures ? text_rows : graphics_rows};
}

bool screen_fits(const TerminalSize& size, DisplayMode mode, bool pictures) {
  const int rows = mode == DisplayMode::text_80x25 ? text_rows : screen_area(pictures).rows;
  return size.columns >= screen_columns && size.rows >= rows;
}

AreaOrigin area_origin(const TerminalSize& size, const ScreenArea& area) {
  // Halves round down: a terminal of 100×40 with an area of 80×25 gives top 7 and left 10.
  return AreaOrigin{size.rows > area.rows ? (size.rows - area.rows) / 2 : 0,
                    size.columns > area.columns ? (size.columns - area.columns) / 2 : 0};
}

SizeNotice size_notice(const ScreenArea& needed, const TerminalSize& size) {
  std::u32string text = U"Das Terminal ist zu klein: TAVO braucht ";
  append_ascii(text, std::to_string(needed.columns));
  text += U'×';
  append_ascii(text, std::to_string(needed.rows));
  text += U" Zeichen (jetzt ";
  append_ascii(text, std::to_string(size.columns));
  text += U'×';
  append_ascii(text, std::to_string(size.rows));
  text += U").";
  return SizeNotice{text,
                    U"TAVO geht von selbst weiter, sobald es groß genug ist. Strg+C beendet TAVO."};
}

}  // namespace tavo
