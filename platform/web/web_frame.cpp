#include "platform/web/web_frame.hpp"

#include <array>
#include <cstring>

namespace tavo {

void rgba_bytes(const ScreenImage& image, std::vector<std::uint8_t>& out) {
  // The bytes of each colour number once, copied four at a time.
  std::array<std::array<std::uint8_t, 4>, 16> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const Pixel rgb = image.colours[i];
    colours[i] = {static_cast<std::uint8_t>(rgb >> 16), static_cast<std::uint8_t>(rgb >> 8),
                  static_cast<std::uint8_t>(rgb), 0xFF};
  }
  out.resize(image.pixels.size() * 4);
  std::uint8_t* target = out.data();
  for (const std::uint8_t number : image.pixels) {
    std::memcpy(target, colours[number & 15U].data(), 4);
    target += 4;
  }
}

}  // namespace tavo
