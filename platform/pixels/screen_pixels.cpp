#include "platform/pixels/screen_pixels.hpp"

#include <algorithm>
#include <cstdint>
#include <span>

#include "console/glyph_painter.hpp"

namespace tavo {

namespace {

// One shown pixel of sharp scaling along an axis: the two source pixels it mixes and the weight
// (0–256) of the second.
struct Tap {
  int first;
  int second;
  int weight;
  bool operator==(const Tap&) const = default;
};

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

// Sharp scaling along one axis. The source enlarged by a whole number with nearest neighbour and
// reduced with linear filtering over each shown pixel's area is the source itself spread over the
// shown length: shown pixel t covers source [t·L/T, (t+1)·L/T). At a factor of 1 or more that is
// one source pixel or two neighbours, the second with the share it covers: every source pixel
// keeps the same width, and only the one shown pixel at its edge is mixed. (Below 1 the two
// source pixels at the ends of the range are mixed.) In whole numbers, so that a factor that is
// a whole number is exactly nearest neighbour.
std::vector<Tap> axis_taps(int source_length, int shown_length) {
  std::vector<Tap> taps(static_cast<std::size_t>(std::max(0, shown_length)));
  const std::int64_t length = source_length;
  const std::int64_t shown = std::max(1, shown_length);
  for (std::int64_t t = 0; t < shown_length; ++t) {
    const std::int64_t first = std::min(length - 1, t * length / shown);
    const std::int64_t last = std::min(length - 1, ((t + 1) * length - 1) / shown);
    if (first == last) {
      taps[static_cast<std::size_t>(t)] = {static_cast<int>(first), static_cast<int>(first), 0};
      continue;
    }
    // The part of shown pixel t from the start of source pixel `last` to its end.
    const std::int64_t covered = (t + 1) * length - last * shown;
    const auto weight =
        static_cast<int>(std::min<std::int64_t>(256, (covered * 256 + length / 2) / length));
    Tap tap{static_cast<int>(first), static_cast<int>(last), weight};
    if (weight == 0) tap = {tap.first, tap.first, 0};
    if (weight == 256) tap = {tap.second, tap.second, 0};
    taps[static_cast<std::size_t>(t)] = tap;
  }
  return taps;
}

void scale_rows_whole(const ScreenImage& image, const std::array<Pixel, 16>& colours,
                      Placement placement, PixelTarget target, RowRange rows, Pixel black) {
  const int scale = placement.scale;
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

// Two pixels mixed, `weight` 0–256 of the second; the alpha of the first is kept.
Pixel blend(Pixel first, Pixel second, int weight) {
  if (weight == 0) return first;
  const auto w = static_cast<std::uint32_t>(weight);
  const std::uint32_t red_blue =
      (((first & 0xFF00FFU) * (256U - w) + (second & 0xFF00FFU) * w + 0x800080U) >> 8) & 0xFF00FFU;
  const std::uint32_t green =
      (((first & 0x00FF00U) * (256U - w) + (second & 0x00FF00U) * w + 0x008000U) >> 8) & 0x00FF00U;
  return (first & 0xFF000000U) | red_blue | green;
}

void scale_rows_sharp(const ScreenImage& image, const std::array<Pixel, 16>& colours,
                      Placement placement, PixelTarget target, RowRange rows, Pixel black) {
  const std::vector<Tap> columns = axis_taps(image.width, placement.width);
  const std::vector<Tap> lines = axis_taps(image.height, placement.height);
  const int x0 = std::max(0, placement.left);
  const int x1 = std::min(target.width, placement.left + placement.width);
  const RowRange band = target_rows(placement, rows, target.height);
  auto row_of = [&](int y) {
    return target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch;
  };
  // The mixed colour of every pair of colour numbers, once for each weight the columns use: a
  // shown pixel of a row is one look-up (a pure one is the pair of a number with itself).
  std::array<int, 257> slot_of_weight{};
  slot_of_weight.fill(-1);
  std::vector<std::array<Pixel, 256>> mixes;
  const auto width = static_cast<std::size_t>(std::max(0, x1 - x0));
  struct Column {
    std::uint32_t first;
    std::uint32_t second;
    std::uint32_t slot;
  };
  std::vector<Column> shown_columns(width);
  for (std::size_t i = 0; i < width; ++i) {
    const Tap& tap = columns[static_cast<std::size_t>(x0 - placement.left) + i];
    int& slot = slot_of_weight[static_cast<std::size_t>(tap.weight)];
    if (slot < 0) {
      slot = static_cast<int>(mixes.size());
      std::array<Pixel, 256>& mix = mixes.emplace_back();
      for (std::size_t pair = 0; pair < mix.size(); ++pair) {
        mix[pair] = blend(colours[pair >> 4], colours[pair & 15U], tap.weight);
      }
    }
    shown_columns[i] = {static_cast<std::uint32_t>(tap.first),
                        static_cast<std::uint32_t>(tap.second), static_cast<std::uint32_t>(slot)};
  }
  // The shown columns of a source row, kept for the two source rows used last: the taps rise
  // row by row, so each source row is worked out once.
  struct SourceLine {
    int row = -1;
    std::vector<Pixel> pixels;
  };
  std::array<SourceLine, 2> kept{SourceLine{-1, std::vector<Pixel>(width)},
                                 SourceLine{-1, std::vector<Pixel>(width)}};
  std::size_t next_kept = 0;
  auto source_line = [&](int source_y) -> const Pixel* {
    for (const SourceLine& line : kept) {
      if (line.row == source_y) return line.pixels.data();
    }
    SourceLine& line = kept[next_kept];
    next_kept ^= 1U;
    line.row = source_y;
    const std::uint8_t* source = image.pixels.data() + static_cast<std::size_t>(source_y) *
                                                           static_cast<std::size_t>(image.width);
    for (std::size_t i = 0; i < width; ++i) {
      const Column& column = shown_columns[i];
      line.pixels[i] =
          mixes[column.slot][(source[column.first] & 15U) << 4 | (source[column.second] & 15U)];
    }
    return line.pixels.data();
  };
  for (int y = band.first; y < band.end; ++y) {
    Pixel* line = row_of(y);
    const int shown_y = y - placement.top;
    if (x0 >= x1 || shown_y < 0 || shown_y >= placement.height) {
      std::fill(line, line + target.width, black);
      continue;
    }
    std::fill(line, line + x0, black);
    std::fill(line + x1, line + target.width, black);
    const Tap& tap = lines[static_cast<std::size_t>(shown_y)];
    const Pixel* upper = source_line(tap.first);
    if (tap.weight == 0) {
      std::copy(upper, upper + width, line + x0);
      continue;
    }
    const Pixel* lower = source_line(tap.second);
    // The two rows mixed, channel pairs at a time (the alpha from the upper row).
    const auto w = static_cast<std::uint32_t>(tap.weight);
    Pixel* out = line + x0;
    for (std::size_t i = 0; i < width; ++i) {
      const Pixel a = upper[i];
      const Pixel b = lower[i];
      const std::uint32_t red_blue =
          (((a & 0xFF00FFU) * (256U - w) + (b & 0xFF00FFU) * w + 0x800080U) >> 8) & 0xFF00FFU;
      const std::uint32_t green =
          (((a & 0x00FF00U) * (256U - w) + (b & 0x00FF00U) * w + 0x008000U) >> 8) & 0x00FF00U;
      out[i] = (a & 0xFF000000U) | red_blue | green;
    }
  }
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
  return place_image(choose_frame_scale({static_cast<double>(window_width),
                                         static_cast<double>(window_height), 1.0}),
                     window_width, window_height, image_width, image_height);
}

Placement place_image(const FrameScale& frame, int window_width, int window_height, int image_width,
                      int image_height) {
  const ShownSize size = shown_size(frame, image_width, image_height);
  return Placement{frame.scale,
                   (window_width - size.width) / 2,
                   (window_height - size.height) / 2,
                   size.width,
                   size.height,
                   frame.kind,
                   image_width,
                   image_height};
}

RowRange changed_rows(const ScreenImage& before, const ScreenImage& after) {
  if (before.width != after.width || before.colours != after.colours) return {0, after.height};
  return tavo::changed_rows<std::uint8_t>(before.pixels, after.pixels,
                                          static_cast<std::size_t>(after.width));
}

RowRange target_rows(Placement placement, RowRange rows, int target_height) {
  if (placement.kind == ScaleKind::whole) {
    return {std::clamp(placement.top + rows.first * placement.scale, 0, target_height),
            std::clamp(placement.top + rows.end * placement.scale, 0, target_height)};
  }
  if (rows.empty()) return {0, 0};
  const std::vector<Tap> lines = axis_taps(placement.image_height, placement.height);
  // The taps rise with the target row: the band runs from the first row that reads a changed
  // row to the last one.
  const auto first = std::find_if(lines.begin(), lines.end(),
                                  [&](const Tap& tap) { return tap.second >= rows.first; });
  const auto end =
      std::find_if(first, lines.end(), [&](const Tap& tap) { return tap.first >= rows.end; });
  return {std::clamp(placement.top + static_cast<int>(first - lines.begin()), 0, target_height),
          std::clamp(placement.top + static_cast<int>(end - lines.begin()), 0, target_height)};
}

void scale_rows(const ScreenImage& image, Placement placement, PixelTarget target, RowRange rows,
                Pixel alpha) {
  std::array<Pixel, 16> colours{};  // the RGB of each colour number, with the alpha
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = image.colours[i] | alpha;
  if (placement.kind == ScaleKind::whole) {
    scale_rows_whole(image, colours, placement, target, rows, alpha);
  } else {
    scale_rows_sharp(image, colours, placement, target, rows, alpha);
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
