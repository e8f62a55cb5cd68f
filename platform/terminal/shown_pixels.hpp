// The colour numbers of the picture last shown on the terminal, kept two to a byte (a pixel of
// the surface is a colour number 0-15), and the rows and columns in which the surface now
// differs from them: what the terminal must be sent again.
#pragma once

#include <array>
#include <cstdint>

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
  static constexpr int row_bytes = surface_width / 2;
  // Pixel x in the low half of byte x / 2 where x is even, in the high half where it is odd.
  std::array<std::uint8_t, static_cast<std::size_t>(row_bytes) * surface_height> nibbles_{};
};

}  // namespace tavo
