// The colour numbers of the picture last shown on the terminal, kept two to a byte (a pixel of
// the surface is a colour number 0-15), and the rows and columns in which the surface now
// differs from them: what the terminal must be sent again. Until pixels are first kept, all of
// them count as colour 0; their memory is taken only then, after the first picture went out.
#pragma once

#include <cstdint>
#include <memory>

#include "console/changed_rows.hpp"
#include "console/text_screen.hpp"

namespace tavo {

class ShownPixels {
 public:
  // The pixel rows from the first to the last in which `surface` differs from the pixels kept;
  // empty where none does.
  RowRange changed_rows(const GraphicsSurface& surface) const;

  // The pixel columns from the first to the last in which the pixel rows `rows` of `surface`
  // differ from the pixels kept; where none does, the empty range {surface_width, 0}.
  RowRange changed_columns(const GraphicsSurface& surface, RowRange rows) const;

  // Keeps the pixel rows `rows` of `surface` as shown.
  void keep(const GraphicsSurface& surface, RowRange rows);

 private:
  // The kept pixel row `y`, two pixels a byte.
  const std::uint8_t* kept_row(int y) const;

  // Pixel x in the low half of byte x / 2 where x is even, in the high half where it is odd;
  // none before the first keep().
  std::unique_ptr<std::uint8_t[]> nibbles_;
};

}  // namespace tavo
