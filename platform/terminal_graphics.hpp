// The 640×480 graphics mode on a terminal: as a picture in one of the terminal's image protocols
// (sixel of our own, kitty through libchafa), or as character cells of block symbols, with the
// text of the screen as real characters.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/text_screen.hpp"
#include "platform/terminal_output.hpp"

namespace tavo {

enum class ImageProtocol { sixel, kitty };

// The terminal's size in cells and, where it says so, in pixels.
struct TerminalSize {
  int columns = 0;
  int rows = 0;
  int pixel_width = 0;
  int pixel_height = 0;
};

// How the picture is laid on the terminal in an image protocol: its size in pixels and the
// cells it covers from the top left.
struct PictureLayout {
  int width = 0;
  int height = 0;
  int cell_width = 0;
  int cell_height = 0;
  int columns = 0;
  int rows = 0;
};

// The layout of the picture scaled to the terminal: a whole-number scale where it fits at full
// size, else shrunk; the bottom row stays free so that the terminal never scrolls. Nothing
// (all zero) when the terminal does not say its pixel size or is too small for a legible picture.
PictureLayout picture_layout(const TerminalSize& size);

// The picture's colour numbers at another size, with the RGB of each number.
struct IndexedPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // row by row, colour numbers 0-15
  std::array<Rgb, 16> colours{};
};

// The surface scaled to width × height: by a whole number, each pixel repeated; shrunk, each
// pixel the colour drawn most in its area (colour 0 only where nothing else is).
IndexedPicture scaled_picture(const GraphicsSurface& surface, int width, int height);

// The picture as sixel graphics: one colour register for each colour number used, every pixel
// painted.
std::string encode_sixel(const IndexedPicture& picture);

// The picture of the graphics mode, drawn at the top left in the given protocol.
std::string encode_picture(const TextScreen& screen, ImageProtocol protocol,
                           const PictureLayout& layout);

// The graphics mode as `columns`×`rows` cells of block symbols in the closest colours (RGB where
// `rgb_colours`, else the terminal's 16). At 80×30 cells every text cell whose pixels are exactly
// the character recorded in it is shown as that character.
TerminalFrame symbol_frame(const TextScreen& screen, int columns, int rows, bool rgb_colours);

// The cells that the symbol picture takes on a terminal of the given size.
struct SymbolLayout {
  int columns;
  int rows;
};
SymbolLayout symbol_layout(const TerminalSize& size);

// Whether this build draws kitty graphics and block symbols through the graphics library
// (without it the symbol picture shows the text cells and the main colour of each cell).
bool kitty_graphics_available();

}  // namespace tavo
