#include "console/text_screen.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstring>
#include <cwchar>
#include <type_traits>

#include "console/cp437.hpp"
#include "console/glyph_painter.hpp"

namespace tavo {

namespace {

// A cell as the 32-bit word of its four bytes.
std::uint32_t cell_word(Cell cell) {
  static_assert(sizeof(Cell) == sizeof(std::uint32_t) && std::is_trivially_copyable_v<Cell>);
  std::uint32_t word = 0;
  std::memcpy(&word, &cell, sizeof word);
  return word;
}

}  // namespace

void TextScreen::blank_all_cells(Cell blank) {
  // Every cell one wide character of the C library's fill: its stores are as wide as the machine
  // has, where a loop of the compiler's stays with the 16 bytes that every x86-64 has.
  static_assert(sizeof(wchar_t) == sizeof(Cell));
  std::wmemset(reinterpret_cast<wchar_t*>(cells_.data()), static_cast<wchar_t>(cell_word(blank)),
               cells_.size());
}

void TextScreen::blank_pixels() {
  // Each run of rows drawn on in one fill.
  constexpr std::size_t band = std::size_t{surface_width} * cell_height;
  int row = 0;
  while (blank_rows_ != all_rows_blank) {
    while ((blank_rows_ >> row & 1U) != 0) ++row;
    int end = row;
    while (end < graphics_rows && (blank_rows_ >> end & 1U) == 0) ++end;
    std::memset(surface_.pixels.data() + static_cast<std::size_t>(row) * band, 0,
                static_cast<std::size_t>(end - row) * band);
    blank_rows_ |= row_bits(static_cast<unsigned>(row), static_cast<unsigned>(end - 1));
    row = end;
  }
}

void TextScreen::select_mode(DisplayMode mode) {
  ++revision_;
  if (mode != mode_) {
    mode_ = mode;
    if (mode == DisplayMode::text_80x25) {
      blank_all_cells(Cell{' ', colours::light_grey, colours::black, false});
    } else {
      blank_pixels();
      surface_.palette = default_palette;
      surface_.border_colour = 0;
      blank_all_cells(Cell{' ', colours::white, colours::black, false});
    }
    cursor_row_ = 1;
    cursor_column_ = 1;
    wrap_pending_ = false;
  }
  if (mode_ == DisplayMode::text_80x25) {
    colours_ = Cell{' ', colours::light_grey, colours::black, false};
  } else {
    colours_ = Cell{' ', colours::white, colours::black, false};
    surface_.draw_colour = colours::white;
  }
}

void TextScreen::clear_screen() {
  ++revision_;
  if (mode_ == DisplayMode::text_80x25) {
    blank_all_cells(colours_);
  } else {
    blank_pixels();
    blank_all_cells(Cell{' ', colours_.foreground, 0, false});
  }
  cursor_row_ = 1;
  cursor_column_ = 1;
  wrap_pending_ = false;
}

bool TextScreen::set_cursor(int row, int column) {
  // Positions are 16-bit values compared as unsigned: a negative one is out of range.
  const auto r = static_cast<std::uint16_t>(row);
  const auto c = static_cast<std::uint16_t>(column);
  if (r < 1 || r > bottom_row() || c < 1 || c > screen_columns) return false;
  ++revision_;
  cursor_row_ = r;
  cursor_column_ = c;
  wrap_pending_ = false;
  return true;
}

bool TextScreen::set_colours(int foreground) {
  if (mode_ == DisplayMode::graphics_640x480) {
    colours_.foreground = static_cast<std::uint8_t>(foreground & 15);
    surface_.draw_colour = colours_.foreground;
    return true;
  }
  const auto f = static_cast<std::uint16_t>(foreground);
  if (f > 31) return false;
  colours_.foreground = static_cast<std::uint8_t>(f & 15);
  colours_.blink = f >= 16;
  return true;
}

bool TextScreen::set_colours(int foreground, int background) {
  if (!set_colours(foreground)) return false;
  if (mode_ == DisplayMode::graphics_640x480) {
    // The background becomes palette entry 0 at once; the other entries are loaded anew.
    ++revision_;
    surface_.palette = default_palette;
    surface_.palette[0] = static_cast<std::uint8_t>(background & 63);
    surface_.border_colour = 0;
    return true;
  }
  const auto b = static_cast<std::uint16_t>(background);
  if (b > 15) return false;
  colours_.background = static_cast<std::uint8_t>(b & 7);
  return true;
}

void TextScreen::write_text(Text text) {
  // A text that does not fit into the rest of the row starts on the next one.
  const auto length = static_cast<int>(text.size());
  if (!wrap_pending_ && length <= screen_columns && cursor_column_ + length - 1 > screen_columns) {
    end_line();
  }
  put_text(text);
}

void TextScreen::put_text(Text text) {
  ++revision_;
  take_pending_wrap();
  std::size_t done = 0;
  while (done < text.size()) {
    // The characters that fit into the rest of the row, painted in one go.
    const auto room = static_cast<std::size_t>(screen_columns - cursor_column_ + 1);
    const std::size_t run = std::min(room, text.size() - done);
    paint(text.data() + done, run);
    done += run;
    if (run < room) {
      cursor_column_ += static_cast<int>(run);
    } else if (cursor_row_ < bottom_row()) {
      ++cursor_row_;
      cursor_column_ = 1;
    } else if (done < text.size()) {
      scroll();
      cursor_column_ = 1;
    } else {
      // The scroll that the last cell of the screen implies waits for the next output.
      cursor_column_ = screen_columns;
      wrap_pending_ = true;
    }
  }
}

void TextScreen::end_line() {
  ++revision_;
  take_pending_wrap();
  cursor_column_ = 1;
  if (cursor_row_ < bottom_row()) {
    ++cursor_row_;
  } else {
    scroll();
  }
}

namespace {

// Writes the characters into `count` cells of one row, each with the colours of `colours`: each
// cell one 32-bit word of its colours and its character (a cell written member by member is not
// turned into one store by the compiler).
void fill_cells(Cell* cells, const char* characters, std::size_t count, Cell colours) {
  static_assert(offsetof(Cell, character) == 0);
  constexpr unsigned character_shift = std::endian::native == std::endian::little ? 0 : 24;
  colours.character = 0;
  const std::uint32_t base = cell_word(colours);
  auto* out = reinterpret_cast<unsigned char*>(cells);
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t word = base | std::uint32_t{static_cast<std::uint8_t>(characters[i])}
                                          << character_shift;
    std::memcpy(out + i * sizeof word, &word, sizeof word);
  }
}

}  // namespace

void TextScreen::paint(const char* characters, std::size_t count) {
  Cell* cells =
      &cells_[static_cast<std::size_t>((cursor_row_ - 1) * screen_columns + (cursor_column_ - 1))];
  if (mode_ == DisplayMode::text_80x25) {
    fill_cells(cells, characters, count, colours_);
    return;
  }
  // In the graphics mode the whole cell is painted: the glyph in the text colour, the rest in
  // colour 0, whatever was drawn there before.
  fill_cells(cells, characters, count, Cell{' ', colours_.foreground, 0, false});
  std::uint8_t* top_left = surface_.cell_pixels(cursor_row_, cursor_column_);
  const std::uint32_t row_bit = 1U << (cursor_row_ - 1);
  if ((blank_rows_ & row_bit) == 0) {
    paint_glyphs(characters, count, colours_.foreground, 0, top_left, surface_width);
  } else if (!paint_glyphs_on_blank(characters, count, colours_.foreground, top_left,
                                    surface_width)) {
    blank_rows_ &= ~row_bit;
  }
}

void TextScreen::take_pending_wrap() {
  if (!wrap_pending_) return;
  scroll();
  cursor_row_ = bottom_row();
  cursor_column_ = 1;
  wrap_pending_ = false;
}

void TextScreen::scroll() {
  const int rows = bottom_row();
  const auto row_cells = static_cast<std::ptrdiff_t>(screen_columns);
  std::copy(cells_.begin() + row_cells, cells_.begin() + rows * row_cells, cells_.begin());
  Cell blank = colours_;
  blank.character = ' ';
  if (mode_ == DisplayMode::graphics_640x480) {
    blank = Cell{' ', colours_.foreground, 0, false};
    // Blank pixels stay blank when they move up; the new bottom row is blank.
    if (blank_rows_ != all_rows_blank) {
      const std::size_t band = static_cast<std::size_t>(surface_width * cell_height);
      std::memmove(surface_.pixels.data(), surface_.pixels.data() + band,
                   surface_.pixels.size() - band);
      std::fill(surface_.pixels.end() - static_cast<std::ptrdiff_t>(band), surface_.pixels.end(),
                std::uint8_t{0});
      blank_rows_ = blank_rows_ >> 1 | 1U << (graphics_rows - 1);
    }
  }
  std::fill(cells_.begin() + (rows - 1) * row_cells, cells_.begin() + rows * row_cells, blank);
}

namespace {

char hex_digit(int value) {
  return "0123456789ABCDEF"[value & 15];
}

}  // namespace

std::string TextScreen::to_text() const {
  // The characters row by row, then per row the foreground colours and, after a blank, the
  // background colours: one hex digit per cell; a blinking cell shows its foreground as one of
  // the letters g-v.
  const int rows = bottom_row();
  std::string out;
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= screen_columns; ++column) {
      append_utf8(out, cp437_to_unicode(cell(row, column).character));
    }
    out += '\n';
  }
  out += "--\n";
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= screen_columns; ++column) {
      const Cell& c = cell(row, column);
      out += c.blink ? static_cast<char>('g' + c.foreground) : hex_digit(c.foreground);
    }
    out += ' ';
    for (int column = 1; column <= screen_columns; ++column) {
      out += hex_digit(cell(row, column).background);
    }
    out += '\n';
  }
  out += "cursor " + std::to_string(cursor_row_) + "," + std::to_string(cursor_column_) +
         (wrap_pending_ ? " wrap" : "") + '\n';
  return out;
}

}  // namespace tavo
