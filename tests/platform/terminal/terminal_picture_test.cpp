#include "platform/terminal/terminal_picture.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <map>
#include <string>
#include <vector>

#include "platform/terminal/symbol_picture.hpp"
#include "platform/terminal/terminal_graphics.hpp"
#include "tests/support.hpp"

namespace tavo {
namespace {

class SymbolCells : public testing::ConsoleTest {
 protected:
  SymbolCells() { session.select_mode(DisplayMode::graphics_640x480); }
  GraphicsSurface& surface() { return screen.drawing_surface(); }
};

// The braille dot (column 0-1, row 0-3) that shows pixel (x, y) of an 8×16 cell.
std::uint32_t braille_dot(int x, int y) {
  constexpr std::uint32_t bits[2][4] = {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}};
  return bits[(x % cell_width) / 4][(y % cell_height) / 4];
}

struct LineCase {
  const char* name;
  int x0, y0, x1, y1;
};

TEST_F(SymbolCells, AOnePixelLineShowsInEveryCellItCrosses) {
  const LineCase lines[] = {{"horizontal", 20, 101, 300, 101}, {"vertical", 333, 20, 333, 400},
                            {"falling", 10, 10, 200, 300},     {"rising", 50, 470, 630, 30},
                            {"steep", 400, 5, 420, 475},       {"flat", 5, 200, 635, 215}};
  for (const LineCase& line : lines) {
    SCOPED_TRACE(line.name);
    surface().pixels.fill(0);
    // The line's pixels, stepped along its longer axis.
    std::map<std::pair<int, int>, std::uint32_t> dots;  // cell (row, column) → dots of the line
    const int steps = std::max(std::abs(line.x1 - line.x0), std::abs(line.y1 - line.y0));
    for (int i = 0; i <= steps; ++i) {
      const int x = line.x0 + (line.x1 - line.x0) * i / steps;
      const int y = line.y0 + (line.y1 - line.y0) * i / steps;
      surface().at(x, y) = 14;
      dots[{y / cell_height + 1, x / cell_width + 1}] |= braille_dot(x, y);
    }
    const TerminalFrame frame = symbol_frame(screen, screen_columns, graphics_rows, false);
    int lit_cells = 0;
    for (int row = 1; row <= graphics_rows; ++row) {
      for (int column = 1; column <= screen_columns; ++column) {
        const TerminalCell& cell = frame.at(row, column);
        const auto found = dots.find({row, column});
        if (found == dots.end()) {
          EXPECT_EQ(cell.glyph, U' ') << "row " << row << " column " << column;
          continue;
        }
        ++lit_cells;
        // Exactly the dots that the line crosses, in its colour (yellow is 11 on a terminal).
        EXPECT_EQ(cell.glyph, static_cast<char32_t>(0x2800 + found->second))
            << "row " << row << " column " << column;
        EXPECT_EQ(cell.foreground, TerminalColour::indexed(11));
        EXPECT_EQ(cell.background, TerminalColour::indexed(0));
      }
    }
    EXPECT_EQ(lit_cells, static_cast<int>(dots.size()));
  }
}

struct BlockCase {
  const char* name;
  std::array<int, 4> quadrants;  // colour of top left, top right, bottom left, bottom right
  char32_t glyph;
  int foreground;  // terminal colour numbers
  int background;
};

TEST_F(SymbolCells, FilledQuadrantsShowAsBlocksInTheirTwoColours) {
  const BlockCase cases[] = {
      {"full", {4, 4, 4, 4}, U'\u2588', 1, 0},
      {"upper half", {12, 12, 0, 0}, U'\u2580', 9, 0},
      {"left half", {2, 0, 2, 0}, U'\u258C', 2, 0},
      {"diagonal", {0, 14, 14, 0}, U'\u259E', 11, 0},
      {"three", {13, 13, 0, 13}, U'\u259C', 13, 0},
      // Two colours: the one with more pixels in front, the other behind.
      {"green over magenta", {10, 10, 10, 13}, U'\u259B', 10, 13},
      {"blue under red", {1, 4, 4, 4}, U'\u259F', 1, 4},
  };
  for (const BlockCase& c : cases) {
    SCOPED_TRACE(c.name);
    surface().pixels.fill(0);
    // The cell at row 3, column 5; each quadrant 4×8 pixels, the bottom-right one only 5/8
    // drawn in its colour (at least half of a quadrant counts as filled).
    for (std::size_t q = 0; q < 4; ++q) {
      const int left = 32 + static_cast<int>(q % 2) * 4;
      const int top = 32 + static_cast<int>(q / 2) * 8;
      for (int y = top; y < top + (q == 3 ? 5 : 8); ++y) {
        for (int x = left; x < left + 4; ++x) {
          surface().at(x, y) = static_cast<std::uint8_t>(c.quadrants[q]);
        }
      }
    }
    const TerminalFrame frame = symbol_frame(screen, screen_columns, graphics_rows, false);
    EXPECT_EQ(frame.at(3, 5), (TerminalCell{c.glyph, TerminalColour::indexed(c.foreground),
                                            TerminalColour::indexed(c.background), false}));
  }
}

TEST_F(SymbolCells, ThinDrawingInAQuadrantIsDotsAndThreeColoursTakeTheMainOne) {
  // A filled top half and one pixel below it: a block would lose the pixel, braille keeps it.
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) surface().at(x, y) = 4;
  }
  surface().at(6, 13) = 4;
  // Three colours in quadrants of the next cell: dots, in the colour drawn most.
  for (int y = 0; y < 16; ++y) {
    for (int x = 8; x < 16; ++x) surface().at(x, y) = x < 12 ? 1 : (y < 8 ? 2 : 4);
  }
  const TerminalFrame frame = symbol_frame(screen, screen_columns, graphics_rows, false);
  EXPECT_EQ(frame.at(1, 1).glyph, static_cast<char32_t>(0x2800 | 0x01 | 0x02 | 0x08 | 0x10 | 0x80));
  EXPECT_EQ(frame.at(1, 2).glyph, U'\u28FF');
  EXPECT_EQ(frame.at(1, 2).foreground, TerminalColour::indexed(4));  // blue: half the cell
}

TEST_F(SymbolCells, RedrawingTheChangedRowsGivesTheFreshPicture) {
  for (int x = 0; x < 640; ++x) surface().at(x, (x * 7) % 480) = 9;
  session.set_colours(14);
  session.set_cursor(12, 30);
  session.write_text("GEWINN");
  const struct { int columns, rows; } grids[] = {{80, 30}, {80, 25}, {53, 20}};
  for (const auto& grid : grids) {
    SCOPED_TRACE(grid.rows);
    TerminalFrame frame = symbol_frame(screen, grid.columns, grid.rows, false);
    TextScreen before = screen;
    // A line from pixel row 200 to 230 and a text in row 20.
    for (int y = 200; y < 230; ++y) screen.drawing_surface().at(100 + y, y) = 12;
    session.set_cursor(20, 3);
    session.write_text("neu");
    const RowRange pixels =
        changed_rows(std::span<const std::uint8_t>(before.surface().pixels),
                     std::span<const std::uint8_t>(screen.surface().pixels), surface_width);
    ASSERT_EQ(pixels.first, 200);
    ASSERT_GT(pixels.end, 19 * cell_height);
    redraw_symbol_rows(screen, symbol_rows_of(pixels, grid.rows), false, frame);
    EXPECT_EQ(frame, symbol_frame(screen, grid.columns, grid.rows, false));
    screen = before;
  }
  EXPECT_EQ(symbol_rows_of(RowRange{0, 0}, 30), (RowRange{0, 0}));
  EXPECT_EQ(symbol_rows_of(RowRange{15, 17}, 30), (RowRange{0, 2}));
  EXPECT_EQ(symbol_rows_of(RowRange{479, 480}, 25), (RowRange{24, 25}));
}

// ---- The picture shown incrementally. ----

// The cells (row, column from 1) that the bytes move the cursor to ("ESC [ row ; column H").
std::vector<std::pair<int, int>> cells_moved_to(const std::string& bytes) {
  std::vector<std::pair<int, int>> cells;
  for (std::size_t at = bytes.find("\x1b["); at != std::string::npos;
       at = bytes.find("\x1b[", at + 2)) {
    std::size_t end = at + 2;
    while (end < bytes.size() &&
           (std::isdigit(static_cast<unsigned char>(bytes[end])) || bytes[end] == ';')) {
      ++end;
    }
    if (end < bytes.size() && bytes[end] == 'H' && end > at + 2) {
      const std::string numbers = bytes.substr(at + 2, end - at - 2);
      const std::size_t semicolon = numbers.find(';');
      cells.emplace_back(std::stoi(numbers), semicolon == std::string::npos
                                                 ? 1
                                                 : std::stoi(numbers.substr(semicolon + 1)));
    }
  }
  return cells;
}

std::vector<int> rows_moved_to(const std::string& bytes) {
  std::vector<int> rows;
  for (const auto& cell : cells_moved_to(bytes)) rows.push_back(cell.first);
  return rows;
}

int count_of(const std::string& bytes, const std::string& part) {
  int count = 0;
  for (std::size_t at = bytes.find(part); at != std::string::npos; at = bytes.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// What kitty graphics commands leave on the terminal: each image by its number, with its RGB
// pixels, and where it was placed.
struct KittyImage {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;
  std::pair<int, int> place{0, 0};  // the cell (row, column from 1) of its top left corner
};

struct KittyScreen {
  std::map<int, KittyImage> images;
  int transmitted = 0;  // images sent whole
  int replaced = 0;     // parts written into an image
};

std::uint32_t big_endian(const std::vector<unsigned char>& bytes, std::size_t at) {
  return (std::uint32_t{bytes[at]} << 24) | (std::uint32_t{bytes[at + 1]} << 16) |
         (std::uint32_t{bytes[at + 2]} << 8) | std::uint32_t{bytes[at + 3]};
}

// A PNG of colour numbers (colour type 3, 4 bits a pixel, filters none and up) as RGB pixels.
KittyImage read_png(const std::vector<unsigned char>& png) {
  KittyImage image;
  static const unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  EXPECT_TRUE(png.size() > 8 && std::equal(signature, signature + 8, png.begin()));
  std::vector<unsigned char> packed;
  std::vector<Rgb> palette;
  int depth = 0;
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length = big_endian(png, at);
    const std::string type(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                           png.begin() + static_cast<std::ptrdiff_t>(at + 8));
    const std::size_t data = at + 8;
    EXPECT_LE(data + length + 4, png.size());
    if (data + length + 4 > png.size()) break;
    uLong crc = crc32(0, &png[at + 4], 4);
    if (length > 0) crc = crc32(crc, &png[data], length);
    EXPECT_EQ(crc, big_endian(png, data + length)) << type;
    if (type == "IHDR") {
      image.width = static_cast<int>(big_endian(png, data));
      image.height = static_cast<int>(big_endian(png, data + 4));
      depth = png[data + 8];
      EXPECT_EQ(png[data + 9], 3) << "colour numbers into a palette";
    } else if (type == "PLTE") {
      for (std::uint32_t i = 0; i + 2 < length; i += 3) {
        palette.push_back(Rgb{png[data + i], png[data + i + 1], png[data + i + 2]});
      }
    } else if (type == "IDAT") {
      packed.insert(packed.end(), png.begin() + static_cast<std::ptrdiff_t>(data),
                    png.begin() + static_cast<std::ptrdiff_t>(data + length));
    }
    at = data + length + 4;
  }
  EXPECT_EQ(depth, 4);
  const std::size_t line = 1 + (static_cast<std::size_t>(image.width) + 1) / 2;
  std::vector<unsigned char> rows(line * static_cast<std::size_t>(image.height));
  uLongf size = rows.size();
  EXPECT_EQ(uncompress(rows.data(), &size, packed.data(), packed.size()), Z_OK);
  EXPECT_EQ(size, rows.size());
  std::vector<unsigned char> previous(line, 0);
  image.pixels.resize(static_cast<std::size_t>(image.width) *
                      static_cast<std::size_t>(image.height));
  for (int y = 0; y < image.height; ++y) {
    unsigned char* row = &rows[static_cast<std::size_t>(y) * line];
    EXPECT_TRUE(row[0] == 0 || row[0] == 2) << "filter " << int{row[0]};
    if (row[0] == 2) {
      for (std::size_t i = 1; i < line; ++i)
        row[i] = static_cast<unsigned char>(row[i] + previous[i]);
    }
    for (int x = 0; x < image.width; ++x) {
      const unsigned byte = row[1 + static_cast<std::size_t>(x) / 2];
      const unsigned colour = x % 2 == 0 ? byte >> 4 : byte & 15;
      EXPECT_LT(colour, palette.size());
      if (colour < palette.size()) {
        image.pixels[static_cast<std::size_t>(y * image.width + x)] = palette[colour];
      }
    }
    std::copy_n(row, line, previous.begin());
  }
  return image;
}

// Applies the kitty graphics commands in `bytes` to `screen`: a=T images sent whole (at the
// cell the cursor was moved to last), a=f parts written into an image at their x, y.
void apply_kitty(const std::string& bytes, KittyScreen& screen) {
  std::string data;
  std::string first_keys;
  std::pair<int, int> cursor{1, 1};
  std::size_t scanned = 0;
  for (std::size_t at = bytes.find("\x1b_G"); at != std::string::npos;
       at = bytes.find("\x1b_G", at + 3)) {
    for (const auto& cell : cells_moved_to(bytes.substr(scanned, at - scanned))) cursor = cell;
    const std::size_t end = bytes.find("\x1b\\", at);
    scanned = end;
    const std::string command = bytes.substr(at + 3, end - at - 3);
    const std::size_t semicolon = command.find(';');
    const std::string keys = command.substr(0, semicolon);
    auto value_in = [](const std::string& of, const std::string& key) {
      const std::size_t k = ("," + of).find("," + key + "=");
      return k == std::string::npos ? -1 : std::stoi(of.substr(k + key.size() + 1));
    };
    if (semicolon == std::string::npos) continue;  // a delete
    if (first_keys.empty()) {
      first_keys = keys;
      EXPECT_NE(keys.find("q=2"), std::string::npos) << "the terminal is to send no answer";
      EXPECT_NE(keys.find("f=100"), std::string::npos) << "a PNG";
    }
    const std::size_t payload = command.size() - semicolon - 1;
    // Kitty takes at most 4096 characters of base64 a piece, whole groups of four but in the last.
    EXPECT_LE(payload, 4096u);
    if (value_in(keys, "m") == 1) {
      EXPECT_EQ(payload % 4, 0u);
    }
    data += command.substr(semicolon + 1);
    if (value_in(keys, "m") != 0) continue;
    std::vector<unsigned char> png;
    std::uint32_t chunk = 0;
    int bits = 0;
    for (char c : data) {
      if (c == '=') break;
      const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
      chunk = (chunk << 6) | static_cast<std::uint32_t>(digits.find(c));
      bits += 6;
      if (bits >= 8) {
        bits -= 8;
        png.push_back(static_cast<unsigned char>(chunk >> bits));
      }
    }
    KittyImage part = read_png(png);
    const int number = value_in(first_keys, "i");
    if (first_keys.find("a=T") != std::string::npos) {
      EXPECT_NE(first_keys.find("C=1"), std::string::npos) << "the cursor stays";
      part.place = cursor;
      screen.images[number] = std::move(part);
      ++screen.transmitted;
    } else {
      EXPECT_NE(first_keys.find("a=f"), std::string::npos);
      EXPECT_EQ(value_in(first_keys, "m"), 0)
          << "a part written into an image is one command (kitty takes a second piece as an "
             "image of its own)";
      EXPECT_NE(first_keys.find("r=1"), std::string::npos) << "into the image's own frame";
      EXPECT_NE(first_keys.find("X=1"), std::string::npos) << "replacing what was there";
      const auto found = screen.images.find(number);
      EXPECT_NE(found, screen.images.end()) << "a part of an image not shown";
      if (found != screen.images.end()) {
        KittyImage& image = found->second;
        const int left = value_in(first_keys, "x");
        const int top = value_in(first_keys, "y");
        EXPECT_TRUE(left >= 0 && top >= 0 && left + part.width <= image.width &&
                    top + part.height <= image.height);
        for (int y = 0; y < part.height && top + y < image.height; ++y) {
          for (int x = 0; x < part.width && left + x < image.width; ++x) {
            image.pixels[static_cast<std::size_t>((top + y) * image.width + left + x)] =
                part.pixels[static_cast<std::size_t>(y * part.width + x)];
          }
        }
      }
      ++screen.replaced;
    }
    data.clear();
    first_keys.clear();
  }
}

// The first kitty command's keys in `bytes`.
std::string first_kitty_keys(const std::string& bytes) {
  const std::size_t at = bytes.find("\x1b_G");
  if (at == std::string::npos) return {};
  const std::size_t end = bytes.find_first_of(";\x1b", at + 3);
  return bytes.substr(at + 3, end - at - 3);
}

class IncrementalPicture : public testing::ConsoleTest {
 protected:
  IncrementalPicture() {
    session.select_mode(DisplayMode::graphics_640x480);
    for (int x = 0; x < surface_width; ++x) screen.drawing_surface().at(x, x * 3 / 4) = 14;
    session.set_colours(13);
    session.set_cursor(29, 71);
    session.write_text("<RETURN>");
  }
  // A key typed at the prompt: its echo in row 29. The cell rows (from 1) of the layout that
  // show the pixel rows it changed.
  std::vector<int> type_echo(const PictureLayout& layout) {
    const GraphicsSurface before = screen.surface();
    session.set_cursor(29, 79);
    session.write_text("7");
    const RowRange pixels =
        changed_rows(std::span<const std::uint8_t>(before.pixels),
                     std::span<const std::uint8_t>(screen.surface().pixels), surface_width);
    EXPECT_GE(pixels.first, 28 * cell_height);
    // The pixel columns of the glyph's changed pixels, all in text column 79.
    echo_x = RowRange{surface_width, 0};
    for (int y = pixels.first; y < pixels.end; ++y) {
      for (int x = 0; x < surface_width; ++x) {
        if (before.at(x, y) != screen.surface().at(x, y)) {
          echo_x = RowRange{std::min(echo_x.first, x), std::max(echo_x.end, x + 1)};
        }
      }
    }
    EXPECT_GE(echo_x.first, 78 * cell_width);
    EXPECT_LE(echo_x.end, 79 * cell_width);
    std::vector<int> rows;
    if (layout.cell_height == 0) return rows;
    for (int row = pixels.first * layout.height / surface_height / layout.cell_height;
         row * layout.cell_height <
         (pixels.end * layout.height + surface_height - 1) / surface_height;
         ++row) {
      rows.push_back(row + 1);
    }
    return rows;
  }
  // The cell columns of the layout (from 0) that show the echo's changed pixels.
  RowRange echo_columns(const PictureLayout& layout) const {
    return RowRange{
        echo_x.first * layout.width / surface_width / layout.cell_width,
        ((echo_x.end * layout.width + surface_width - 1) / surface_width + layout.cell_width - 1) /
            layout.cell_width};
  }
  TerminalPicture picture;
  RowRange echo_x{0, 0};
};

// 1920×1080 pixels on 192×54 cells of 10×20: the picture twice as large, on 48 rows.
constexpr TerminalSize full_hd{192, 54, 1920, 1080};

TEST_F(IncrementalPicture, SymbolsUnchangedWriteNothingAndAKeyWritesOnlyItsRow) {
  const PictureTerminal terminal{TerminalSize{80, 30, 0, 0}, false, false, false};
  const std::string first = picture.show(screen, terminal);
  EXPECT_NE(first.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(picture.show(screen, terminal), "");
  type_echo(PictureLayout{});
  const std::string key = picture.show(screen, terminal);
  EXPECT_EQ(rows_moved_to(key), std::vector<int>{29});
  EXPECT_NE(key.find('7'), std::string::npos);
  EXPECT_LT(key.size(), 40u);
  EXPECT_EQ(picture.bottom(), graphics_rows);
  // Forgotten (the terminal was cleared): all again.
  picture.forget();
  EXPECT_GT(picture.show(screen, terminal).size(), first.size() / 2);
}

TEST_F(IncrementalPicture, SixelUnchangedWritesNothingAndOneChangedRowWritesOneBand) {
  const PictureTerminal terminal{full_hd, true, false, false};
  const PictureLayout layout = picture_layout(full_hd);
  const std::string first = picture.show(screen, terminal);
  EXPECT_EQ(count_of(first, "\x1bP"), 1);
  EXPECT_TRUE(picture.in_picture_protocol());
  EXPECT_EQ(picture.bottom(), layout.top + 48);
  EXPECT_EQ(picture.show(screen, terminal), "");
  const std::vector<int> rows = type_echo(layout);
  ASSERT_FALSE(rows.empty());
  const std::string key = picture.show(screen, terminal);
  // One band of whole cells of 10×20 pixels at the first changed row and the first changed
  // column: those that show the echo's pixels (in text column 79: picture columns 124-126).
  const RowRange columns = echo_columns(layout);
  ASSERT_GE(columns.first, 124);
  ASSERT_LE(columns.end, 127);
  EXPECT_EQ(count_of(key, "\x1bP"), 1);
  EXPECT_EQ(cells_moved_to(key),
            (std::vector<std::pair<int, int>>{
                {layout.top + rows.front(), layout.left + columns.first + 1}}));
  EXPECT_NE(key.find("\"1;1;" + std::to_string(10 * (columns.end - columns.first)) + ";" +
                     std::to_string(20 * rows.size())),
            std::string::npos);
  EXPECT_LT(key.size(), 1000u);
}

// The image shown is, pixel for pixel, the whole picture's cells at the terminal's resolution.
void expect_whole_picture(const KittyImage& image, const GraphicsSurface& surface,
                          const PictureLayout& layout) {
  const IndexedPicture whole = picture_band(surface, layout, RowRange{0, layout.rows});
  ASSERT_EQ(image.width, whole.width);
  ASSERT_EQ(image.height, whole.height);
  for (std::size_t i = 0; i < whole.pixels.size(); ++i) {
    ASSERT_EQ(image.pixels[i], whole.colours[whole.pixels[i]])
        << "pixel " << i % static_cast<std::size_t>(whole.width) << ","
        << i / static_cast<std::size_t>(whole.width);
  }
}

TEST_F(IncrementalPicture, KittyShowsOneImageAndWritesOnlyTheChangedCellsIntoIt) {
  const PictureTerminal terminal{full_hd, false, true, false};
  const PictureLayout layout = picture_layout(full_hd);
  const std::string first = picture.show(screen, terminal);
  KittyScreen shown;
  apply_kitty(first, shown);
  // One image of 128 columns and 48 rows of 10×20 cells, at the picture's place.
  ASSERT_EQ(shown.transmitted, 1);
  ASSERT_EQ(shown.images.size(), 1u);
  const KittyImage& image = shown.images.begin()->second;
  EXPECT_EQ(image.width, 1280);
  EXPECT_EQ(image.height, 960);
  EXPECT_EQ(image.place, (std::pair<int, int>{layout.top + 1, layout.left + 1}));
  expect_whole_picture(image, screen.surface(), layout);
  EXPECT_EQ(picture.show(screen, terminal), "");

  const std::vector<int> rows = type_echo(layout);
  const std::string key = picture.show(screen, terminal);
  // The cells that show the echo's pixels (text column 79: picture columns 124-126), written
  // into the image at their place; nothing is deleted, the cursor goes nowhere.
  const RowRange columns = echo_columns(layout);
  const std::string keys = first_kitty_keys(key);
  EXPECT_NE(keys.find("x=" + std::to_string(columns.first * layout.cell_width) + ","),
            std::string::npos)
      << keys;
  EXPECT_NE(keys.find("y=" + std::to_string((rows.front() - 1) * layout.cell_height)),
            std::string::npos)
      << keys;
  EXPECT_TRUE(cells_moved_to(key).empty());
  EXPECT_EQ(count_of(key, "a=d"), 0);
  apply_kitty(key, shown);
  EXPECT_EQ(shown.transmitted, 1);
  EXPECT_EQ(shown.replaced, 1);
  expect_whole_picture(shown.images.begin()->second, screen.surface(), layout);
  EXPECT_LT(key.size(), 1500u);
}

struct PlacementCase {
  const char* name;
  TerminalSize size;
  bool kitty;
};

TEST_F(IncrementalPicture, OnALargerTerminalThePictureAndItsBandsStandInTheMiddle) {
  const PlacementCase cases[] = {
      {"sixel 1920x1080", full_hd, false},
      {"kitty 1920x1080", full_hd, true},
      // 250×70 cells of 10×20: the picture at scale 2 with 61 columns and 11 rows free.
      {"sixel 2500x1400", TerminalSize{250, 70, 2500, 1400}, false},
      {"kitty 2500x1400", TerminalSize{250, 70, 2500, 1400}, true},
      // Just large enough, with one row to spare: at the top, the bottom row free.
      {"sixel 640x400 shrunk", TerminalSize{80, 25, 640, 400}, false},
  };
  for (const PlacementCase& c : cases) {
    SCOPED_TRACE(c.name);
    const PictureLayout layout = picture_layout(c.size);
    ASSERT_GT(layout.columns, 0);
    const PictureTerminal terminal{c.size, !c.kitty, c.kitty, false};
    TerminalPicture placed;
    const std::string first = placed.show(screen, terminal);
    // Sixel is one band from the picture's first row and column, kitty one image there.
    EXPECT_NE(first.find("\x1b[2J"), std::string::npos);
    EXPECT_EQ(cells_moved_to(first),
              (std::vector<std::pair<int, int>>{{layout.top + 1, layout.left + 1}}));
    EXPECT_EQ(placed.bottom(), layout.top + layout.rows);
    EXPECT_LT(placed.bottom(), c.size.rows) << "the bottom row stays free";
    // A key's band goes where its cells stand, from the first column that shows the echo: in
    // sixel on the terminal, in kitty into the image at the cells' pixels.
    const GraphicsSurface before = screen.surface();
    const std::vector<int> rows = type_echo(layout);
    const std::string key = placed.show(screen, terminal);
    const int first_column = echo_columns(layout).first;
    if (c.kitty) {
      EXPECT_TRUE(cells_moved_to(key).empty());
      const std::string keys = first_kitty_keys(key);
      EXPECT_NE(keys.find("x=" + std::to_string(first_column * layout.cell_width) +
                          ",y=" + std::to_string((rows.front() - 1) * layout.cell_height)),
                std::string::npos)
          << keys;
    } else {
      EXPECT_EQ(cells_moved_to(key),
                (std::vector<std::pair<int, int>>{
                    {layout.top + rows.front(), layout.left + first_column + 1}}));
    }
    screen.drawing_surface() = before;
  }
}

// Every kitty picture and band, whatever its scale, cell size and first pixel column, reads
// back as the cells' pixels: the rows copied from the rows above and the runs of two pixels a
// byte land where they belong.
TEST_F(IncrementalPicture, KittyPicturesAndBandsReadBackAsTheirCellsInEveryLayout) {
  struct LayoutCase {
    const char* name;
    TerminalSize size;
  };
  const LayoutCase cases[] = {
      {"scale 1, cells of 8x16", TerminalSize{80, 31, 640, 496}},
      {"scale 2, cells of 10x20", full_hd},
      {"scale 2, cells 9 pixels wide", TerminalSize{150, 50, 1350, 1000}},
      // The last cell row partly below the picture.
      {"scale 2, cells of 10x18", TerminalSize{192, 60, 1920, 1080}},
      {"scale 3, cells of 10x20", TerminalSize{200, 75, 2000, 1500}},
      {"shrunk, cells of 10x20", TerminalSize{100, 24, 1000, 480}},
  };
  // Stripes of changing length below the diagonal: rows the same as the one above in parts.
  for (int y = 300; y < 400; ++y) {
    for (int x = 0; x < (y * 37) % surface_width; ++x)
      screen.drawing_surface().at(x, y) = static_cast<std::uint8_t>((y / 7) % 16);
  }
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    const PictureLayout layout = picture_layout(c.size);
    ASSERT_GT(layout.columns, 3);
    const RowRange all_rows{0, layout.rows};
    const RowRange all_columns{0, layout.columns};
    for (const auto& [rows, columns] :
         {std::pair{all_rows, all_columns}, std::pair{RowRange{1, 4}, RowRange{1, 4}},
          std::pair{RowRange{layout.rows - 3, layout.rows}, RowRange{3, layout.columns}}}) {
      KittyScreen shown;
      apply_kitty(
          encode_picture_rows(screen.surface(), layout, rows, ImageProtocol::kitty, columns),
          shown);
      ASSERT_EQ(shown.images.size(), 1u);
      const KittyImage& image = shown.images.begin()->second;
      const IndexedPicture cells = picture_band(screen.surface(), layout, rows, columns);
      ASSERT_EQ(image.width, cells.width);
      ASSERT_EQ(image.height, cells.height);
      for (std::size_t i = 0; i < cells.pixels.size(); ++i) {
        ASSERT_EQ(image.pixels[i], cells.colours[cells.pixels[i]])
            << "rows " << rows.first << "-" << rows.end << ", columns " << columns.first << "-"
            << columns.end << ": pixel " << i % static_cast<std::size_t>(cells.width) << ","
            << i / static_cast<std::size_t>(cells.width);
      }
    }
    // Many cell rows changed, written into the picture shown: the picture of the new pixels.
    KittyScreen shown;
    TerminalPicture on_terminal;
    const PictureTerminal terminal{c.size, false, true, false};
    apply_kitty(on_terminal.show(screen, terminal), shown);
    const GraphicsSurface before = screen.surface();
    for (int y = 100; y < 260; ++y) {
      for (int x = y; x < y + 200; ++x) screen.drawing_surface().at(x, y) = 11;
    }
    const std::string changed = on_terminal.show(screen, terminal);
    EXPECT_GE(count_of(changed, "a=f"), 1);
    apply_kitty(changed, shown);
    ASSERT_EQ(shown.images.size(), 1u);
    expect_whole_picture(shown.images.begin()->second, screen.surface(), layout);
    screen.drawing_surface() = before;
  }
}

TEST_F(IncrementalPicture, ATerminalOfOtherAbilitiesOrSizeGetsTheWholePicture) {
  const PictureTerminal kitty{full_hd, false, true, false};
  picture.show(screen, kitty);
  EXPECT_TRUE(picture.kitty_images_shown());
  // The same terminal made too small for a picture: symbols, the images deleted first.
  const PictureTerminal small{TerminalSize{80, 30, 400, 300}, false, true, false};
  const std::string symbols = picture.show(screen, small);
  EXPECT_EQ(symbols.rfind("\x1b_Ga=d,d=A", 0), 0u);
  EXPECT_FALSE(picture.in_picture_protocol());
  EXPECT_FALSE(picture.kitty_images_shown());
  EXPECT_NE(symbols.find("\x1b[2J"), std::string::npos);
}

TEST(PictureSizes, APixelSizeBeyondAnyScreenIsClamped) {
  const PictureLayout huge = picture_layout(TerminalSize{80, 30, 65535, 65535});
  EXPECT_GT(huge.columns, 0);
  EXPECT_LE(huge.columns * huge.cell_width, largest_screen_pixels);
  EXPECT_LE(huge.rows * huge.cell_height, largest_screen_pixels);
  EXPECT_EQ(huge.width % surface_width, 0);
  // Bands of it are made in size_t: one cell row of the largest picture.
  GraphicsSurface surface;
  surface.pixels.fill(9);
  const IndexedPicture band = picture_band(surface, huge, RowRange{0, 1});
  EXPECT_EQ(band.pixels.size(), static_cast<std::size_t>(huge.columns * huge.cell_width) *
                                    static_cast<std::size_t>(huge.cell_height));
  EXPECT_EQ(band.pixels[static_cast<std::size_t>(huge.width - 1)], 9);
  EXPECT_EQ(band.pixels.back(), huge.width < huge.columns * huge.cell_width ? 0 : 9);
  // The same for a few cells: 65535 pixels on 1×2 cells is no more than the largest screen.
  const PictureLayout few = picture_layout(TerminalSize{1, 2, 65535, 65535});
  EXPECT_LE(few.width, largest_screen_pixels);
}

TEST(PictureSizes, BandsAreWholeCellsWithColourZeroBeyondThePicture) {
  // 1000×700 pixels on 100×35 cells of 10×20: the picture 640×480 on 64×24 cells.
  const PictureLayout layout = picture_layout(TerminalSize{100, 35, 1000, 700});
  ASSERT_EQ(layout, (PictureLayout{640, 480, 10, 20, 64, 24, 5, 18}));
  GraphicsSurface surface;
  surface.pixels.fill(7);
  // Shrunk to 613×459, which leaves parts of cells: 1000×480 on 100×24 cells.
  const PictureLayout shrunk = picture_layout(TerminalSize{100, 24, 1000, 480});
  ASSERT_LT(shrunk.width, surface_width);
  const IndexedPicture last = picture_band(surface, shrunk, RowRange{shrunk.rows - 1, shrunk.rows});
  ASSERT_EQ(last.width, shrunk.columns * shrunk.cell_width);
  ASSERT_EQ(last.height, shrunk.cell_height);
  const int picture_rows_in_band = shrunk.height - (shrunk.rows - 1) * shrunk.cell_height;
  for (int y = 0; y < last.height; ++y) {
    for (int x = 0; x < last.width; ++x) {
      const bool inside = x < shrunk.width && y < picture_rows_in_band;
      ASSERT_EQ(last.pixels[static_cast<std::size_t>(y * last.width + x)], inside ? 7 : 0)
          << x << "," << y;
    }
  }
  // A band of some columns is that part of the whole rows' band, in every layout; the last
  // columns of a shrunk picture are partly beyond its edge.
  for (int x = 0; x < surface_width; ++x) surface.at(x, (x * 5) % surface_height) = 12;
  for (const PictureLayout& of :
       {layout, shrunk, picture_layout(TerminalSize{192, 54, 1920, 1080})}) {
    const RowRange rows{of.rows / 3, of.rows / 3 + 2};
    const IndexedPicture whole = picture_band(surface, of, rows);
    for (const RowRange columns :
         {RowRange{0, 5}, RowRange{7, 23}, RowRange{of.columns - 3, of.columns}}) {
      const IndexedPicture part = picture_band(surface, of, rows, columns);
      ASSERT_EQ(part.width, (columns.end - columns.first) * of.cell_width);
      ASSERT_EQ(part.height, whole.height);
      for (int y = 0; y < part.height; ++y) {
        for (int x = 0; x < part.width; ++x) {
          ASSERT_EQ(part.pixels[static_cast<std::size_t>(y * part.width + x)],
                    whole.pixels[static_cast<std::size_t>(y * whole.width +
                                                          columns.first * of.cell_width + x)])
              << of.width << ": " << columns.first << " " << x << "," << y;
        }
      }
    }
  }
  EXPECT_EQ(picture_columns_of(RowRange{0, surface_width}, layout), (RowRange{0, 64}));
  EXPECT_EQ(
      picture_columns_of(RowRange{625, 631}, picture_layout(TerminalSize{192, 54, 1920, 1080})),
      (RowRange{125, 127}));
  EXPECT_EQ(picture_rows_of(RowRange{0, surface_height}, layout), (RowRange{0, 24}));
  EXPECT_EQ(picture_rows_of(RowRange{20, 21}, layout), (RowRange{1, 2}));
}

}  // namespace
}  // namespace tavo
