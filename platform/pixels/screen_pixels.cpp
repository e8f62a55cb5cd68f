#include "platform/pixels/screen_pixels.hpp"

#include <algorithm>
#include <span>

#include "console/glyph_painter.hpp"

namespace tavo {

namespace {

void render_text_mode(const TextScreen& screen, bool blink_on, ScreenImage& image) {
  image.colours = pixels_of(text_palette_rgb);
  const std::span<const Cell> cells = screen.cells();
  for (std::size_t index = 0; index < cells.size(); ++index) {
    const Cell& cell = cells[index];
    const std::size_t row = index / screen_columns;
    const std::size_t column = index % screen_columns;
    const auto foreground = static_cast<std::uint8_t>(cell.foreground & 15U);
    const auto background = static_cast<std::uint8_t>(cell.background & 15U);
    // A blinking cell in its dark phase shows only its background.
    const bool glyph_shown = !cell.blink || blink_on;
    paint_glyph(cell.character, glyph_shown ? foreground : background, background,
                image.pixels.data() + row * cell_height * surface_width + column * cell_width,
                surface_width);
  }
  if (!screen.text_cursor_visible()) return;
  const CursorPosition cursor = screen.cursor_position();
  const Cell& under_cursor =
      screen.row_cells(cursor.row)[static_cast<std::size_t>(cursor.column - 1)];
  const auto colour = static_cast<std::uint8_t>(under_cursor.foreground & 15U);
  for (int y = cell_height - 2; y < cell_height; ++y) {
    std::uint8_t* line =
        image.pixels.data() +
        static_cast<std::size_t>(((cursor.row - 1) * cell_height + y) * surface_width +
                                 (cursor.column - 1) * cell_width);
    std::fill(line, line + cell_width, colour);
  }
}

void render_graphics_mode(const GraphicsSurface& surface, ScreenImage& image) {
  image.colours = pixels_of(palette_rgb(surface.palette));
  std::transform(surface.pixels.begin(), surface.pixels.end(), image.pixels.begin(),
                 [](std::uint8_t pixel) { return static_cast<std::uint8_t>(pixel & 15U); });
}

}  // namespace

void render_screen(const TextScreen& screen, bool blink_on, ScreenImage& image) {
  const bool text = screen.mode() == DisplayMode::text_80x25;
  image.width = surface_width;
  image.height = text ? text_image_height : surface_height;
  image.pixels.resize(static_cast<std::size_t>(image.width * image.height));
  if (text) {
    render_text_mode(screen, blink_on, image);
  } else {
    render_graphics_mode(screen.surface(), image);
  }
}

ScreenImage render_screen(const TextScreen& screen, bool blink_on) {
  ScreenImage image;
  render_screen(screen, blink_on, image);
  return image;
}

std::vector<Pixel> rgb_pixels(const ScreenImage& image) {
  std::vector<Pixel> rgb(image.pixels.size());
  std::transform(image.pixels.begin(), image.pixels.end(), rgb.begin(),
                 [&](std::uint8_t pixel) { return image.colours[pixel & 15U]; });
  return rgb;
}

bool has_blinking_cells(const TextScreen& screen) {
  if (screen.mode() != DisplayMode::text_80x25) return false;
  const std::span<const Cell> cells = screen.cells();
  return std::any_of(cells.begin(), cells.end(), [](const Cell& cell) { return cell.blink; });
}

bool shows_anything(const ScreenImage& image) {
  return std::any_of(image.pixels.begin(), image.pixels.end(),
                     [&](std::uint8_t pixel) { return image.colours[pixel & 15U] != 0; });
}

Placement place_image(int window_width, int window_height, int image_width, int image_height) {
  const int scale = std::max(1, std::min(window_width / image_width, window_height / image_height));
  return Placement{scale, (window_width - image_width * scale) / 2,
                   (window_height - image_height * scale) / 2};
}

RowRange changed_rows(const ScreenImage& before, const ScreenImage& after) {
  if (before.width != after.width || before.colours != after.colours) return {0, after.height};
  return tavo::changed_rows<std::uint8_t>(before.pixels, after.pixels,
                                          static_cast<std::size_t>(after.width));
}

RowRange target_rows(Placement placement, RowRange rows, int target_height) {
  return {std::clamp(placement.top + rows.first * placement.scale, 0, target_height),
          std::clamp(placement.top + rows.end * placement.scale, 0, target_height)};
}

void scale_rows(const ScreenImage& image, Placement placement, PixelTarget target, RowRange rows,
                Pixel alpha) {
  const Pixel black = alpha;
  const int scale = placement.scale;
  std::array<Pixel, 16> colours{};  // the RGB of each colour number, with the alpha
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = image.colours[i] | alpha;
  // The columns of the target that the scaled image covers, clipped to the target.
  const int x0 = std::max(0, placement.left);
  const int x1 = std::min(target.width, placement.left + image.width * scale);
  const RowRange band = target_rows(placement, rows, target.height);
  auto row_of = [&](int y) {
    return target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch;
  };
  for (int y = band.first; y < band.end; ++y) {
    Pixel* line = row_of(y);
    if (x0 >= x1) {
      std::fill(line, line + target.width, black);
      continue;
    }
    std::fill(line, line + x0, black);
    std::fill(line + x1, line + target.width, black);
    // Every scale-th row is built from the image; the rows below it repeat it.
    if (y > band.first && (y - placement.top) % scale != 0) {
      std::copy(row_of(y - 1) + x0, row_of(y - 1) + x1, line + x0);
      continue;
    }
    const int source_y = (y - placement.top) / scale;
    const std::uint8_t* source =
        image.pixels.data() + static_cast<std::size_t>(source_y * image.width);
    if (scale == 1) {
      for (int x = x0; x < x1; ++x) line[x] = colours[source[x - placement.left] & 15U];
      continue;
    }
    int source_x = (x0 - placement.left) / scale;
    int run = scale - (x0 - placement.left) % scale;  // what is left of the first pixel's square
    for (int x = x0; x < x1; ++source_x) {
      const Pixel pixel = colours[source[source_x] & 15U];
      for (const int end = std::min(x1, x + run); x < end; ++x) line[x] = pixel;
      run = scale;
    }
  }
}

void scale_into(const ScreenImage& image, Placement placement, PixelTarget target, Pixel alpha) {
  const RowRange band = target_rows(placement, {0, image.height}, target.height);
  for (int y = 0; y < target.height; ++y) {
    if (y >= band.first && y < band.end) continue;
    Pixel* line = target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch;
    std::fill(line, line + target.width, alpha);
  }
  scale_rows(image, placement, target, {0, image.height}, alpha);
}

}  // namespace tavo
