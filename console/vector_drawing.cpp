#include "console/vector_drawing.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <utility>

#include "console/arithmetic.hpp"
#include "console/session.hpp"

namespace tavo {

namespace {

constexpr int left_edge = 0;
constexpr int right_edge = surface_width - 1;
constexpr int top_edge = 0;
constexpr int bottom_edge = surface_height - 1;

struct Point {
  int x;
  int y;
};

// Drawing needs the graphics mode; in the text mode the call is refused before anything else.
void require_graphics(Session& session) {
  if (session.screen().mode() != DisplayMode::graphics_640x480) {
    session.report_failure(failure_invalid_argument, position_drawing);
  }
}

// The surface for a drawing that lies between the pixel rows y1 and y2.
GraphicsSurface& drawing_surface(Session& session, int y1, int y2) {
  return session.screen().drawing_surface(std::min(y1, y2), std::max(y1, y2));
}

std::uint8_t colour_of(const GraphicsSurface& surface, std::optional<int> colour) {
  return colour ? static_cast<std::uint8_t>(*colour & 15) : surface.draw_colour;
}

// A coordinate as a 16-bit whole pixel, ties to even. A value beyond the 16-bit range (which the
// screens never pass) is held at the end of the range; the conversion's own failure is dropped,
// so that it can never come to light at a later number.
int to_coordinate(PendingFailure& failures, float value) {
  if (const auto rounded = to_int16(failures, value)) return *rounded;
  failures.take();
  return value > 0 ? std::numeric_limits<std::int16_t>::max()
                   : std::numeric_limits<std::int16_t>::min();
}

// A point of a drawing call. A failure still pending from earlier arithmetic is taken away here
// without a report, and the point then lies far outside the surface.
Point to_point(PendingFailure& failures, float x, float y) {
  if (failures.code() != 0) {
    failures.take();
    constexpr int far = std::numeric_limits<std::int16_t>::min();
    return {far, far};
  }
  return {to_coordinate(failures, x), to_coordinate(failures, y)};
}

// Outcodes of Cohen-Sutherland clipping.
constexpr unsigned beyond_left = 1;
constexpr unsigned beyond_right = 2;
constexpr unsigned beyond_top = 4;
constexpr unsigned beyond_bottom = 8;

unsigned outcode(double x, double y) {
  unsigned code = 0;
  if (x < left_edge) {
    code |= beyond_left;
  } else if (x > right_edge) {
    code |= beyond_right;
  }
  if (y < top_edge) {
    code |= beyond_top;
  } else if (y > bottom_edge) {
    code |= beyond_bottom;
  }
  return code;
}

bool on_surface(int x, int y) {
  return x >= left_edge && x <= right_edge && y >= top_edge && y <= bottom_edge;
}

int round_to_pixel(double value) {
  return static_cast<int>(rounded_to_whole(value));
}

// Cuts the line a-b down to the surface. Returns false when nothing of it lies on the surface.
bool clip_line(Point& a, Point& b) {
  if (a.x == b.x) {
    // A vertical line only has its y values limited.
    if (a.x < left_edge || a.x > right_edge) return false;
    if ((a.y < top_edge && b.y < top_edge) || (a.y > bottom_edge && b.y > bottom_edge)) {
      return false;
    }
    a.y = std::clamp(a.y, top_edge, bottom_edge);
    b.y = std::clamp(b.y, top_edge, bottom_edge);
    return true;
  }
  // A line that lies on the surface is kept whole, as the loop below would keep it.
  if (on_surface(a.x, a.y) && on_surface(b.x, b.y)) return true;
  double x1 = a.x, y1 = a.y, x2 = b.x, y2 = b.y;
  unsigned code1 = outcode(x1, y1);
  unsigned code2 = outcode(x2, y2);
  while ((code1 | code2) != 0) {
    if ((code1 & code2) != 0) return false;  // both beyond the same edge
    // Move the endpoint that is outside onto the first edge it crosses.
    const bool first = code1 != 0;
    const unsigned code = first ? code1 : code2;
    double x = 0;
    double y = 0;
    if ((code & beyond_left) != 0) {
      x = left_edge;
      y = y1 + (y2 - y1) * (left_edge - x1) / (x2 - x1);
    } else if ((code & beyond_right) != 0) {
      x = right_edge;
      y = y1 + (y2 - y1) * (right_edge - x1) / (x2 - x1);
    } else if ((code & beyond_top) != 0) {
      y = top_edge;
      x = x1 + (x2 - x1) * (top_edge - y1) / (y2 - y1);
    } else {
      y = bottom_edge;
      x = x1 + (x2 - x1) * (bottom_edge - y1) / (y2 - y1);
    }
    if (first) {
      x1 = x;
      y1 = y;
      code1 = outcode(x1, y1);
    } else {
      x2 = x;
      y2 = y;
      code2 = outcode(x2, y2);
    }
  }
  a = {round_to_pixel(x1), round_to_pixel(y1)};
  b = {round_to_pixel(x2), round_to_pixel(y2)};
  return true;
}

void plot_line(GraphicsSurface& surface, Point first, Point second, std::uint8_t colour) {
  if (!clip_line(first, second)) return;
  // Always drawn from the endpoint with the smaller x (the second one when both x are equal),
  // so the pixels do not depend on the order of the endpoints.
  const Point from = first.x < second.x ? first : second;
  const Point to = first.x < second.x ? second : first;
  const int dx = to.x - from.x;
  const int dy = std::abs(to.y - from.y);
  const int step_y = from.y >= to.y ? -1 : 1;
  // The straight lines of frames and grids, the pixels the steps below would set.
  if (dy == 0) {
    std::fill_n(&surface.at(from.x, from.y), dx + 1, colour);
    return;
  }
  if (dx == 0) {
    std::uint8_t* pixel = &surface.at(from.x, std::min(from.y, to.y));
    for (int i = 0; i <= dy; ++i, pixel += surface_width) *pixel = colour;
    return;
  }
  // Bresenham's steps, one pixel a step along the longer axis and one along the shorter axis
  // where the error term says so, on a pointer into the surface.
  std::uint8_t* pixel = &surface.at(from.x, from.y);
  *pixel = colour;
  const std::ptrdiff_t row_step = step_y * surface_width;
  if (dx >= dy) {
    int d = 2 * dy - dx;
    for (int i = 0; i < dx; ++i) {
      if (d >= 0) {
        pixel += row_step;
        d += 2 * dy - 2 * dx;
      } else {
        d += 2 * dy;
      }
      ++pixel;
      *pixel = colour;
    }
  } else {
    int d = 2 * dx - dy;
    for (int i = 0; i < dy; ++i) {
      if (d >= 0) {
        ++pixel;
        d += 2 * dx - 2 * dy;
      } else {
        d += 2 * dx;
      }
      pixel += row_step;
      *pixel = colour;
    }
  }
}

bool fits_32_bits(std::int64_t value) {
  return value >= std::numeric_limits<std::int32_t>::min() &&
         value <= std::numeric_limits<std::int32_t>::max();
}

}  // namespace

void draw_line(Session& session, float x1, float y1, float x2, float y2,
               std::optional<int> colour) {
  require_graphics(session);
  const Point first = to_point(session.failures(), x1, y1);
  const Point second = to_point(session.failures(), x2, y2);
  GraphicsSurface& surface = drawing_surface(session, first.y, second.y);
  plot_line(surface, first, second, colour_of(surface, colour));
}

void draw_box(Session& session, float x1, float y1, float x2, float y2, std::optional<int> colour) {
  require_graphics(session);
  const Point a = to_point(session.failures(), x1, y1);
  const Point b = to_point(session.failures(), x2, y2);
  GraphicsSurface& surface = drawing_surface(session, a.y, b.y);
  const std::uint8_t c = colour_of(surface, colour);
  plot_line(surface, {a.x, a.y}, {b.x, a.y}, c);  // top
  plot_line(surface, {b.x, a.y}, {b.x, b.y}, c);  // right side
  plot_line(surface, {a.x, b.y}, {b.x, b.y}, c);  // bottom
  plot_line(surface, {a.x, a.y}, {a.x, b.y}, c);  // left side
}

void fill_box(Session& session, float x1, float y1, float x2, float y2, std::optional<int> colour) {
  require_graphics(session);
  Point a = to_point(session.failures(), x1, y1);
  Point b = to_point(session.failures(), x2, y2);
  GraphicsSurface& surface = drawing_surface(session, a.y, b.y);
  const std::uint8_t c = colour_of(surface, colour);
  if (a.x > b.x) std::swap(a.x, b.x);
  if (a.y > b.y) std::swap(a.y, b.y);
  if (b.x < left_edge || a.x > right_edge || b.y < top_edge || a.y > bottom_edge) return;
  const int left = std::max(a.x, left_edge);
  const int right = std::min(b.x, right_edge);
  const int top = std::max(a.y, top_edge);
  const int bottom = std::min(b.y, bottom_edge);
  // Rows of the whole width lie one after the other: one fill.
  if (left == left_edge && right == right_edge) {
    std::fill(&surface.at(left, top), &surface.at(right, bottom) + 1, c);
    return;
  }
  for (int y = top; y <= bottom; ++y) {
    std::uint8_t* row = &surface.at(left, y);
    std::fill(row, row + (right - left + 1), c);
  }
}

void draw_circle(Session& session, float centre_x, float centre_y, float radius,
                 std::optional<int> colour) {
  require_graphics(session);
  const Point centre = to_point(session.failures(), centre_x, centre_y);
  // Both radii of this mode's square pixels are the rounded radius; a radius that rounds to 0 is
  // drawn as 1. A negative one (never passed by the screens) draws nothing.
  int r = to_coordinate(session.failures(), radius);
  GraphicsSurface& surface =
      drawing_surface(session, centre.y - std::max(r, 1), centre.y + std::max(r, 1));
  const std::uint8_t c = colour_of(surface, colour);
  if (r < 0) return;
  if (r == 0) r = 1;
  const std::int64_t rx = r;
  const std::int64_t ry = r;

  // The midpoint ellipse walk in integer arithmetic, with its 32-bit limits.
  const std::int64_t m = std::max(rx, ry);
  const std::int64_t k = 100 * m * m;
  if (!fits_32_bits(k)) return;
  const std::int64_t a = k / rx / rx;
  const std::int64_t b = k / ry / ry;
  if (!fits_32_bits(b * ry) || !fits_32_bits(b * ry * ry)) return;

  // Points are tested against the surface only when the circle reaches beyond it.
  const int xc = centre.x;
  const int yc = centre.y;
  const bool test_points = !on_surface(xc, yc - r) || !on_surface(xc, yc + r) ||
                           !on_surface(xc + r, yc) || !on_surface(xc - r, yc);
  auto plot = [&](int x, int y) {
    if (!test_points || on_surface(x, y)) surface.at(x, y) = c;
  };
  auto plot_four = [&](std::int64_t dx, std::int64_t dy) {
    const int ox = static_cast<int>(dx);
    const int oy = static_cast<int>(dy);
    plot(xc + ox, yc + oy);
    plot(xc + ox, yc - oy);
    plot(xc - ox, yc - oy);
    plot(xc - ox, yc + oy);
  };

  // Within the limits above S, T and E stay well inside 32 bits; 64-bit arithmetic gives the
  // same values.
  std::int64_t x = 0;
  std::int64_t y = ry;
  std::int64_t s = 0;
  std::int64_t t = 2 * b * ry;
  std::int64_t e = b * ry * ry - k;
  do {  // first region: x steps every time
    plot_four(x, y);
    const std::int64_t p = s + a;
    const std::int64_t q = t - b;
    if (2 * e + 2 * p >= q) {
      --y;
      e -= q;
      t = q - b;
    }
    ++x;
    e += p;
    s = p + a;
  } while (s < t);
  do {  // second region: y steps every time
    plot_four(x, y);
    const std::int64_t p = s + a;
    const std::int64_t q = t - b;
    if (p / 2 + e <= q) {
      ++x;
      e += p;
      s = p + a;
    }
    --y;
    e -= q;
    t = q - b;
  } while (y >= 0);
}

}  // namespace tavo
