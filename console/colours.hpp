// The colours of the PC display: the 16 colour numbers by name, the 6-bit colour values that the
// graphics palette holds, and the 8-bit RGB in which every front end shows them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavo {

namespace colours {

inline constexpr int black = 0;
inline constexpr int blue = 1;
inline constexpr int green = 2;
inline constexpr int cyan = 3;
inline constexpr int red = 4;
inline constexpr int magenta = 5;
inline constexpr int brown = 6;
inline constexpr int light_grey = 7;
inline constexpr int dark_grey = 8;
inline constexpr int light_blue = 9;
inline constexpr int light_green = 10;
inline constexpr int light_cyan = 11;
inline constexpr int light_red = 12;
inline constexpr int light_magenta = 13;
inline constexpr int yellow = 14;
inline constexpr int white = 15;
// Text colours from 16 on blink: the colour number plus this.
inline constexpr int blinking = 16;

}  // namespace colours

// The colour values of the 16 palette entries at start (6 bits: bit 0/1/2 blue/green/red at two
// thirds, bit 3/4/5 at one third).
inline constexpr std::array<std::uint8_t, 16> default_palette = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

struct Rgb {
  std::uint8_t red, green, blue;
  bool operator==(const Rgb&) const = default;
};

// The 8-bit RGB of a 6-bit colour value: each channel 0x00, 0x55, 0xAA or 0xFF.
constexpr Rgb ega_rgb(std::uint8_t value) {
  auto channel = [value](int strong_bit, int weak_bit) {
    return static_cast<std::uint8_t>(((value >> strong_bit) & 1) * 0xAA +
                                     ((value >> weak_bit) & 1) * 0x55);
  };
  return Rgb{channel(2, 5), channel(1, 4), channel(0, 3)};
}

using PaletteRgb = std::array<Rgb, 16>;

// The RGB of each of the 16 colour numbers under a palette.
constexpr PaletteRgb palette_rgb(const std::array<std::uint8_t, 16>& palette) {
  PaletteRgb rgb{};
  for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = ega_rgb(palette[i]);
  return rgb;
}

// The text mode's 16 colours (those of the default palette).
inline constexpr PaletteRgb text_palette_rgb = palette_rgb(default_palette);

constexpr Rgb text_colour_rgb(int colour) {
  return text_palette_rgb[static_cast<std::size_t>(colour & 15)];
}

}  // namespace tavo
