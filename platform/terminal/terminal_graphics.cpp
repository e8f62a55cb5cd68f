#include "platform/terminal/terminal_graphics.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/terminal/terminal_output.hpp"

namespace tavo {

namespace {

// The smallest shrink of the picture that still shows its text legibly in an image protocol.
constexpr int min_picture_width = surface_width * 3 / 4;

// The kitty image of tile t (from 0) of cell row r (from 0) has the number
// kitty_first_image + r × tiles in a row + t.
constexpr int kitty_first_image = 1;

int kitty_tiles(const PictureLayout& layout) {
  return (layout.columns + kitty_tile_columns - 1) / kitty_tile_columns;
}

RowRange clamped(RowRange range, int end) {
  return RowRange{std::max(range.first, 0), std::min(range.end, end)};
}

// The colour of the scaled picture's pixel (x, y), the picture being width × height.
std::uint8_t scaled_pixel(const GraphicsSurface& surface, int width, int height, int x, int y) {
  const bool enlarge = width >= surface_width && height >= surface_height;
  const int sx0 = x * surface_width / width;
  const int sy0 = y * surface_height / height;
  if (enlarge) return static_cast<std::uint8_t>(surface.at(sx0, sy0) & 15);
  // Shrunk, a pixel takes the colour drawn most in its source area: lines and the strokes of
  // text do not fade into the background (colour 0).
  const int sx1 = std::max(sx0 + 1, (x + 1) * surface_width / width);
  const int sy1 = std::max(sy0 + 1, (y + 1) * surface_height / height);
  ColourCounts counts{};
  for (int sy = sy0; sy < sy1; ++sy) {
    for (int sx = sx0; sx < sx1; ++sx) ++counts[surface.at(sx, sy) & 15];
  }
  return static_cast<std::uint8_t>(most_drawn(counts));
}

void append_base64(std::string& out, const unsigned char* bytes, std::size_t length) {
  static constexpr char digits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  for (std::size_t i = 0; i < length; i += 3) {
    const std::uint32_t chunk = (std::uint32_t{bytes[i]} << 16) |
                                (i + 1 < length ? std::uint32_t{bytes[i + 1]} << 8 : 0) |
                                (i + 2 < length ? std::uint32_t{bytes[i + 2]} : 0);
    out += digits[(chunk >> 18) & 63];
    out += digits[(chunk >> 12) & 63];
    out += i + 1 < length ? digits[(chunk >> 6) & 63] : '=';
    out += i + 2 < length ? digits[chunk & 63] : '=';
  }
}

// One cell row of the picture as a kitty image of its own, number `image`, placed at the cursor
// without moving it: the RGB pixels compressed (zlib), sent in pieces of at most 4096 bytes.
void append_kitty_image(std::string& out, const IndexedPicture& row, int image) {
  std::vector<unsigned char> rgb(static_cast<std::size_t>(row.width) *
                                 static_cast<std::size_t>(row.height) * 3);
  for (std::size_t i = 0; i < row.pixels.size(); ++i) {
    const Rgb colour = row.colours[row.pixels[i] & 15];
    rgb[i * 3] = colour.red;
    rgb[i * 3 + 1] = colour.green;
    rgb[i * 3 + 2] = colour.blue;
  }
  uLongf packed_size = compressBound(static_cast<uLong>(rgb.size()));
  std::vector<unsigned char> packed(packed_size);
  if (compress2(packed.data(), &packed_size, rgb.data(), static_cast<uLong>(rgb.size()),
                Z_BEST_SPEED) != Z_OK) {
    return;
  }
  std::string data;
  append_base64(data, packed.data(), packed_size);
  // The old image of this number goes, with its placement and its data.
  out += sequence::kitty_command;
  out += "a=d,d=I,q=2,i=";
  out += std::to_string(image);
  out += sequence::string_end;
  constexpr std::size_t piece = 4096;
  for (std::size_t at = 0; at < data.size() || at == 0; at += piece) {
    const bool more = at + piece < data.size();
    out += sequence::kitty_command;
    if (at == 0) {
      out += "a=T,q=2,C=1,f=24,o=z,i=";
      out += std::to_string(image);
      out += ",s=";
      out += std::to_string(row.width);
      out += ",v=";
      out += std::to_string(row.height);
      out += ',';
    }
    out += more ? "m=1;" : "m=0;";
    out.append(data, at, piece);
    out += sequence::string_end;
  }
}

}  // namespace

IndexedPicture scaled_picture(const GraphicsSurface& surface, int width, int height) {
  IndexedPicture picture;
  picture.width = width;
  picture.height = height;
  picture.colours = palette_rgb(surface.palette);
  picture.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      picture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(x)] = scaled_pixel(surface, width, height, x, y);
    }
  }
  return picture;
}

IndexedPicture picture_band(const GraphicsSurface& surface, const PictureLayout& layout,
                            RowRange rows, RowRange columns) {
  IndexedPicture band;
  band.colours = palette_rgb(surface.palette);
  rows = clamped(rows, layout.rows);
  columns = clamped(columns, layout.columns);
  if (rows.empty() || columns.empty() || layout.width <= 0 || layout.height <= 0) return band;
  band.width = (columns.end - columns.first) * layout.cell_width;
  // The band's pixel columns from `left` of the picture; those beyond its right edge stay 0.
  const int left = columns.first * layout.cell_width;
  const int drawn = std::clamp(layout.width - left, 0, band.width);
  band.height = (rows.end - rows.first) * layout.cell_height;
  const auto width = static_cast<std::size_t>(band.width);
  band.pixels.assign(width * static_cast<std::size_t>(band.height), 0);
  // Enlarged, each pixel of a row is that of its source column, found once for the band; each
  // source row is scaled once, the rows of one whole-number scale repeat it.
  const bool enlarge = layout.width >= surface_width && layout.height >= surface_height;
  std::vector<int> source_x;
  if (enlarge) {
    source_x.resize(static_cast<std::size_t>(drawn));
    for (int x = 0; x < drawn; ++x) {
      source_x[static_cast<std::size_t>(x)] = (left + x) * surface_width / layout.width;
    }
  }
  const int top = rows.first * layout.cell_height;
  for (int y = 0; y < band.height; ++y) {
    const int picture_y = top + y;
    if (picture_y >= layout.height) break;
    std::uint8_t* to = &band.pixels[static_cast<std::size_t>(y) * width];
    if (y > 0 && layout.height >= surface_height &&
        (picture_y - 1) * surface_height / layout.height ==
            picture_y * surface_height / layout.height) {
      std::copy_n(to - width, width, to);
      continue;
    }
    if (enlarge) {
      const std::uint8_t* from = &surface.pixels[static_cast<std::size_t>(
          picture_y * surface_height / layout.height * surface_width)];
      for (std::size_t x = 0; x < source_x.size(); ++x) {
        to[x] = static_cast<std::uint8_t>(from[source_x[x]] & 15);
      }
      continue;
    }
    for (int x = 0; x < drawn; ++x) {
      to[x] = scaled_pixel(surface, layout.width, layout.height, left + x, picture_y);
    }
  }
  return band;
}

namespace {

// The cells along one axis of the picture that show the surface's pixels from `pixels.first` up
// to `pixels.end`: the picture's pixels from first × size / extent up to end × size / extent
// (rounded up), in cells of `cell` pixels, at most `cells` of them.
RowRange picture_cells_of(RowRange pixels, int extent, int size, int cell, int cells) {
  if (pixels.empty() || cells <= 0) return RowRange{0, 0};
  const auto scaled = static_cast<long long>(size);
  const long long from = pixels.first * scaled / extent;
  const long long to = (pixels.end * scaled + extent - 1) / extent;
  const int first = static_cast<int>(from / cell);
  const int end = static_cast<int>((to + cell - 1) / cell);
  return RowRange{std::min(first, cells), std::min(end, cells)};
}

}  // namespace

RowRange picture_columns_of(RowRange pixel_columns, const PictureLayout& layout) {
  return picture_cells_of(pixel_columns, surface_width, layout.width, layout.cell_width,
                          layout.columns);
}

RowRange picture_rows_of(RowRange pixel_rows, const PictureLayout& layout) {
  return picture_cells_of(pixel_rows, surface_height, layout.height, layout.cell_height,
                          layout.rows);
}

std::string encode_sixel(const IndexedPicture& picture) {
  // Pixel aspect 1:1, every pixel painted; one colour register for each colour number.
  std::string out{sequence::sixel_start};
  out += "\"1;1;";
  out += std::to_string(picture.width);
  out += ';';
  out += std::to_string(picture.height);
  std::array<bool, 16> used{};
  for (std::uint8_t pixel : picture.pixels) used[pixel & 15] = true;
  auto percent = [](std::uint8_t value) { return std::to_string((value * 100 + 127) / 255); };
  for (std::size_t c = 0; c < used.size(); ++c) {
    if (!used[c]) continue;
    out += '#';
    out += std::to_string(c);
    out += ";2;";
    out += percent(picture.colours[c].red);
    out += ';';
    out += percent(picture.colours[c].green);
    out += ';';
    out += percent(picture.colours[c].blue);
  }
  // Each band of six pixel rows in one pass: the sixel bits of every column for each colour.
  const auto width = static_cast<std::size_t>(picture.width);
  std::vector<std::uint8_t> bits(width * used.size());
  for (int top = 0; top < picture.height; top += 6) {
    const int band = std::min(6, picture.height - top);
    std::fill(bits.begin(), bits.end(), std::uint8_t{0});
    std::array<bool, 16> in_band{};
    for (int k = 0; k < band; ++k) {
      const std::uint8_t* row = &picture.pixels[static_cast<std::size_t>(top + k) * width];
      const auto bit = static_cast<std::uint8_t>(1 << k);
      for (std::size_t x = 0; x < width; ++x) {
        const std::size_t c = row[x] & 15u;
        bits[c * width + x] |= bit;
        in_band[c] = true;
      }
    }
    bool first_colour = true;
    for (std::size_t c = 0; c < used.size(); ++c) {
      if (!in_band[c]) continue;
      const std::uint8_t* colour_bits = &bits[c * width];
      if (!first_colour) out += '$';  // back to the start of the band for the next colour
      first_colour = false;
      out += '#';
      out += std::to_string(c);
      // Runs of one sixel are sent as a count; empty sixels at the end of the band not at all.
      std::size_t end = width;
      while (end > 0 && colour_bits[end - 1] == 0) --end;
      for (std::size_t x = 0; x < end;) {
        std::size_t run = 1;
        while (x + run < end && colour_bits[x + run] == colour_bits[x]) ++run;
        const char sixel = static_cast<char>('?' + colour_bits[x]);
        if (run > 3) {
          out += '!';
          out += std::to_string(run);
          out += sixel;
        } else {
          out.append(run, sixel);
        }
        x += run;
      }
    }
    out += '-';
  }
  out += sequence::string_end;
  return out;
}

std::string encode_picture_rows(const GraphicsSurface& surface, const PictureLayout& layout,
                                RowRange rows, ImageProtocol protocol, RowRange columns) {
  rows = clamped(rows, layout.rows);
  columns = clamped(columns, layout.columns);
  std::string out;
  if (rows.empty() || columns.empty()) return out;
  if (protocol == ImageProtocol::sixel) {
    append_move(out, layout.top + rows.first + 1, layout.left + columns.first + 1);
    out += encode_sixel(picture_band(surface, layout, rows, columns));
    return out;
  }
  const int tiles = kitty_tiles(layout);
  const int first_tile = columns.first / kitty_tile_columns;
  const int end_tile = (columns.end + kitty_tile_columns - 1) / kitty_tile_columns;
  for (int row = rows.first; row < rows.end; ++row) {
    for (int tile = first_tile; tile < end_tile; ++tile) {
      const int column = tile * kitty_tile_columns;
      append_move(out, layout.top + row + 1, layout.left + column + 1);
      append_kitty_image(out,
                         picture_band(surface, layout, RowRange{row, row + 1},
                                      RowRange{column, column + kitty_tile_columns}),
                         kitty_first_image + row * tiles + tile);
    }
  }
  return out;
}

PictureLayout picture_layout(const TerminalSize& size) {
  if (size.columns <= 0 || size.rows <= 1 || size.pixel_width <= 0 || size.pixel_height <= 0) {
    return {};
  }
  // No screen has more pixels than this: a larger report is taken as this much.
  const int pixel_width = std::min(size.pixel_width, largest_screen_pixels);
  const int pixel_height = std::min(size.pixel_height, largest_screen_pixels);
  PictureLayout layout;
  layout.cell_width = pixel_width / size.columns;
  layout.cell_height = pixel_height / size.rows;
  if (layout.cell_width <= 0 || layout.cell_height <= 0) return {};
  const int room_width = layout.cell_width * size.columns;
  const int room_height = layout.cell_height * (size.rows - 1);
  const int whole_scale = std::min(room_width / surface_width, room_height / surface_height);
  if (whole_scale >= 1) {
    layout.width = surface_width * whole_scale;
    layout.height = surface_height * whole_scale;
  } else {
    layout.width = std::min(room_width, room_height * surface_width / surface_height);
    layout.height = layout.width * surface_height / surface_width;
    if (layout.width < min_picture_width) return {};
  }
  layout.columns = (layout.width + layout.cell_width - 1) / layout.cell_width;
  layout.rows = (layout.height + layout.cell_height - 1) / layout.cell_height;
  // Centred; the rows above and below differ by one at most, and the bottom row stays free
  // since the picture takes one row less than the terminal has.
  layout.top = (size.rows - layout.rows) / 2;
  layout.left = (size.columns - layout.columns) / 2;
  return layout;
}

}  // namespace tavo
