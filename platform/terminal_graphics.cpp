#include "platform/terminal_graphics.hpp"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavo {

namespace {

// The smallest shrink of the picture that still shows its text legibly in an image protocol.
constexpr int min_picture_width = surface_width * 3 / 4;

// The kitty image of cell row r (from 0) has the number kitty_first_image + r.
constexpr int kitty_first_image = 1;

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
  std::array<int, 16> counts{};
  for (int sy = sy0; sy < sy1; ++sy) {
    for (int sx = sx0; sx < sx1; ++sx) ++counts[surface.at(sx, sy) & 15];
  }
  std::size_t colour = 0;
  for (std::size_t c = 1; c < counts.size(); ++c) {
    if (counts[c] > 0 && (colour == 0 || counts[c] > counts[colour])) colour = c;
  }
  return static_cast<std::uint8_t>(colour);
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
  out += "\x1b_Ga=d,d=I,q=2,i=";
  out += std::to_string(image);
  out += "\x1b\\";
  constexpr std::size_t piece = 4096;
  for (std::size_t at = 0; at < data.size() || at == 0; at += piece) {
    const bool more = at + piece < data.size();
    out += "\x1b_G";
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
    out += "\x1b\\";
  }
}

void move_to_row(std::string& out, int row) {
  out += "\x1b[";
  out += std::to_string(row);
  out += ";1H";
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
                            RowRange rows) {
  IndexedPicture band;
  band.colours = palette_rgb(surface.palette);
  rows.first = std::max(rows.first, 0);
  rows.end = std::min(rows.end, layout.rows);
  if (rows.empty() || layout.width <= 0 || layout.height <= 0) return band;
  band.width = layout.columns * layout.cell_width;
  band.height = (rows.end - rows.first) * layout.cell_height;
  const auto width = static_cast<std::size_t>(band.width);
  band.pixels.assign(width * static_cast<std::size_t>(band.height), 0);
  // Each source row is scaled once: the rows of one whole-number scale repeat it.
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
    for (int x = 0; x < layout.width; ++x) {
      to[x] = scaled_pixel(surface, layout.width, layout.height, x, picture_y);
    }
  }
  return band;
}

RowRange picture_rows_of(RowRange pixel_rows, const PictureLayout& layout) {
  if (pixel_rows.empty() || layout.rows <= 0) return RowRange{0, 0};
  // The picture's rows from y0 × height / 480 up to y1 × height / 480 (rounded up) show them.
  const auto height = static_cast<long long>(layout.height);
  const long long top = pixel_rows.first * height / surface_height;
  const long long bottom = (pixel_rows.end * height + surface_height - 1) / surface_height;
  const int first = static_cast<int>(top / layout.cell_height);
  const int end = static_cast<int>((bottom + layout.cell_height - 1) / layout.cell_height);
  return RowRange{std::min(first, layout.rows), std::min(end, layout.rows)};
}

std::string encode_sixel(const IndexedPicture& picture) {
  // Pixel aspect 1:1, every pixel painted; one colour register for each colour number.
  std::string out = "\x1bP0;1;0q\"1;1;";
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
  const auto width = static_cast<std::size_t>(picture.width);
  std::vector<std::uint8_t> bits(width);
  for (int top = 0; top < picture.height; top += 6) {
    const int band = std::min(6, picture.height - top);
    bool first_colour = true;
    for (std::size_t c = 0; c < used.size(); ++c) {
      if (!used[c]) continue;
      // The six pixels of each column of the band that have this colour, as one sixel each.
      bool any = false;
      for (std::size_t x = 0; x < width; ++x) {
        std::uint8_t column_bits = 0;
        for (int k = 0; k < band; ++k) {
          const std::size_t at = static_cast<std::size_t>(top + k) * width + x;
          if ((picture.pixels[at] & 15) == c) column_bits |= static_cast<std::uint8_t>(1 << k);
        }
        bits[x] = column_bits;
        any = any || column_bits != 0;
      }
      if (!any) continue;
      if (!first_colour) out += '$';  // back to the start of the band for the next colour
      first_colour = false;
      out += '#';
      out += std::to_string(c);
      // Runs of one sixel are sent as a count; empty sixels at the end of the band not at all.
      std::size_t end = bits.size();
      while (end > 0 && bits[end - 1] == 0) --end;
      for (std::size_t x = 0; x < end;) {
        std::size_t run = 1;
        while (x + run < end && bits[x + run] == bits[x]) ++run;
        const char sixel = static_cast<char>('?' + bits[x]);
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
  out += "\x1b\\";
  return out;
}

std::string encode_picture_rows(const GraphicsSurface& surface, const PictureLayout& layout,
                                RowRange rows, ImageProtocol protocol) {
  rows.first = std::max(rows.first, 0);
  rows.end = std::min(rows.end, layout.rows);
  std::string out;
  if (rows.empty()) return out;
  if (protocol == ImageProtocol::sixel) {
    move_to_row(out, rows.first + 1);
    out += encode_sixel(picture_band(surface, layout, rows));
    return out;
  }
  for (int row = rows.first; row < rows.end; ++row) {
    move_to_row(out, row + 1);
    append_kitty_image(out, picture_band(surface, layout, RowRange{row, row + 1}),
                       kitty_first_image + row);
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
  return layout;
}

}  // namespace tavo
