/*
 * Compares the surface with a packed copy of the pixels last kept, and refreshes that copy. Both
 * comparisons pack one surface row at a time into a local buffer and set it against the kept row,
 * so they change nothing. The row range from changed_rows() can narrow the column search, and
 * keep() then has to run for the same rows, or they go on counting as changed.
 */
#include "platform/terminal/shown_pixels.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>

namespace tavo {

namespace {

constexpr std::size_t row_bytes = surface_width / 2;

// A row of colour 0: what is kept before anything is.
constexpr std::array<std::uint8_t, row_bytes> blank_row{};

// The pixel row `y` of the surface, two pixels to a byte.
void pack_row(const GraphicsSurface& surface, int y, std::uint8_t* packed) {
  const std::uint8_t* row = &surface.pixels[static_cast<std::size_t>(y) * surface_width];
  for (std::size_t i = 0; i < row_bytes; ++i) {
    // Pixels 3 and 10 pack to 0xA3; bits above the low four are dropped, so they never count as a
    // change.
    packed[i] = static_cast<std::uint8_t>((row[2 * i] & 15U) | ((row[2 * i + 1] & 15U) << 4));
  }
}

}  // namespace

const std::uint8_t* ShownPixels::kept_row(int y) const {
  return nibbles_ ? &nibbles_[static_cast<std::size_t>(y) * row_bytes] : blank_row.data();
}

RowRange ShownPixels::changed_rows(const GraphicsSurface& surface) const {
  std::array<std::uint8_t, row_bytes> packed{};
  const auto row_equal = [&](int y) {
    pack_row(surface, y, packed.data());
    return std::memcmp(packed.data(), kept_row(y), row_bytes) == 0;
  };
  int first = 0;
  while (first < surface_height && row_equal(first)) ++first;
  // Where no row differs, first is already surface_height and the result is empty.
  int end = surface_height;
  while (end > first && row_equal(end - 1)) --end;
  return RowRange{first, end};
}

// The rows are not clamped here, so they must lie within the surface.
RowRange ShownPixels::changed_columns(const GraphicsSurface& surface, RowRange rows) const {
  int first = surface_width;
  int end = 0;
  std::array<std::uint8_t, row_bytes> packed{};
  for (int y = rows.first; y < rows.end; ++y) {
    pack_row(surface, y, packed.data());
    const std::uint8_t* kept = kept_row(y);
    const auto differs = [&](std::size_t i) { return packed[i] != kept[i]; };
    std::size_t left = 0;
    while (left < row_bytes && !differs(left)) ++left;
    if (left == row_bytes) continue;
    // With left = 5, a differing low half gives column 10, otherwise 11.
    const int x_left = static_cast<int>(2 * left) + (((packed[left] ^ kept[left]) & 15U) ? 0 : 1);
    // Needs no lower bound: the byte at left differs and stops it.
    std::size_t right = row_bytes;
    while (!differs(right - 1)) --right;
    // Exclusive end: right = 6 gives 12 if the high half differs, otherwise 11.
    const int x_end =
        static_cast<int>(2 * right) - (((packed[right - 1] ^ kept[right - 1]) >> 4) ? 0 : 1);
    first = std::min(first, x_left);
    end = std::max(end, x_end);
  }
  return RowRange{first, end};
}

void ShownPixels::keep(const GraphicsSurface& surface, RowRange rows) {
  if (!nibbles_) {
    // The rows not kept now stay colour 0; the others are written below.
    nibbles_ = std::make_unique_for_overwrite<std::uint8_t[]>(row_bytes * surface_height);
    // The new memory is uninitialised, so rows outside the range must be blanked before anything
    // compares against them.
    for (int y = 0; y < surface_height; ++y) {
      if (y < rows.first || y >= rows.end) {
        std::memcpy(&nibbles_[static_cast<std::size_t>(y) * row_bytes], blank_row.data(),
                    row_bytes);
      }
    }
  }
  for (int y = std::max(rows.first, 0); y < std::min(rows.end, surface_height); ++y) {
    pack_row(surface, y, &nibbles_[static_cast<std::size_t>(y) * row_bytes]);
  }
}

}  // namespace tavo
