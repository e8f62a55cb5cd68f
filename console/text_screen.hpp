// The screen model of TAVO: the display mode, the character cells, the 640×480 pixels, the
// cursor and the colours, and the output operations that change them. Passive: no device, no
// keyboard, no failure; the session (console/session.hpp) checks and polls around it, and the
// front ends read it.
#pragma once

#include <algorithm>
#include <array>
#include <cassert>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "console/colours.hpp"

namespace tavo {

enum class DisplayMode : std::uint8_t { text_80x25, graphics_640x480 };

inline constexpr int screen_columns = 80;
inline constexpr int text_rows = 25;
inline constexpr int graphics_rows = 30;
inline constexpr int surface_width = 640;
inline constexpr int surface_height = 480;
inline constexpr int cell_width = 8;
inline constexpr int cell_height = 16;

// A text of the system: bytes of code page 437, each one character, none a control code.
using Text = std::string_view;

// One character cell. In the text mode this is what the display shows; in the graphics mode it
// records which character was last painted into the cell (the pixels are the truth there).
struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t foreground = colours::light_grey;
  std::uint8_t background = colours::black;
  bool blink = false;
  bool operator==(const Cell&) const = default;
};

// The pixels and palette of the graphics mode.
struct GraphicsSurface {
  std::array<std::uint8_t, surface_width * surface_height> pixels{};
  std::array<std::uint8_t, 16> palette = default_palette;
  std::uint8_t border_colour = 0;
  std::uint8_t draw_colour = colours::white;

  // The pixel at x 0-639, y 0-479; drawing clips before it gets here.
  std::uint8_t& at(int x, int y) {
    assert(x >= 0 && x < surface_width && y >= 0 && y < surface_height);
    return pixels[static_cast<std::size_t>(y * surface_width + x)];
  }
  std::uint8_t at(int x, int y) const {
    assert(x >= 0 && x < surface_width && y >= 0 && y < surface_height);
    return pixels[static_cast<std::size_t>(y * surface_width + x)];
  }
  Rgb rgb(int x, int y) const { return ega_rgb(palette[at(x, y) & 15]); }
  // The top-left pixel of the text cell at row 1-30, column 1-80; rows of the cell are
  // surface_width apart.
  std::uint8_t* cell_pixels(int row, int column) {
    return &at((column - 1) * cell_width, (row - 1) * cell_height);
  }
  const std::uint8_t* cell_pixels(int row, int column) const {
    return &pixels[static_cast<std::size_t>((row - 1) * cell_height * surface_width +
                                            (column - 1) * cell_width)];
  }
};

struct CursorPosition {
  int row;
  int column;
  bool wrap_pending;
  bool operator==(const CursorPosition&) const = default;
};

class TextScreen {
 public:
  // The screen as found at program start: text mode, colours 7 on 0, cursor at the top left.
  TextScreen() = default;

  void select_mode(DisplayMode mode);
  void clear_screen();
  // A position or colour out of range changes nothing and gives false.
  [[nodiscard]] bool set_cursor(int row, int column);
  [[nodiscard]] bool set_colours(int foreground);
  [[nodiscard]] bool set_colours(int foreground, int background);
  // The text at the cursor; a text that does not fit into the rest of the row starts on the
  // next one.
  void write_text(Text text);
  void end_line();
  void put_text(Text text);
  CursorPosition cursor_position() const { return {cursor_row_, cursor_column_, wrap_pending_}; }

  // What a front end shows and a test reads.
  DisplayMode mode() const { return mode_; }
  int bottom_row() const { return mode_ == DisplayMode::text_80x25 ? text_rows : graphics_rows; }
  const Cell& cell(int row, int column) const {
    return cells_[static_cast<std::size_t>((row - 1) * screen_columns + (column - 1))];
  }
  // The cells of the mode's rows (25 or 30), row by row from the top left.
  std::span<const Cell> cells() const {
    return std::span<const Cell>(cells_).first(
        static_cast<std::size_t>(bottom_row() * screen_columns));
  }
  // The 80 cells of row 1 to bottom_row().
  std::span<const Cell> row_cells(int row) const {
    return std::span<const Cell>(cells_).subspan(
        static_cast<std::size_t>((row - 1) * screen_columns), screen_columns);
  }
  const GraphicsSurface& surface() const { return surface_; }
  // The surface to draw on, until the next clear of the screen or change of the mode; counts
  // as a change of the model.
  GraphicsSurface& drawing_surface() {
    ++revision_;
    blank_rows_ = 0;
    return surface_;
  }
  // The same for a drawing that changes no pixel outside the pixel rows `top` to `bottom`
  // (top <= bottom; rows beyond the surface stand for its edge rows).
  GraphicsSurface& drawing_surface(int top, int bottom) {
    ++revision_;
    const auto first = static_cast<unsigned>(std::clamp(top, 0, surface_height - 1) / cell_height);
    const auto last =
        static_cast<unsigned>(std::clamp(bottom, 0, surface_height - 1) / cell_height);
    blank_rows_ &= ~row_bits(first, last);
    return surface_;
  }
  // The text cursor of the 80×25 mode, shown only while a line is edited.
  bool text_cursor_visible() const { return text_cursor_visible_; }
  void show_text_cursor(bool visible) {
    ++revision_;
    text_cursor_visible_ = visible;
  }
  // The colours that text output uses now (in the graphics mode: the text colour).
  Cell current_colours() const { return colours_; }

  // Goes up with every change of the model, so that a front end sees when there is nothing new
  // to show.
  std::uint64_t revision() const { return revision_; }

  // The cells as text for tests: the characters (as UTF-8) and the colours, row by row.
  std::string to_text() const;

 private:
  // Paints `count` characters from the cursor on, all in its row.
  void paint(const char* characters, std::size_t count);
  void scroll();
  // The scroll that a text ending in the bottom-right cell left for the next output.
  void take_pending_wrap();
  void blank_all_cells(Cell blank);
  // Sets every pixel to colour 0: the bands of the text rows drawn on since they last were.
  void blank_pixels();

  DisplayMode mode_ = DisplayMode::text_80x25;
  // Aligned as the wide characters that blank_all_cells fills them as.
  alignas(
      wchar_t) std::array<Cell, static_cast<std::size_t>(graphics_rows* screen_columns)> cells_{};
  GraphicsSurface surface_{};
  // Bit r - 1 for text row r: no pixel of the row's 16 pixel rows has been drawn on since they
  // were last set to colour 0. A clear has nothing to do there, and text painted there stores
  // only the pixels of its glyphs.
  static constexpr std::uint32_t all_rows_blank = (1U << graphics_rows) - 1;
  // The bits of the text rows first + 1 to last + 1 (first <= last, both 0-based).
  static constexpr std::uint32_t row_bits(unsigned first, unsigned last) {
    return (2U << last) - (1U << first);
  }
  std::uint32_t blank_rows_ = all_rows_blank;
  int cursor_row_ = 1;
  int cursor_column_ = 1;
  bool wrap_pending_ = false;
  Cell colours_{' ', colours::light_grey, colours::black, false};
  bool text_cursor_visible_ = false;
  std::uint64_t revision_ = 0;
};

}  // namespace tavo
