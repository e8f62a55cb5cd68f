/*
 * Checks which pixels the line, box, filled box and circle operations light on a 640 by 480
 * surface, and how drawings interact with colours, text, scrolling and pending failures. The
 * fixture selects the graphics mode, a test draws through session, and lit() reads the pixels back
 * from screen. Expected lists are built in the same scanning order that lit() produces, or brought
 * into it by sorted(), so plain equality compares whole pictures, stray pixels included. Because
 * lit() sees everything on the surface, tests that draw several independent shapes clear it in
 * between. The final scene is compared with a stored picture instead of a list.
 */
#include "console/vector_drawing.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/png_golden.hpp"
#include "tests/support.hpp"

namespace tavo::testing {
namespace {

// Ordered as the surface is scanned: row by row from the top, each row from the left.
struct Pixel {
  int x;
  int y;
  bool operator==(const Pixel&) const = default;
  // Rows are compared before columns, so {9, 1} sorts ahead of {0, 2}. A defaulted comparison
  // would go by x first, and the binary searches over the result of lit() would then break, since
  // that list is in row order.
  auto operator<=>(const Pixel& other) const {
    if (const auto by_row = y <=> other.y; by_row != 0) return by_row;
    return x <=> other.x;
  }
};

// GoogleTest finds this operator by argument lookup and uses it to print pixels when a comparison
// fails.
std::ostream& operator<<(std::ostream& out, const Pixel& p) {
  return out << '(' << p.x << ',' << p.y << ')';
}

// Brings a hand-written or pieced-together list into the form lit() returns: scanning order, each
// pixel once. Sorting has to come first because std::unique only drops neighbouring duplicates,
// such as a corner pixel contributed by two sides of a box.
std::vector<Pixel> sorted(std::vector<Pixel> pixels) {
  std::sort(pixels.begin(), pixels.end());
  pixels.erase(std::unique(pixels.begin(), pixels.end()), pixels.end());
  return pixels;
}

// Both ends are included, so rectangle(5, 0, 5, 3) is four pixels, and a right or bottom smaller
// than its counterpart gives an empty list. The outer loop runs over y, which leaves the result in
// scanning order without a call to sorted().
std::vector<Pixel> rectangle(int left, int top, int right, int bottom) {
  std::vector<Pixel> out;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) out.push_back({x, y});
  }
  return out;
}

// The offsets of a shape from (cx, cy).
std::vector<Pixel> offsets(const std::vector<Pixel>& pixels, int cx, int cy) {
  std::vector<Pixel> out;
  out.reserve(pixels.size());
  for (const Pixel& p : pixels) out.push_back({p.x - cx, p.y - cy});
  return sorted(out);
}

class DrawingTest : public ConsoleTest {
 protected:
  // GoogleTest builds a new fixture for each test, so every test starts in graphics mode even
  // after another one has switched to text.
  DrawingTest() { session.select_mode(DisplayMode::graphics_640x480); }

  // Every pixel that is not colour 0, in scanning order.
  std::vector<Pixel> lit() const {
    std::vector<Pixel> out;
    // Eight pixels at a time: drawings are sparse, and the tests scan the surface many times.
    const std::uint8_t* pixels = screen.surface().pixels.data();
    // 640 times 480 is 307200, a multiple of 8, so the last group of eight ends exactly at the end
    // of the buffer. With a size that 8 does not divide, both the copy and the inner loop would
    // run past it.
    constexpr int count = surface_width * surface_height;
    for (int i = 0; i < count; i += 8) {
      std::uint64_t eight;
      // Copying the bytes avoids the alignment and aliasing problems of reading them through a
      // cast pointer. Only a comparison with zero follows, so byte order does not matter.
      std::memcpy(&eight, pixels + i, sizeof eight);
      if (eight == 0) continue;
      for (int j = i; j < i + 8; ++j) {
        // With a width of 640, index 641 becomes (1, 1). The index only rises, so the list comes
        // out sorted and free of duplicates, which is what the binary searches in the tests need.
        if (pixels[j] != 0) out.push_back({j % surface_width, j / surface_width});
      }
    }
    return out;
  }

  // Clears first, so each call returns one circle alone and calls can be compared with each other.
  // The colour must not be 0, or lit() would not see the circle.
  std::vector<Pixel> circle(float cx, float cy, float radius) {
    session.clear_screen();
    draw_circle(session, cx, cy, radius, 1);
    return lit();
  }
};

// Lines given by their endpoints and the pixels they light.
struct LineCase {
  // Also becomes the last part of the test's name, so it must be unique within the suite and hold
  // only letters, digits and underscores.
  const char* name;
  float x1, y1, x2, y2;
  std::vector<Pixel> pixels;
};

std::ostream& operator<<(std::ostream& out, const LineCase& c) {
  return out << c.name;
}

class LineExamples : public DrawingTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(LineExamples, LightExactlyThesePixels) {
  const LineCase& c = GetParam();
  draw_line(session, c.x1, c.y1, c.x2, c.y2, 14);
  // Exact equality also catches pixels that should have stayed dark. The expected list is sorted
  // here, so a case may list its pixels in path order.
  EXPECT_EQ(lit(), sorted(c.pixels));
}

std::vector<Pixel> row_run(int y, int from_x, int to_x) {
  return rectangle(from_x, y, to_x, y);
}

// In "shallow" the true line is y = 0.4x, so x = 2 gives 0.8 and lights row 1. In "rounded" the
// ends become (2, 4) and (5, 4), a flat run. "clip_half_up" crosses x = 0 at y 1.5, which becomes
// 2, and the line then runs flat to (1, 2). On "misses_the_corner" x + y is -5 throughout, so no
// point of it can have both coordinates at 0 or above.
INSTANTIATE_TEST_SUITE_P(
    Drawing, LineExamples,
    ::testing::Values(
        LineCase{"shallow", 0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
        LineCase{"steep",
                 62,
                 95,
                 68,
                 110,
                 {{62, 95},
                  {62, 96},
                  {63, 97},
                  {63, 98},
                  {64, 99},
                  {64, 100},
                  {64, 101},
                  {65, 102},
                  {65, 103},
                  {66, 104},
                  {66, 105},
                  {66, 106},
                  {67, 107},
                  {67, 108},
                  {68, 109},
                  {68, 110}}},
        // A tie takes the diagonal step, and the endpoint order does not matter.
        LineCase{"tie_forward", 0, 0, 2, 1, {{0, 0}, {1, 1}, {2, 1}}},
        LineCase{"tie_backward", 2, 1, 0, 0, {{0, 0}, {1, 1}, {2, 1}}},
        LineCase{"tie_rising", 0, 1, 2, 0, {{0, 1}, {1, 0}, {2, 0}}},
        LineCase{"one_pixel", 7, 9, 7, 9, {{7, 9}}},
        // Coordinates are rounded to the nearest pixel, halves to the even one.
        LineCase{"rounded", 2.5f, 3.5f, 5.4f, 3.6f, row_run(4, 2, 5)},
        // Clipping at the edges.
        LineCase{"clipped_left", -10, 5, 10, 5, row_run(5, 0, 10)},
        LineCase{"clipped_both_sides", -100, 479, 1000, 479, row_run(479, 0, 639)},
        LineCase{"vertical_clipped", 5, -10, 5, 3, rectangle(5, 0, 5, 3)},
        LineCase{"vertical_through", 639, -1000, 639, 2000, rectangle(639, 0, 639, 479)},
        LineCase{"diagonal_corner",
                 630,
                 470,
                 650,
                 490,
                 {{630, 470},
                  {631, 471},
                  {632, 472},
                  {633, 473},
                  {634, 474},
                  {635, 475},
                  {636, 476},
                  {637, 477},
                  {638, 478},
                  {639, 479}}},
        // The moved endpoint is rounded again, halves to even: y 0.5 becomes 0, y 1.5 becomes 2.
        LineCase{"clip_half_down", -1, 0, 1, 1, {{0, 0}, {1, 1}}},
        LineCase{"clip_half_up", -3, 0, 1, 2, {{0, 2}, {1, 2}}},
        LineCase{"wholly_left", -20, 3, -1, 40, {}},
        LineCase{"wholly_below", 10, 480, 600, 900, {}},
        LineCase{"vertical_outside", 640, 10, 640, 20, {}},
        // Outside the surface on two different sides, but missing it.
        LineCase{"misses_the_corner", -10, 5, 5, -10, {}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(DrawingTest, ColourIsTakenModulo16AndDefaultsToTheDrawingColour) {
  // 17 modulo 16 is 1.
  draw_line(session, 0, 0, 0, 0, 17);
  EXPECT_EQ(screen.surface().at(0, 0), 1);
  session.set_colours(12);
  draw_line(session, 1, 0, 1, 0);
  fill_box(session, 2, 0, 2, 0);
  draw_circle(session, 10, 10, 1);
  EXPECT_EQ(screen.surface().at(1, 0), 12);
  EXPECT_EQ(screen.surface().at(2, 0), 12);
  // (10, 9) is the top point of the circle of radius 1; its centre is not lit.
  EXPECT_EQ(screen.surface().at(10, 9), 12);
  // A colour given for one call leaves the drawing colour alone.
  draw_box(session, 20, 20, 22, 22, 3);
  EXPECT_EQ(screen.surface().at(20, 20), 3);
  EXPECT_EQ(screen.surface().draw_colour, 12);
  // A later drawing simply overwrites.
  draw_line(session, 20, 20, 22, 20, 0);
  EXPECT_EQ(screen.surface().at(21, 20), 0);
}

TEST_F(DrawingTest, OutlineIsTheSameWhicheverCornersAreGiven) {
  // The full rectangle loses its interior, tested with strict comparisons so that the four sides
  // stay. Erasing keeps the scanning order, so the outline can be compared with lit() directly.
  const std::vector<Pixel> outline = [] {
    std::vector<Pixel> pixels = rectangle(10, 20, 30, 25);
    std::erase_if(pixels, [](Pixel p) { return p.x > 10 && p.x < 30 && p.y > 20 && p.y < 25; });
    return pixels;
  }();
  // Guards the expectation itself: 21 columns and 6 rows give 42 + 12 pixels, less the 4 corners
  // counted twice, which makes 50.
  ASSERT_EQ(outline.size(), 2u * 21 + 2 * 6 - 4);
  for (const auto& corners : std::vector<std::vector<float>>{
           {10, 20, 30, 25}, {30, 25, 10, 20}, {10, 25, 30, 20}, {30, 20, 10, 25}}) {
    session.clear_screen();
    draw_box(session, corners[0], corners[1], corners[2], corners[3], 2);
    EXPECT_EQ(lit(), outline) << corners[0] << "," << corners[1];
  }
}

TEST_F(DrawingTest, OutlineBeyondTheEdgeKeepsItsVisibleSides) {
  draw_box(session, 630, 470, 700, 500, 5);
  // The right and bottom sides lie off the surface and must vanish rather than be drawn along its
  // edge. What remains is the top and left sides, ten pixels each; they share (630, 470), which
  // sorted() reduces to one.
  std::vector<Pixel> expected = rectangle(630, 470, 639, 470);
  const std::vector<Pixel> left = rectangle(630, 470, 630, 479);
  expected.insert(expected.end(), left.begin(), left.end());
  EXPECT_EQ(lit(), sorted(expected));
}

// Filled boxes and the rectangle they fill: left, top, right, bottom, or nothing.
struct Area {
  int left, top, right, bottom;
};

struct FillCase {
  const char* name;
  float x1, y1, x2, y2;
  // Empty when the box misses the surface and nothing may be lit. The bounds of an Area are
  // inclusive, as rectangle() expects.
  std::optional<Area> filled;
};

std::ostream& operator<<(std::ostream& out, const FillCase& c) {
  return out << c.name;
}

class FillExamples : public DrawingTest, public ::testing::WithParamInterface<FillCase> {};

TEST_P(FillExamples, FillExactlyTheRectangle) {
  const FillCase& c = GetParam();
  fill_box(session, c.x1, c.y1, c.x2, c.y2, 9);
  const std::vector<Pixel> expected =
      c.filled ? rectangle(c.filled->left, c.filled->top, c.filled->right, c.filled->bottom)
               : std::vector<Pixel>{};
  EXPECT_EQ(lit(), expected);
}

// "corners_swapped" gives the lower corner first, and the fill still runs from row 110 to 174. In
// "clipped" the columns 635 to 700 are cut to 635 to 639 and the rows -5 to 2 become 0 to 2.
INSTANTIATE_TEST_SUITE_P(
    Drawing, FillExamples,
    ::testing::Values(FillCase{"corners_swapped", 518, 174, 519, 110, Area{518, 110, 519, 174}},
                      FillCase{"equal_corners", 300, 200, 300, 200, Area{300, 200, 300, 200}},
                      FillCase{"clipped", 635, -5, 700, 2, Area{635, 0, 639, 2}},
                      FillCase{"whole_surface", -1, -1, 640, 480, Area{0, 0, 639, 479}},
                      FillCase{"left_of_surface", -9, 10, -1, 20, std::nullopt},
                      FillCase{"below_surface", 10, 480, 20, 490, std::nullopt}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(DrawingTest, CircleOfRadius3IsTheSixteenPixels) {
  std::vector<Pixel> expected;
  for (int s : {-1, 1}) {
    for (int t : {-1, 1}) {
      // The sign loops push 20 points, but the four on the axes depend on a single sign and so
      // appear twice. sorted() leaves the 16 distinct ones.
      expected.push_back({0, 3 * s});
      expected.push_back({3 * s, 0});
      expected.push_back({1 * s, 3 * t});
      expected.push_back({2 * s, 2 * t});
      expected.push_back({3 * s, 1 * t});
    }
  }
  EXPECT_EQ(offsets(circle(100, 200, 3), 100, 200), sorted(expected));
  EXPECT_EQ(offsets(circle(100, 200, 1), 100, 200), sorted({{-1, 0}, {0, -1}, {0, 1}, {1, 0}}));
}

TEST_F(DrawingTest, RadiusIsRoundedHalfToEvenAndZeroDrawsAsOne) {
  const std::vector<Pixel> one = circle(50, 50, 1);
  const std::vector<Pixel> two = circle(50, 50, 2);
  const std::vector<Pixel> four = circle(50, 50, 4);
  // The neighbouring radii must draw different circles, or the equalities below could not tell
  // rounding 2.5 to 2 and 3.5 to 4 from rounding either of them to 3.
  ASSERT_NE(two, circle(50, 50, 3));
  ASSERT_NE(four, circle(50, 50, 3));
  EXPECT_EQ(circle(50, 50, 0), one);
  EXPECT_EQ(circle(50, 50, 0.4f), one);
  EXPECT_EQ(circle(50, 50, 2.5f), two);
  EXPECT_EQ(circle(50, 50, 3.5f), four);
  EXPECT_EQ(circle(50, 50, -2), std::vector<Pixel>{});
}

TEST_F(DrawingTest, CircleAtTheEdgeKeepsItsPointsOnTheSurface) {
  // Of the 16 pixels of this circle, only the 5 with neither coordinate negative are on the
  // surface. Nothing is moved or piled up along the edge.
  EXPECT_EQ(circle(0, 0, 3), sorted({{0, 3}, {1, 3}, {2, 2}, {3, 0}, {3, 1}}));
  EXPECT_EQ(circle(639, 479, 1), sorted({{638, 479}, {639, 478}}));
  EXPECT_EQ(circle(-5000, 240, 30), std::vector<Pixel>{});
}

TEST_F(DrawingTest, CircleTooLargeFor32BitArithmeticDrawsNothing) {
  // 100·r² fits 32 bits up to r = 4634. Such a circle reaches the surface only at its left end.
  const std::vector<Pixel> largest = circle(4644, 240, 4634);
  EXPECT_TRUE(std::binary_search(largest.begin(), largest.end(), Pixel{10, 240}));
  // The left end is again at 4645 - 4635 = 10, well inside the surface. An empty result therefore
  // comes from the size of the radius and not from the circle's position.
  EXPECT_EQ(circle(4645, 240, 4635), std::vector<Pixel>{});
  EXPECT_EQ(circle(320, 240, 1e9f), std::vector<Pixel>{});
}

TEST_F(DrawingTest, CircleOctantsMirrorEachOtherAndLieOnTheCircle) {
  for (int r = 1; r <= 120; ++r) {
    // Around (320, 240) even radius 120 stays clear of every edge, so clipping cannot remove a
    // mirror point.
    const std::vector<Pixel> ring = offsets(circle(320, 240, static_cast<float>(r)), 320, 240);
    for (const Pixel& p : ring) {
      // Swapping the coordinates and negating x together generate all eight reflections and
      // rotations of an octant. Checking these two for each pixel therefore covers the whole
      // symmetry.
      ASSERT_TRUE(std::binary_search(ring.begin(), ring.end(), Pixel{p.y, p.x}))
          << "radius " << r << ": " << p << " without its mirror";
      ASSERT_TRUE(std::binary_search(ring.begin(), ring.end(), Pixel{-p.x, p.y}))
          << "radius " << r << ": " << p << " without its mirror";
      ASSERT_LE(std::abs(std::hypot(p.x, p.y) - r), 0.5) << "radius " << r << ": " << p;
    }
  }
}

// Line invariants over a grid of endpoints on, at and beyond the edges of the surface.
TEST_F(DrawingTest, LinesOverAGridOfEndpoints) {
  // Each axis has values far before, just before, on the first, inside, on the last, just beyond
  // and far beyond. That makes 49 points.
  const std::vector<int> xs = {-700, -1, 0, 213, 639, 640, 1300};
  const std::vector<int> ys = {-400, -1, 0, 157, 479, 480, 900};
  std::vector<Pixel> points;
  for (int x : xs) {
    for (int y : ys) points.push_back({x, y});
  }
  auto on_surface = [](Pixel p) { return p.x >= 0 && p.x < 640 && p.y >= 0 && p.y < 480; };
  for (std::size_t i = 0; i < points.size(); ++i) {
    // Starting at i takes each pair once, a point with itself included: 49 * 50 / 2 = 1225 pairs.
    // Both directions of a pair are drawn inside the loop.
    for (std::size_t j = i; j < points.size(); ++j) {
      const Pixel a = points[i];
      const Pixel b = points[j];
      session.clear_screen();
      draw_line(session, static_cast<float>(a.x), static_cast<float>(a.y), static_cast<float>(b.x),
                static_cast<float>(b.y), 1);
      // This has to be a copy, since the surface is cleared and drawn on again before the
      // comparison.
      const auto forward = screen.surface().pixels;
      session.clear_screen();
      draw_line(session, static_cast<float>(b.x), static_cast<float>(b.y), static_cast<float>(a.x),
                static_cast<float>(a.y), 1);
      ASSERT_EQ(screen.surface().pixels, forward) << a << "-" << b << " depends on the order";
      const std::vector<Pixel> pixels = lit();
      const int dx = std::abs(b.x - a.x);
      const int dy = std::abs(b.y - a.y);
      const bool x_major = dx >= dy;
      if (on_surface(a) && on_surface(b)) {
        // An unclipped line lights one pixel per step of its longer axis: from (0, 0) to (213,
        // 157) that is 214. Clipping can only shorten this, so the other branch checks just the
        // upper limit.
        ASSERT_EQ(pixels.size(), static_cast<std::size_t>(std::max(dx, dy) + 1)) << a << "-" << b;
        ASSERT_TRUE(std::binary_search(pixels.begin(), pixels.end(), a)) << a << "-" << b;
        ASSERT_TRUE(std::binary_search(pixels.begin(), pixels.end(), b)) << a << "-" << b;
      } else {
        ASSERT_LE(pixels.size(), static_cast<std::size_t>(std::max(dx, dy) + 1)) << a << "-" << b;
      }
      if (pixels.empty()) continue;
      // One pixel for each step along the major axis, each next to the one before (a path of
      // 8-neighbours), and none more than a pixel away from the true line.
      std::vector<Pixel> along = pixels;
      // Scanning order is not path order: on a flat line that rises to the right, the rightmost
      // pixels come first. The checks on neighbouring pixels need the list ordered along the major
      // axis.
      std::sort(along.begin(), along.end(),
                [x_major](Pixel p, Pixel q) { return x_major ? p.x < q.x : p.y < q.y; });
      for (std::size_t k = 0; k < along.size(); ++k) {
        const Pixel p = along[k];
        if (k > 0) {
          const Pixel q = along[k - 1];
          const int major_step = x_major ? p.x - q.x : p.y - q.y;
          const int minor_step = x_major ? p.y - q.y : p.x - q.x;
          ASSERT_EQ(major_step, 1) << a << "-" << b << " at " << p;
          ASSERT_LE(std::abs(minor_step), 1) << a << "-" << b << " at " << p;
        }
        // A line of a single point has no slope; the division below would give 0/0, and a
        // comparison with NaN fails. For other pairs the major distance is at least 1, so the
        // divisor is not zero.
        if (a.x == b.x && a.y == b.y) continue;
        const double major = x_major ? p.x - a.x : p.y - a.y;
        const double minor = x_major ? p.y - a.y : p.x - a.x;
        const double slope =
            x_major ? double(b.y - a.y) / (b.x - a.x) : double(b.x - a.x) / (b.y - a.y);
        // The distance is measured along the minor axis. A whole pixel is allowed because a
        // clipped end is rounded before the line is stepped from there, which adds to the rounding
        // of the steps.
        ASSERT_LE(std::abs(minor - slope * major), 1.0) << a << "-" << b << " at " << p;
      }
    }
  }
}

TEST_F(DrawingTest, PendingFailureSendsThePointFarOutsideAndIsDropped) {
  session.failures().record(failure_overflow);
  // Without the pending failure this would light (100, 100) to (300, 300). Instead the first point
  // lands far up and to the left on the same diagonal, so the visible part runs from (0, 0) to
  // (100, 100), and the failure code is back at 0.
  draw_line(session, 300, 300, 100, 100, 4);  // the first point is converted first
  EXPECT_EQ(session.failures().code(), 0);
  std::vector<Pixel> diagonal;
  for (int i = 0; i <= 100; ++i) diagonal.push_back({i, i});
  EXPECT_EQ(lit(), diagonal);

  session.clear_screen();
  session.failures().record(failure_division_by_zero);
  draw_box(session, 1, 1, 50, 40, 4);
  EXPECT_EQ(session.failures().code(), 0);
  // The first corner is the one sent away, so the top and left sides are off the surface. The
  // bottom side in row 40 and the right side in column 50 remain, each reaching the surface's
  // edge.
  std::vector<Pixel> corner = rectangle(0, 40, 50, 40);
  const std::vector<Pixel> right = rectangle(50, 0, 50, 40);
  corner.insert(corner.end(), right.begin(), right.end());
  EXPECT_EQ(lit(), sorted(corner));
}

TEST_F(DrawingTest, CoordinateBeyond16BitsIsHeldAtTheRangeWithoutAFailure) {
  // The line is horizontal, so it lights the same pixels wherever beyond the right edge the large
  // x is held.
  draw_line(session, 1e6f, 5, 10, 5, 4);
  EXPECT_EQ(session.failures().code(), 0);
  EXPECT_EQ(lit(), rectangle(10, 5, 639, 5));
}

TEST_F(DrawingTest, DrawingInTextModeIsFailure5) {
  const std::vector<std::function<void()>> operations = {
      [&] { draw_line(session, 0, 0, 10, 10); }, [&] { draw_box(session, 0, 0, 10, 10); },
      [&] { fill_box(session, 0, 0, 10, 10); }, [&] { draw_circle(session, 10, 10, 3); }};
  for (const auto& operation : operations) {
    // Each round ends in a failure report, so the mode is selected and the screen cleared again
    // before the next operation; otherwise an earlier report could satisfy the check of row 2.
    session.select_mode(DisplayMode::text_80x25);
    session.clear_screen();
    const auto before = screen.surface().pixels;
    EXPECT_EQ(run_until_end(operation), EndReason::failure_report);
    EXPECT_EQ(row_trimmed(screen, 2), "Error 5 at pgm-ctr: 3");
    EXPECT_EQ(screen.surface().pixels, before);
  }
}

TEST_F(DrawingTest, BackgroundColourRecoloursEveryPixelOfColourZero) {
  draw_line(session, 0, 10, 639, 10, 4);
  session.set_cursor(5, 1);
  session.write_text("A");
  // The background is changed after the line and the letter are drawn. Pixels keep their number 0
  // and only the colour it maps to changes, which is why areas drawn earlier turn blue while the
  // line in colour 4 stays red.
  session.set_colours(15, 1);
  const Rgb blue{0x00, 0x00, 0xAA};
  EXPECT_EQ(screen.surface().rgb(300, 300), blue);
  EXPECT_EQ(screen.surface().rgb(0, 64), blue);  // the top-left pixel of the cell "A"
  EXPECT_EQ(screen.surface().rgb(300, 10), (Rgb{0xAA, 0x00, 0x00}));
  // Drawing in colour 0 draws in the background, whatever it shows.
  fill_box(session, 0, 0, 3, 3, 0);
  EXPECT_EQ(screen.surface().rgb(1, 1), blue);
}

TEST_F(DrawingTest, TextCellsEraseTheDrawingsUnderThem) {
  draw_circle(session, 20, 24, 10, 14);  // x 10-30, y 14-34: cells of rows 1-3, columns 2-4
  fill_box(session, 0, 40, 639, 47, 2);  // through row 3
  session.set_cursor(3, 3);
  session.write_text("  ");  // columns 3-4 of row 3: x 16-31, y 32-47
  for (const Pixel& p : lit()) {
    EXPECT_FALSE(p.x >= 16 && p.x <= 31 && p.y >= 32 && p.y <= 47) << p;
  }
  // Columns 15 and 32 are the direct neighbours of the two erased cells, so the box must survive
  // right up to them. The two circle points checked below lie in text rows 2 and 1, above the
  // cells.
  EXPECT_EQ(screen.surface().at(15, 40), 2);
  EXPECT_EQ(screen.surface().at(32, 40), 2);
  EXPECT_EQ(screen.surface().at(10, 24), 14);
  EXPECT_EQ(screen.surface().at(20, 14), 14);
}

TEST_F(DrawingTest, ScrollingMovesDrawingsUpOneTextRow) {
  draw_circle(session, 320, 240, 30, 6);
  draw_line(session, 0, 470, 639, 470, 7);  // in row 30, which scrolls into row 29
  draw_line(session, 0, 5, 639, 5, 8);      // in row 1, which is lost
  const std::vector<Pixel> before = lit();
  // Text rows are 16 pixels high, so row 30 is the last of the 480 lines, and ending a line there
  // scrolls. The drawn line at y 470 moves to 454, and the one at y 5 leaves the surface.
  session.set_cursor(30, 1);
  session.end_line();
  std::vector<Pixel> expected;
  for (const Pixel& p : before) {
    if (p.y >= 16) expected.push_back({p.x, p.y - 16});
  }
  EXPECT_EQ(lit(), sorted(expected));
  EXPECT_EQ(screen.surface().at(100, 454), 7);
}

// A small scene with every operation, text over drawings, and clipping at every edge.
TEST_F(DrawingTest, SceneMatchesItsGoldenPicture) {
  session.set_colours(15, 0);
  // The order of the calls is part of the picture, since later drawings cover earlier ones. Here
  // the fill has to come before its outline, or it would paint over it.
  fill_box(session, 40, 40, 300, 200, 1);
  draw_box(session, 40, 40, 300, 200, 15);
  draw_box(session, 600, 440, 700, 520, 14);  // beyond the right and bottom edges
  fill_box(session, -20, 300, 30, 330, 4);    // beyond the left edge
  fill_box(session, 518, 174, 519, 110, 10);
  for (int i = 0; i <= 8; ++i) {
    const float x = 330.0f + 30.0f * static_cast<float>(i);
    draw_line(session, 320, 460, x, 240, i + 2);
  }
  draw_line(session, -50, 100, 700, 20, 12);   // through both side edges
  draw_line(session, 200, -30, 260, 520, 11);  // through the top and bottom
  draw_line(session, 1000, 0, 1000, 479, 9);   // wholly outside: nothing
  // Radii 3, 15, 27, 39, 51 and 63 get the colours 9 to 14, because r / 12 is an integer division
  // giving 0 to 5.
  for (int r = 3; r <= 63; r += 12)
    draw_circle(session, 170, 120, static_cast<float>(r), 9 + r / 12);
  draw_circle(session, 635, 5, 20, 13);  // beyond the top right corner
  draw_circle(session, 420, 380, 3);
  draw_circle(session, 440, 380, 1, 14);
  session.set_colours(14);
  session.set_cursor(4, 10);
  session.write_text("Gewinn in dBd \xDB\xDC\xDF\xDD \xCD\xCD\xCD");
  session.set_cursor(12, 2);
  session.write_text("\x84\x94\x81\xE1");
  session.set_colours(15);
  // Column 10 begins at x = 9 * 8 = 72, so this line cuts through the first cell of the text in
  // row 4. Drawn before the text, it would have been erased there.
  draw_line(session, 72, 0, 72, 479);  // over the text just written
  expect_matches_golden(screen.surface(), "drawing_scene");
}

}  // namespace
}  // namespace tavo::testing
