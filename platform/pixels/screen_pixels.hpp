// What a window shows of the console: the model turned into a frame of colour numbers (0–15) and
// the 16 RGB colours they are shown in, and the integer scaling of that frame into a window of
// 32-bit RGB pixels. Pure functions, no SDL: the window front end and the tests use the same
// rendering.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "console/changed_rows.hpp"
#include "console/text_screen.hpp"
#include "platform/pixels/scale_rule.hpp"

namespace tavo {

// One pixel as 0x00RRGGBB.
using Pixel = std::uint32_t;

constexpr Pixel pixel_of(Rgb rgb) {
  return static_cast<Pixel>(rgb.red) << 16 | static_cast<Pixel>(rgb.green) << 8 | rgb.blue;
}

constexpr std::array<Pixel, 16> pixels_of(const PaletteRgb& colours) {
  std::array<Pixel, 16> pixels{};
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = pixel_of(colours[i]);
  return pixels;
}

// The text mode is drawn with the 8×16 glyphs: 80×25 cells give 640×400 pixels.
inline constexpr int text_image_height = text_rows * cell_height;

// A frame of one byte per pixel: a colour number 0–15, shown as colours[number]. A quarter of the
// memory of 32-bit pixels, and a change of the colours (a new palette entry) is one table.
struct ScreenImage {
  int width = 0;
  int height = 0;
  std::array<Pixel, 16> colours{};   // the RGB of each colour number
  std::vector<std::uint8_t> pixels;  // colour numbers, row by row from the top left

  std::uint8_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
  Pixel rgb(int x, int y) const { return colours[at(x, y) & 15U]; }
};

// Renders the model: in the graphics mode the 640×480 pixels with the palette as the colours;
// in the text mode the 80×25 cells as 640×400 pixels with the 16 text colours, glyphs in the
// foreground colour on the background colour, and the text cursor (while it is shown) as the
// bottom two pixel rows of its cell in that cell's foreground colour. A blinking cell shows its
// glyph only while `blink_on`.
void render_screen(const TextScreen& screen, bool blink_on, ScreenImage& image);
ScreenImage render_screen(const TextScreen& screen, bool blink_on = true);

// The frame a front end shows, kept from one present to the next, with what it was rendered
// from. An update renders again only what can have changed: in the text mode the text rows
// whose cells, cursor or blink phase differ, each into a band of its own that is compared with
// the rows shown; in the graphics mode every pixel row, compared as it is copied. The image is
// always what render_screen gives for the same screen and phase, and no second frame is made.
class ShownFrame {
 public:
  // Renders the screen into the frame and returns the rows whose pixels now differ from those
  // before, as changed_rows of the frame before and after would: all rows after a change of the
  // mode or of the colours.
  RowRange update(const TextScreen& screen, bool blink_on);
  const ScreenImage& image() const { return image_; }
  // The rows that the last update changed, as runs from the top down: runs fewer than
  // `run_join_gap` rows apart are one run, with the unchanged rows between them.
  const std::vector<RowRange>& changed_runs() const { return runs_; }
  static constexpr int run_join_gap = 16;

 private:
  ScreenImage image_;
  std::vector<Cell> cells_;  // the text mode's cells rendered (empty: the frame is not text)
  int cursor_row_ = 0;       // where the text cursor was drawn (row 0: nowhere)
  int cursor_column_ = 0;
  bool blink_on_ = true;
  std::vector<std::uint8_t> band_;  // one text row rendered, to compare with the frame
  std::vector<RowRange> runs_;
};

// The image as 32-bit RGB pixels, row by row from the top left.
std::vector<Pixel> rgb_pixels(const ScreenImage& image);

// Whether the text mode shows any blinking cell, so that the blink needs a timer.
bool has_blinking_cells(const TextScreen& screen);

// Blinking characters are shown and hidden in turn, each phase this long: about twice a second,
// as on the PC.
inline constexpr int blink_phase_ms = 267;

// Whether any pixel of the image is not black.
bool shows_anything(const ScreenImage& image);

// Where an image of the console goes in a window, and at what size: the frame's scale by the one
// scale rule (scale_rule.hpp), centred. `scale` is the whole-number scale, or for sharp scaling
// the enlargement before the reduction to `width` × `height`.
struct Placement {
  int scale;
  int left;
  int top;
  int width;  // the image as shown
  int height;
  ScaleKind kind = ScaleKind::whole;
  int image_width = 0;  // the image placed
  int image_height = 0;
  bool operator==(const Placement&) const = default;
};

// The placement of an image in a window of the given size in device pixels.
Placement place_image(int window_width, int window_height, int image_width, int image_height);
// The same with the frame's scale chosen beforehand.
Placement place_image(const FrameScale& frame, int window_width, int window_height, int image_width,
                      int image_height);

// A block of 32-bit pixels owned by someone else (a window surface, a test buffer).
struct PixelTarget {
  Pixel* pixels;
  int width;
  int height;
  int pitch;  // pixels from the start of one row to the next
};

// Draws the image into the target at the placement, and everything around it black: at a whole
// scale every source pixel a scale×scale square (nearest neighbour) in the RGB of its colour
// number; scaled sharp, as the image enlarged by `scale` with nearest neighbour and reduced to
// the placement's size with linear filtering. `alpha` is or-ed into every pixel, for targets
// that carry an alpha channel.
void scale_into(const ScreenImage& image, Placement placement, PixelTarget target, Pixel alpha = 0);

// The rows in which two images differ, from the first to the last that differs; all rows when
// the sizes or the colours differ. Only they need to reach the window again.
RowRange changed_rows(const ScreenImage& before, const ScreenImage& after);

// The rows of the target that image rows reach at the placement (with the rows blended from
// them), clipped to the target.
RowRange target_rows(Placement placement, RowRange rows, int target_height);

// As scale_into, but only the target rows of the given image rows are written (with the black
// left and right of the image).
void scale_rows(const ScreenImage& image, Placement placement, PixelTarget target, RowRange rows,
                Pixel alpha = 0);
// The same for several runs of image rows, from the top down.
void scale_rows(const ScreenImage& image, Placement placement, PixelTarget target,
                std::span<const RowRange> runs, Pixel alpha = 0);

}  // namespace tavo
