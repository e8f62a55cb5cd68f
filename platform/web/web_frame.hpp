// The frame that the browser's canvas receives: the rendered console as RGBA bytes, the layout of
// the canvas's ImageData. Pure, tested natively.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/pixels/screen_pixels.hpp"

namespace tavo {

// Four bytes a pixel (red, green, blue, alpha 255), row by row from the top left.
void rgba_bytes(const ScreenImage& image, std::vector<std::uint8_t>& out);

}  // namespace tavo
