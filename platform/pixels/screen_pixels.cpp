#include "platform/pixels/screen_pixels.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>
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

// The 16 pixel rows of text row `row` (1–25) into `top_left`, `stride` from one pixel row to the
// next: every cell's glyph in its colours, and the text cursor when it is on this row.
void render_text_row(const TextScreen& screen, int row, bool blink_on, int cursor_column,
                     std::uint8_t* top_left, std::size_t stride) {
  const std::span<const Cell> cells = screen.row_cells(row);
  for (std::size_t column = 0; column < cells.size(); ++column) {
    const Cell& cell = cells[column];
    const auto foreground = static_cast<std::uint8_t>(cell.foreground & 15U);
    const auto background = static_cast<std::uint8_t>(cell.background & 15U);
    // A blinking cell in its dark phase shows only its background.
    const bool glyph_shown = !cell.blink || blink_on;
    paint_glyph(cell.character, glyph_shown ? foreground : background, background,
                top_left + column * cell_width, stride);
  }
  if (cursor_column == 0) return;
  const auto colour = static_cast<std::uint8_t>(
      cells[static_cast<std::size_t>(cursor_column - 1)].foreground & 15U);
  for (int y = cell_height - 2; y < cell_height; ++y) {
    std::uint8_t* line = top_left + static_cast<std::size_t>(y) * stride +
                         static_cast<std::size_t>((cursor_column - 1) * cell_width);
    std::fill(line, line + cell_width, colour);
  }
}

// The text row (1–25) and column the text cursor is drawn at; row 0 while it is hidden.
CursorPosition drawn_cursor(const TextScreen& screen) {
  if (!screen.text_cursor_visible()) return {0, 0, false};
  return screen.cursor_position();
}

void render_text_mode(const TextScreen& screen, bool blink_on, ScreenImage& image) {
  image.colours = pixels_of(text_palette_rgb);
  const CursorPosition cursor = drawn_cursor(screen);
  for (int row = 1; row <= text_rows; ++row) {
    render_text_row(screen, row, blink_on, cursor.row == row ? cursor.column : 0,
                    image.pixels.data() + static_cast<std::size_t>((row - 1) * cell_height) *
                                              static_cast<std::size_t>(surface_width),
                    surface_width);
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
  if (shown_length <= 0 || source_length <= 0) return taps;
  const std::uint64_t length = static_cast<std::uint64_t>(source_length);
  const std::uint64_t shown = static_cast<std::uint64_t>(shown_length);
  const std::uint64_t step = length / shown;
  const std::uint64_t step_rest = length % shown;
  // t·L / T and (t + 1)·L as quotient and remainder of a division by T, stepped along with t.
  std::uint64_t start = 0;
  std::uint64_t end = step;
  std::uint64_t end_rest = step_rest;
  for (std::size_t t = 0; t < taps.size(); ++t) {
    const std::uint64_t first = std::min(length - 1, start);
    // The last source pixel that shown pixel t reaches: ((t + 1)·L − 1) / T.
    const std::uint64_t last = std::min(length - 1, end_rest > 0 ? end : end - 1);
    if (first == last) {
      taps[t] = {static_cast<int>(first), static_cast<int>(first), 0};
    } else {
      // The part of shown pixel t from the start of source pixel `last` to its end.
      const std::uint64_t covered = (end - last) * shown + end_rest;
      const std::uint64_t share = covered * 256 + length / 2;
      // A division of 32 bits wherever the numbers allow it: one for every mixed pixel.
      const std::uint64_t rounded = share <= UINT32_MAX ? static_cast<std::uint32_t>(share) /
                                                              static_cast<std::uint32_t>(length)
                                                        : share / length;
      const auto weight = static_cast<int>(std::min<std::uint64_t>(256, rounded));
      Tap tap{static_cast<int>(first), static_cast<int>(last), weight};
      if (weight == 0) tap = {tap.first, tap.first, 0};
      if (weight == 256) tap = {tap.second, tap.second, 0};
      taps[t] = tap;
    }
    start = end;
    end += step;
    end_rest += step_rest;
    if (end_rest >= shown) {
      end_rest -= shown;
      ++end;
    }
  }
  return taps;
}

// Source pixels looked at together for a fill of one colour.
constexpr int same_colour_block = 16;

// Whether the `same_colour_block` colour numbers from `from` on are all the same.
bool one_colour(const std::uint8_t* from) {
  std::uint64_t low = 0;
  std::uint64_t high = 0;
  std::memcpy(&low, from, sizeof low);
  std::memcpy(&high, from + sizeof low, sizeof high);
  return low == high && low == from[0] * 0x0101010101010101ULL;
}

void scale_rows_whole(const ScreenImage& image, const std::array<Pixel, 16>& colours,
                      Placement placement, PixelTarget target, std::span<const RowRange> runs,
                      Pixel black) {
  const int scale = placement.scale;
  // The columns of the target that the scaled image covers, clipped to the target.
  const int x0 = std::max(0, placement.left);
  const int x1 = std::min(target.width, placement.left + image.width * scale);
  auto row_of = [&](int y) {
    return target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch;
  };
  const auto image_width = static_cast<std::size_t>(image.width);
  auto source_row = [&](int source_y) {
    return image.pixels.data() + static_cast<std::size_t>(source_y) * image_width;
  };
  // At scale 1 two source pixels are one look-up: the pixels of every pair of colour numbers.
  std::array<std::array<Pixel, 2>, 256> pairs{};
  if (scale == 1) {
    for (std::size_t pair = 0; pair < pairs.size(); ++pair) {
      pairs[pair] = {colours[pair >> 4], colours[pair & 15U]};
    }
  }
  // The target row built from the image last, and its source row: a row of the same source row
  // (the repeats of a scale) or of an equal one (blank rows, the rows of a glyph that repeat) is
  // a copy of it.
  int built_y = -1;
  int built_source = -1;
  for (const RowRange rows : runs) {
    const RowRange band = target_rows(placement, rows, target.height);
    for (int y = band.first; y < band.end; ++y) {
      Pixel* line = row_of(y);
      if (x0 >= x1) {
        std::fill(line, line + target.width, black);
        continue;
      }
      std::fill(line, line + x0, black);
      std::fill(line + x1, line + target.width, black);
      const int source_y = (y - placement.top) / scale;
      const std::uint8_t* source = source_row(source_y);
      if (built_y >= 0 && (source_y == built_source ||
                           std::equal(source, source + image_width, source_row(built_source)))) {
        std::copy(row_of(built_y) + x0, row_of(built_y) + x1, line + x0);
        continue;
      }
      built_y = y;
      built_source = source_y;
      // A block of pixels of one colour (most of a screen: its background) is a fill; a block of
      // several colours goes pixel by pixel, at scale 1 a pair at a time.
      const int skipped = x0 - placement.left;  // target columns of the image left of the target
      int x = x0;
      int source_x = skipped / scale;
      if (skipped % scale != 0) {
        // The first pixel is partly left of the target.
        const int end = std::min(x1, x + scale - skipped % scale);
        std::fill(line + x, line + end, colours[source[source_x++] & 15U]);
        x = end;
      }
      const int block_width = same_colour_block * scale;
      for (; x + block_width <= x1; x += block_width, source_x += same_colour_block) {
        const std::uint8_t* from = source + source_x;
        if (one_colour(from)) {
          std::fill(line + x, line + x + block_width, colours[from[0] & 15U]);
        } else if (scale == 1) {
          for (int i = 0; i < same_colour_block; i += 2) {
            std::memcpy(line + x + i, pairs[(from[i] & 15U) << 4 | (from[i + 1] & 15U)].data(),
                        2 * sizeof(Pixel));
          }
        } else {
          for (int i = 0; i < same_colour_block; ++i) {
            std::fill(line + x + i * scale, line + x + (i + 1) * scale, colours[from[i] & 15U]);
          }
        }
      }
      for (; x < x1; ++source_x) {
        const int end = std::min(x1, x + scale);
        std::fill(line + x, line + end, colours[source[source_x] & 15U]);
        x = end;
      }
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

// Two rows of shown pixels mixed, `weight` 1–255 of the lower row, into `out`. Each 8-bit channel
// separately, as in `blend`: a channel's sum stays below 2^16, so the loop runs on 16-bit lanes.
// The fourth byte is mixed as well: it is the same in both rows (the alpha of every colour).
void blend_rows(const Pixel* upper, const Pixel* lower, std::size_t width, int weight, Pixel* out) {
  const auto* a = reinterpret_cast<const std::uint8_t*>(upper);
  const auto* b = reinterpret_cast<const std::uint8_t*>(lower);
  auto* mixed = reinterpret_cast<std::uint8_t*>(out);
  const auto w = static_cast<std::uint16_t>(weight);
  const auto rest = static_cast<std::uint16_t>(256 - weight);
  for (std::size_t i = 0; i < width * sizeof(Pixel); ++i) {
    const auto sum = static_cast<std::uint16_t>(a[i] * rest + b[i] * w + 128);
    mixed[i] = static_cast<std::uint8_t>(sum >> 8U);
  }
}

void scale_rows_sharp(const ScreenImage& image, const std::array<Pixel, 16>& colours,
                      Placement placement, PixelTarget target, std::span<const RowRange> runs,
                      Pixel black) {
  const std::vector<Tap> columns = axis_taps(image.width, placement.width);
  const std::vector<Tap> lines = axis_taps(image.height, placement.height);
  const int x0 = std::max(0, placement.left);
  const int x1 = std::min(target.width, placement.left + placement.width);
  auto row_of = [&](int y) {
    return target.pixels + static_cast<std::ptrdiff_t>(y) * target.pitch;
  };
  // The mixed colour of every pair of colour numbers, once for each weight the columns use: a
  // shown pixel of a row is one look-up (a pure one is the pair of a number with itself).
  std::array<int, 257> slot_of_weight{};
  slot_of_weight.fill(-1);
  std::vector<Pixel> mixes;  // 256 colours for each weight used
  const auto width = static_cast<std::size_t>(std::max(0, x1 - x0));
  for (std::size_t i = 0; i < width; ++i) {
    const Tap& tap = columns[static_cast<std::size_t>(x0 - placement.left) + i];
    int& slot = slot_of_weight[static_cast<std::size_t>(tap.weight)];
    if (slot >= 0) continue;
    slot = static_cast<int>(mixes.size());
    for (std::size_t pair = 0; pair < 256; ++pair) {
      mixes.push_back(blend(colours[pair >> 4], colours[pair & 15U], tap.weight));
    }
  }
  // Each shown column: the source pixels it reads and where the table of their mixed colours
  // starts.
  struct Column {
    std::uint32_t first;
    std::uint32_t second;
    std::uint32_t mix;
  };
  std::vector<Column> shown_columns(width);
  for (std::size_t i = 0; i < width; ++i) {
    const Tap& tap = columns[static_cast<std::size_t>(x0 - placement.left) + i];
    shown_columns[i] = {
        static_cast<std::uint32_t>(tap.first), static_cast<std::uint32_t>(tap.second),
        static_cast<std::uint32_t>(slot_of_weight[static_cast<std::size_t>(tap.weight)])};
  }
  const Pixel* const mix = mixes.data();
  const auto image_width = static_cast<std::size_t>(image.width);
  auto source_row = [&](int source_y) {
    return image.pixels.data() + static_cast<std::size_t>(source_y) * image_width;
  };
  auto same_source_rows = [&](int first, int second) {
    return first == second ||
           std::equal(source_row(first), source_row(first) + image_width, source_row(second));
  };
  // The shown columns of a source row, kept for the two source rows used last: the taps rise
  // row by row, so each source row is worked out once, and a row equal to a kept one (blank rows,
  // the rows of a glyph that repeat) takes the kept pixels.
  struct SourceLine {
    int row = -1;
    std::vector<Pixel> pixels;
  };
  std::array<SourceLine, 2> kept{SourceLine{-1, std::vector<Pixel>(width)},
                                 SourceLine{-1, std::vector<Pixel>(width)}};
  std::size_t next_kept = 0;
  auto source_line = [&](int source_y) -> const Pixel* {
    // A kept line that is used again is the one kept longest from then on.
    for (std::size_t k = 0; k < kept.size(); ++k) {
      if (kept[k].row < 0 || !same_source_rows(kept[k].row, source_y)) continue;
      next_kept = k ^ 1U;
      return kept[k].pixels.data();
    }
    SourceLine& line = kept[next_kept];
    next_kept ^= 1U;
    line.row = source_y;
    const std::uint8_t* source = source_row(source_y);
    for (std::size_t i = 0; i < width; ++i) {
      const Column& column = shown_columns[i];
      line.pixels[i] =
          mix[column.mix + ((source[column.first] & 15U) << 4 | (source[column.second] & 15U))];
    }
    return line.pixels.data();
  };
  // The rows are mixed channel by channel when every colour has the same fourth byte (so the
  // mixed fourth byte is that byte); otherwise pixel by pixel, keeping the upper row's.
  const bool one_alpha = std::all_of(colours.begin(), colours.end(), [&](Pixel colour) {
    return (colour & 0xFF000000U) == (colours[0] & 0xFF000000U);
  });
  for (const RowRange rows : runs) {
    const RowRange band = target_rows(placement, rows, target.height);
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
      // Two equal source rows mix to either of them.
      if (tap.weight == 0 || same_source_rows(tap.first, tap.second)) {
        std::copy(upper, upper + width, line + x0);
        continue;
      }
      const Pixel* lower = source_line(tap.second);
      Pixel* out = line + x0;
      if (one_alpha) {
        blend_rows(upper, lower, width, tap.weight, out);
        continue;
      }
      for (std::size_t i = 0; i < width; ++i) out[i] = blend(upper[i], lower[i], tap.weight);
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

RowRange ShownFrame::update(const TextScreen& screen, bool blink_on) {
  const bool text = screen.mode() == DisplayMode::text_80x25;
  const int height = text ? text_image_height : surface_height;
  const std::array<Pixel, 16> colours =
      text ? pixels_of(text_palette_rgb) : pixels_of(palette_rgb(screen.surface().palette));
  const std::span<const Cell> cells = screen.cells();
  const CursorPosition cursor = drawn_cursor(screen);
  const bool same_kind = image_.width == surface_width && image_.height == height &&
                         image_.colours == colours && text == !cells_.empty();
  if (!same_kind) {
    // Room for the larger mode from the start: a change of the mode is not a new allocation.
    image_.pixels.reserve(static_cast<std::size_t>(surface_width * surface_height));
    render_screen(screen, blink_on, image_);
    if (text) {
      cells_.assign(cells.begin(), cells.end());
    } else {
      cells_.clear();
    }
    cursor_row_ = cursor.row;
    cursor_column_ = cursor.column;
    blink_on_ = blink_on;
    runs_.assign(1, RowRange{0, height});
    return {0, height};
  }
  const auto width = static_cast<std::size_t>(surface_width);
  int first = height;
  int end = height;
  runs_.clear();
  auto changed = [&](int y) {
    if (first == height) first = y;
    end = y + 1;
    if (!runs_.empty() && y - runs_.back().end < run_join_gap) {
      runs_.back().end = y + 1;
    } else {
      runs_.push_back({y, y + 1});
    }
  };
  if (!text) {
    const std::uint8_t* source = screen.surface().pixels.data();
    for (int y = 0; y < height; ++y) {
      std::uint8_t* line = image_.pixels.data() + static_cast<std::size_t>(y) * width;
      const std::uint8_t* from = source + static_cast<std::size_t>(y) * width;
      unsigned difference = 0;
      for (std::size_t x = 0; x < width; ++x) {
        const auto number = static_cast<std::uint8_t>(from[x] & 15U);
        difference |= static_cast<unsigned>(number ^ line[x]);
        line[x] = number;
      }
      if (difference != 0) changed(y);
    }
    return {first, end};
  }
  band_.resize(width * cell_height);
  for (int row = 1; row <= text_rows; ++row) {
    const auto offset = static_cast<std::size_t>((row - 1) * screen_columns);
    const auto now = cells.subspan(offset, screen_columns);
    const auto before = std::span<const Cell>(cells_).subspan(offset, screen_columns);
    const int cursor_now = cursor.row == row ? cursor.column : 0;
    const int cursor_before = cursor_row_ == row ? cursor_column_ : 0;
    const bool blinks =
        blink_on != blink_on_ &&
        std::any_of(now.begin(), now.end(), [](const Cell& cell) { return cell.blink; });
    if (cursor_now == cursor_before && !blinks &&
        std::equal(now.begin(), now.end(), before.begin())) {
      continue;
    }
    render_text_row(screen, row, blink_on, cursor_now, band_.data(), width);
    for (int y = 0; y < cell_height; ++y) {
      const std::uint8_t* rendered = band_.data() + static_cast<std::size_t>(y) * width;
      std::uint8_t* shown =
          image_.pixels.data() + static_cast<std::size_t>((row - 1) * cell_height + y) * width;
      if (std::equal(rendered, rendered + width, shown)) continue;
      std::copy(rendered, rendered + width, shown);
      changed((row - 1) * cell_height + y);
    }
  }
  std::copy(cells.begin(), cells.end(), cells_.begin());
  cursor_row_ = cursor.row;
  cursor_column_ = cursor.column;
  blink_on_ = blink_on;
  return {first, end};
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
  scale_rows(image, placement, target, std::span<const RowRange>(&rows, 1), alpha);
}

void scale_rows(const ScreenImage& image, Placement placement, PixelTarget target,
                std::span<const RowRange> rows, Pixel alpha) {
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
  scale_rows(image, placement, target, RowRange{0, image.height}, alpha);
}

}  // namespace tavo
