#include "platform/terminal_graphics.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "console/cp437.hpp"
#include "console/glyph_painter.hpp"

#ifdef TAVO_HAVE_CHAFA
#include <chafa.h>
#endif

namespace tavo {

namespace {

// The smallest shrink of the picture that still shows its text legibly in an image protocol.
constexpr int min_picture_width = surface_width * 3 / 4;

// The nearest of the 16 PC colours in the terminal's numbering, or the RGB itself.
TerminalColour colour_for(Rgb colour, bool rgb_colours) {
  if (rgb_colours) return TerminalColour::from_rgb(colour);
  int best = 0;
  int best_distance = 1 << 30;
  for (int n = 0; n < 16; ++n) {
    const Rgb candidate = text_colour_rgb(n);
    const int dr = colour.red - candidate.red;
    const int dg = colour.green - candidate.green;
    const int db = colour.blue - candidate.blue;
    const int distance = dr * dr + dg * dg + db * db;
    if (distance < best_distance) {
      best = n;
      best_distance = distance;
    }
  }
  return TerminalColour::indexed(terminal_colour_index(best));
}

// Whether the pixels of the text cell are exactly its recorded character painted opaque: the
// glyph in its foreground, the rest in colour 0.
bool cell_shows_its_character(const TextScreen& screen, int row, int column) {
  const Cell& cell = screen.cell(row, column);
  return shows_glyph(cell.character, cell.foreground, 0, screen.surface().cell_pixels(row, column),
                     surface_width);
}

#ifdef TAVO_HAVE_CHAFA
// The RGB of every pixel of the surface.
std::vector<std::uint8_t> surface_rgba(const GraphicsSurface& surface) {
  const PaletteRgb colours = palette_rgb(surface.palette);
  std::vector<std::uint8_t> rgba(surface.pixels.size() * 4);
  for (std::size_t i = 0; i < surface.pixels.size(); ++i) {
    const Rgb colour = colours[surface.pixels[i] & 15];
    rgba[i * 4] = colour.red;
    rgba[i * 4 + 1] = colour.green;
    rgba[i * 4 + 2] = colour.blue;
    rgba[i * 4 + 3] = 0xFF;
  }
  return rgba;
}
#else
// The colour number that covers most of the surface's pixels from (x0, y0) to (x1, y1).
std::uint8_t main_colour(const GraphicsSurface& surface, int x0, int y0, int x1, int y1) {
  std::array<int, 16> counts{};
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) ++counts[surface.at(x, y) & 15];
  }
  return static_cast<std::uint8_t>(std::max_element(counts.begin(), counts.end()) - counts.begin());
}

#endif

}  // namespace

IndexedPicture scaled_picture(const GraphicsSurface& surface, int width, int height) {
  IndexedPicture picture;
  picture.width = width;
  picture.height = height;
  picture.colours = palette_rgb(surface.palette);
  picture.pixels.resize(static_cast<std::size_t>(width * height));
  const bool enlarge = width >= surface_width && height >= surface_height;
  for (int y = 0; y < height; ++y) {
    const int sy0 = y * surface_height / height;
    const int sy1 = enlarge ? sy0 + 1 : std::max(sy0 + 1, (y + 1) * surface_height / height);
    for (int x = 0; x < width; ++x) {
      const int sx0 = x * surface_width / width;
      const int sx1 = enlarge ? sx0 + 1 : std::max(sx0 + 1, (x + 1) * surface_width / width);
      // Enlarged, each pixel is its nearest source pixel. Shrunk, a pixel takes the colour
      // drawn most in its source area: lines and the strokes of text do not fade into the
      // background (colour 0).
      std::array<int, 16> counts{};
      for (int sy = sy0; sy < sy1; ++sy) {
        for (int sx = sx0; sx < sx1; ++sx) ++counts[surface.at(sx, sy) & 15];
      }
      std::size_t colour = 0;
      for (std::size_t c = 1; c < counts.size(); ++c) {
        if (counts[c] > 0 && (colour == 0 || counts[c] > counts[colour])) colour = c;
      }
      picture.pixels[static_cast<std::size_t>(y * width + x)] = static_cast<std::uint8_t>(colour);
    }
  }
  return picture;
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
  std::vector<std::uint8_t> bits(static_cast<std::size_t>(picture.width));
  for (int top = 0; top < picture.height; top += 6) {
    const int band = std::min(6, picture.height - top);
    bool first_colour = true;
    for (std::size_t c = 0; c < used.size(); ++c) {
      if (!used[c]) continue;
      // The six pixels of each column of the band that have this colour, as one sixel each.
      bool any = false;
      for (int x = 0; x < picture.width; ++x) {
        std::uint8_t column_bits = 0;
        for (int k = 0; k < band; ++k) {
          const std::size_t at = static_cast<std::size_t>((top + k) * picture.width + x);
          if ((picture.pixels[at] & 15) == c) column_bits |= static_cast<std::uint8_t>(1 << k);
        }
        bits[static_cast<std::size_t>(x)] = column_bits;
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

PictureLayout picture_layout(const TerminalSize& size) {
  if (size.columns <= 0 || size.rows <= 1 || size.pixel_width <= 0 || size.pixel_height <= 0) {
    return {};
  }
  PictureLayout layout;
  layout.cell_width = size.pixel_width / size.columns;
  layout.cell_height = size.pixel_height / size.rows;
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

SymbolLayout symbol_layout(const TerminalSize& size) {
  if (size.columns >= screen_columns && size.rows >= graphics_rows) {
    return {screen_columns, graphics_rows};
  }
  // Shrunk to fit, keeping the picture's shape on cells twice as high as wide (or as the
  // terminal says its cells are).
  double cell_aspect = 0.5;
  if (size.pixel_width > 0 && size.pixel_height > 0 && size.columns > 0 && size.rows > 0) {
    cell_aspect = (static_cast<double>(size.pixel_width) / size.columns) /
                  (static_cast<double>(size.pixel_height) / size.rows);
  }
  const double cells_wide_per_high =
      (static_cast<double>(surface_width) / surface_height) / cell_aspect;
  int rows = std::min(size.rows, static_cast<int>(size.columns / cells_wide_per_high));
  rows = std::max(rows, 1);
  const int columns =
      std::clamp(static_cast<int>(rows * cells_wide_per_high + 0.5), 1, std::max(size.columns, 1));
  return {columns, rows};
}

TerminalFrame symbol_frame(const TextScreen& screen, int columns, int rows, bool rgb_colours) {
  const GraphicsSurface& surface = screen.surface();
  TerminalFrame frame(rows, columns);
  const TerminalColour black = colour_for(ega_rgb(surface.palette[0]), rgb_colours);

#ifdef TAVO_HAVE_CHAFA
  const std::vector<std::uint8_t> rgba = surface_rgba(surface);
  ChafaSymbolMap* symbols = chafa_symbol_map_new();
  chafa_symbol_map_add_by_tags(
      symbols, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_BORDER |
                                            CHAFA_SYMBOL_TAG_BRAILLE | CHAFA_SYMBOL_TAG_SPACE |
                                            CHAFA_SYMBOL_TAG_SOLID));
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_geometry(config, columns, rows);
  chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
  chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_SYMBOLS);
  chafa_canvas_config_set_color_extractor(config, CHAFA_COLOR_EXTRACTOR_MEDIAN);
  chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
  chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
  chafa_canvas_config_set_work_factor(config, 0.5f);
  chafa_canvas_config_set_symbol_map(config, symbols);
  ChafaCanvas* canvas = chafa_canvas_new(config);
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(), surface_width,
                               surface_height, surface_width * 4);
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      gint foreground = 0;
      gint background = 0;
      chafa_canvas_get_raw_colors_at(canvas, column - 1, row - 1, &foreground, &background);
      auto rgb_of = [](gint packed) {
        const auto value = static_cast<std::uint32_t>(packed);
        return Rgb{static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                   static_cast<std::uint8_t>(value)};
      };
      TerminalCell& cell = frame.at(row, column);
      cell.glyph = chafa_canvas_get_char_at(canvas, column - 1, row - 1);
      cell.foreground = foreground < 0 ? black : colour_for(rgb_of(foreground), rgb_colours);
      cell.background = background < 0 ? black : colour_for(rgb_of(background), rgb_colours);
    }
  }
  chafa_canvas_unref(canvas);
  chafa_canvas_config_unref(config);
  chafa_symbol_map_unref(symbols);
#else
  // Without the graphics library each cell shows the colour that covers most of it.
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= columns; ++column) {
      const int x0 = (column - 1) * surface_width / columns;
      const int x1 = column * surface_width / columns;
      const int y0 = (row - 1) * surface_height / rows;
      const int y1 = row * surface_height / rows;
      const std::uint8_t colour = main_colour(surface, x0, y0, x1, y1);
      frame.at(row, column) = TerminalCell{
          U' ', black, colour_for(ega_rgb(surface.palette[colour]), rgb_colours), false};
    }
  }
#endif

  if (columns == screen_columns && rows == graphics_rows) {
    // One cell of the terminal for each text cell: text shows as the terminal's own characters.
    for (int row = 1; row <= rows; ++row) {
      for (int column = 1; column <= columns; ++column) {
        if (!cell_shows_its_character(screen, row, column)) continue;
        const Cell& cell = screen.cell(row, column);
        const char32_t glyph = cp437_to_unicode(cell.character);
        frame.at(row, column) = TerminalCell{
            glyph, colour_for(ega_rgb(surface.palette[cell.foreground & 15]), rgb_colours), black,
            false};
      }
    }
  }
  return frame;
}

std::string encode_picture(const TextScreen& screen, ImageProtocol protocol,
                           const PictureLayout& layout) {
  const IndexedPicture picture = scaled_picture(screen.surface(), layout.width, layout.height);
  if (protocol == ImageProtocol::sixel) return encode_sixel(picture);
#ifdef TAVO_HAVE_CHAFA
  // The picture on whole cells, black beyond it, so that the terminal does not scale it again.
  const int width = layout.columns * layout.cell_width;
  const int height = layout.rows * layout.cell_height;
  std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width * height) * 4, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t to = static_cast<std::size_t>(y * width + x) * 4;
      if (x < picture.width && y < picture.height) {
        const Rgb colour =
            picture.colours[picture.pixels[static_cast<std::size_t>(y * picture.width + x)]];
        rgba[to] = colour.red;
        rgba[to + 1] = colour.green;
        rgba[to + 2] = colour.blue;
      }
      rgba[to + 3] = 0xFF;
    }
  }
  ChafaCanvasConfig* config = chafa_canvas_config_new();
  chafa_canvas_config_set_geometry(config, layout.columns, layout.rows);
  chafa_canvas_config_set_cell_geometry(config, layout.cell_width, layout.cell_height);
  chafa_canvas_config_set_canvas_mode(config, CHAFA_CANVAS_MODE_TRUECOLOR);
  chafa_canvas_config_set_pixel_mode(config, CHAFA_PIXEL_MODE_KITTY);
  chafa_canvas_config_set_dither_mode(config, CHAFA_DITHER_MODE_NONE);
  chafa_canvas_config_set_preprocessing_enabled(config, FALSE);
  ChafaCanvas* canvas = chafa_canvas_new(config);
  chafa_canvas_draw_all_pixels(canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, rgba.data(), width, height,
                               width * 4);
  ChafaTermInfo* info = chafa_term_db_get_fallback_info(chafa_term_db_get_default());
  GString* printed = chafa_canvas_print(canvas, info);
  std::string out(printed->str, printed->len);
  g_string_free(printed, TRUE);
  chafa_term_info_unref(info);
  chafa_canvas_unref(canvas);
  chafa_canvas_config_unref(config);
  return out;
#else
  return {};
#endif
}

bool kitty_graphics_available() {
#ifdef TAVO_HAVE_CHAFA
  return true;
#else
  return false;
#endif
}

}  // namespace tavo
