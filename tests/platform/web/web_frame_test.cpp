#include "platform/web/web_frame.hpp"

#include <gtest/gtest.h>

namespace tavo {
namespace {

// The canvas shows the same colours as every other rendering of the console: each pixel's
// bytes are the red, green and blue of rgb_pixels, opaque.
TEST(RgbaBytes, AreTheRgbPixelsInCanvasOrder) {
  TextScreen screen;
  screen.select_mode(DisplayMode::graphics_640x480);
  GraphicsSurface& surface = screen.drawing_surface();
  // Every colour number, and a palette entry changed from its default.
  for (int x = 0; x < surface_width; ++x) surface.at(x, 7) = static_cast<std::uint8_t>(x % 16);
  surface.palette[3] = 0x2A;
  surface.at(0, 0) = 3;

  const ScreenImage image = render_screen(screen);
  std::vector<std::uint8_t> bytes;
  rgba_bytes(image, bytes);
  const std::vector<Pixel> pixels = rgb_pixels(image);
  ASSERT_EQ(bytes.size(), pixels.size() * 4);
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const std::uint8_t expected[4] = {static_cast<std::uint8_t>(pixels[i] >> 16),
                                      static_cast<std::uint8_t>(pixels[i] >> 8),
                                      static_cast<std::uint8_t>(pixels[i]), 0xFF};
    for (std::size_t k = 0; k < 4; ++k) {
      ASSERT_EQ(bytes[i * 4 + k], expected[k]) << "pixel " << i << " byte " << k;
    }
  }
  EXPECT_EQ(bytes[0], 0x55);  // palette value 0x2A: red and blue at one third, green at two
  EXPECT_EQ(bytes[1], 0xAA);
  EXPECT_EQ(bytes[2], 0x55);
}

// A text screen gives its 640×400 frame, and a frame reused for a smaller one shrinks.
TEST(RgbaBytes, FollowTheFrameSize) {
  const TextScreen screen;
  std::vector<std::uint8_t> bytes(surface_width * surface_height * 4 + 100, 0);
  rgba_bytes(render_screen(screen), bytes);
  EXPECT_EQ(bytes.size(), static_cast<std::size_t>(surface_width * text_image_height * 4));
}

}  // namespace
}  // namespace tavo
