#include "platform/terminal/shown_pixels.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tavo {
namespace {

struct Pixel {
  int x, y;
  std::uint8_t colour;
};

// The rows, and the columns within them, in which two surfaces differ, pixel by pixel.
RowRange differing_rows(const GraphicsSurface& a, const GraphicsSurface& b) {
  RowRange rows{surface_height, 0};
  for (int y = 0; y < surface_height; ++y) {
    for (int x = 0; x < surface_width; ++x) {
      if (a.at(x, y) != b.at(x, y)) rows = {std::min(rows.first, y), std::max(rows.end, y + 1)};
    }
  }
  return rows.empty() ? RowRange{surface_height, surface_height} : rows;
}

RowRange differing_columns(const GraphicsSurface& a, const GraphicsSurface& b, RowRange rows) {
  RowRange columns{surface_width, 0};
  for (int y = rows.first; y < rows.end; ++y) {
    for (int x = 0; x < surface_width; ++x) {
      if (a.at(x, y) != b.at(x, y)) {
        columns = {std::min(columns.first, x), std::max(columns.end, x + 1)};
      }
    }
  }
  return columns;
}

TEST(ShownPixels, FindsTheRowsAndColumnsThatDifferFromThePictureKept) {
  struct Case {
    const char* name;
    std::vector<Pixel> changes;
  };
  // Even and odd columns (the two halves of a kept byte), the edges of the surface, the colour
  // 15 and 0, changes in one row and spread over several.
  const Case cases[] = {
      {"nothing", {}},
      {"top left pixel", {{0, 0, 1}}},
      {"second pixel of the top row", {{1, 0, 15}}},
      {"bottom right pixel", {{639, 479, 2}}},
      {"last but one pixel", {{638, 479, 9}}},
      {"a pair in one byte", {{300, 200, 4}, {301, 200, 5}}},
      {"odd left, even right", {{101, 40, 3}, {420, 44, 3}}},
      {"even left, odd right", {{100, 40, 3}, {421, 300, 12}}},
      {"to black", {{322, 233, 0}}},
      {"far apart", {{5, 7, 6}, {633, 470, 7}, {320, 240, 8}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto shown = std::make_unique<GraphicsSurface>();
    for (int y = 0; y < surface_height; ++y) {
      for (int x = 0; x < surface_width; ++x) {
        shown->at(x, y) = static_cast<std::uint8_t>((x / 3 + y) % 16 == 0 ? 14 : 0);
      }
    }
    auto pixels = std::make_unique<ShownPixels>();
    pixels->keep(*shown, {0, surface_height});
    auto now = std::make_unique<GraphicsSurface>(*shown);
    for (const Pixel& p : c.changes) now->at(p.x, p.y) = p.colour;

    const RowRange rows = pixels->changed_rows(*now);
    const RowRange expected_rows = differing_rows(*shown, *now);
    EXPECT_EQ(rows.empty(), expected_rows.empty());
    if (!expected_rows.empty()) {
      EXPECT_EQ(rows, expected_rows);
      EXPECT_EQ(pixels->changed_columns(*now, rows), differing_columns(*shown, *now, rows));
    }
    // Kept again, the rows that changed are the picture shown.
    pixels->keep(*now, rows);
    EXPECT_TRUE(pixels->changed_rows(*now).empty());
    EXPECT_EQ(pixels->changed_columns(*now, {0, surface_height}), (RowRange{surface_width, 0}));
  }
}

// Before anything is kept every pixel counts as colour 0, and a first keep of some rows leaves
// the others so (the kept pixels' memory is taken only then).
TEST(ShownPixels, TakesEveryPixelAsColourZeroUntilItIsKept) {
  auto surface = std::make_unique<GraphicsSurface>();
  ShownPixels pixels;
  EXPECT_TRUE(pixels.changed_rows(*surface).empty());
  surface->at(10, 100) = 3;
  surface->at(601, 300) = 12;
  EXPECT_EQ(pixels.changed_rows(*surface), (RowRange{100, 301}));
  EXPECT_EQ(pixels.changed_columns(*surface, {100, 301}), (RowRange{10, 602}));

  pixels.keep(*surface, {100, 101});
  EXPECT_EQ(pixels.changed_rows(*surface), (RowRange{300, 301}));
  EXPECT_EQ(pixels.changed_columns(*surface, {0, surface_height}), (RowRange{601, 602}));
  surface->at(10, 100) = 0;
  EXPECT_EQ(pixels.changed_rows(*surface), (RowRange{100, 301}));
}

}  // namespace
}  // namespace tavo
