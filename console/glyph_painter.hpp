// Painting a character cell: the 8×16 glyph of a code page 437 character as colour numbers, the
// glyph's pixels in the foreground colour and the rest in the background colour. The graphics
// mode paints its text this way, and every front end that draws the text mode as pixels.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tavo {

// Paints the cell whose top-left pixel is `top_left`; `stride` is the distance from one pixel
// row to the next.
void paint_glyph(std::uint8_t character, std::uint8_t foreground, std::uint8_t background,
                 std::uint8_t* top_left, std::size_t stride);

// Paints `count` cells side by side from `top_left`, the glyphs of `characters`, all in the same
// colours.
void paint_glyphs(const char* characters, std::size_t count, std::uint8_t foreground,
                  std::uint8_t background, std::uint8_t* top_left, std::size_t stride);

// paint_glyphs with background 0 onto cells whose pixels are all colour 0 already: only the pixel
// rows that hold some of a glyph's pixels are stored, nothing for a blank glyph. Gives whether
// the cells are still all colour 0 afterwards (every glyph blank, or the foreground 0).
bool paint_glyphs_on_blank(const char* characters, std::size_t count, std::uint8_t foreground,
                           std::uint8_t* top_left, std::size_t stride);

// Whether the cell at `top_left` holds exactly what paint_glyph paints (colour numbers compared
// in their low four bits).
bool shows_glyph(std::uint8_t character, std::uint8_t foreground, std::uint8_t background,
                 const std::uint8_t* top_left, std::size_t stride);

}  // namespace tavo
