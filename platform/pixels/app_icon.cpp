#include "platform/pixels/app_icon.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "console/colours.hpp"
#include "console/text_screen.hpp"
#include "screens/sketch/construction_sketch.hpp"

namespace tavo {
namespace {

using sketch::Shape;

// The part of the screen that the icon shows: the side view with a little room around it.
constexpr int view_left = 56;
constexpr int view_top = 50;
constexpr int view_width = 430;
constexpr int view_height = 228;

class IconCanvas {
 public:
  explicit IconCanvas(int size)
      : size_(size),
        margin_(std::max(1, size / 16)),
        pixels_(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0) {}

  // Screen coordinates to icon pixels: the left edge of the screen pixel's square.
  int x_of(int x) const { return margin_ + scaled(x - view_left, view_width); }
  int y_of(int y) const { return margin_ + scaled(y - view_top, view_height); }

  void set(int x, int y, int colour) {
    if (x < 0 || y < 0 || x >= size_ || y >= size_) return;
    pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(size_) +
            static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(colour);
  }

  // A box of the screen, at least `weight` icon pixels wide and high: in the large icons the
  // bars are drawn bolder than to scale, so that they still read as bars.
  void fill(const Shape& box) {
    const int left = x_of(box.x1);
    const int top = y_of(box.y1);
    const int right = std::max(left + weight() - 1, x_of(box.x2 + 1) - 1);
    const int bottom = std::max(top + weight() - 1, y_of(box.y2 + 1) - 1);
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) set(x, y, box.colour);
    }
  }

  // A one-pixel line of the screen as a one-pixel line of the icon.
  void line(const Shape& shape) {
    const int colour = shape.colour;
    int x = x_of(shape.x1);
    int y = y_of(shape.y1);
    const int end_x = x_of(shape.x2);
    const int end_y = y_of(shape.y2);
    const int dx = std::abs(end_x - x);
    const int dy = -std::abs(end_y - y);
    const int step_x = x < end_x ? 1 : -1;
    const int step_y = y < end_y ? 1 : -1;
    int error = dx + dy;
    for (;;) {
      set(x, y, colour);
      if (x == end_x && y == end_y) break;
      if (2 * error >= dy) {
        error += dy;
        x += step_x;
      }
      if (2 * error <= dx) {
        error += dx;
        y += step_y;
      }
    }
  }

  std::vector<std::uint8_t> take() { return std::move(pixels_); }
  int weight() const { return std::max(1, size_ / 48); }

 private:
  int scaled(int offset, int extent) const {
    return static_cast<int>(std::lround(static_cast<double>(offset) * (size_ - 2 * margin_) /
                                        static_cast<double>(extent)));
  }

  int size_;
  int margin_;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace

std::vector<std::uint8_t> draw_app_icon(int size) {
  IconCanvas icon(size);
  // In the order of the sketch: the tip lines first, the boom, the elements, the white line.
  // At 16 pixels the tip lines would run into the bars, and below 64 pixels the boom is too
  // low for the white line along its middle.
  if (size > 16) {
    for (const Shape& tip_line : sketch::tip_lines) icon.line(tip_line);
  }
  icon.line(sketch::boom_top_edge);
  icon.fill(sketch::boom_bar);
  for (const Shape& bar : sketch::element_bars) icon.fill(bar);
  if (size >= 64) icon.line(sketch::boom_middle);
  return icon.take();
}

std::vector<std::uint32_t> app_icon_argb(int size) {
  const std::vector<std::uint8_t> colour_numbers = draw_app_icon(size);
  std::vector<std::uint32_t> pixels;
  pixels.reserve(colour_numbers.size());
  for (const std::uint8_t colour : colour_numbers) {
    const Rgb rgb = text_colour_rgb(colour);
    pixels.push_back(0xFF000000U | static_cast<std::uint32_t>(rgb.red) << 16 |
                     static_cast<std::uint32_t>(rgb.green) << 8 | rgb.blue);
  }
  return pixels;
}

}  // namespace tavo
