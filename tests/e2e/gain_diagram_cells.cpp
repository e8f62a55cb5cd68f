// What a terminal of 80×30 cells without pictures must show of the gain diagram, taken from the
// headless model's pixels: for each of the 30 rows two lines of 80 cells, first the kind of each
// cell ('T' a text cell whose pixels are exactly its character, '#' anything else drawn: the
// terminal must show something there, '.' nothing drawn: it must stay blank), then the
// characters of the text cells (as UTF-8), blanks elsewhere.
#include <cstdio>
#include <string>

#include "console/cp437.hpp"
#include "console/glyph_painter.hpp"
#include "console/session.hpp"
#include "platform/headless/headless.hpp"
#include "screens/gain_diagram.hpp"

int main() {
  tavo::HeadlessDevice device;
  device.keep_screens(true);
  try {
    tavo::Session session(device);
    tavo::show_gain_diagram(session);
  } catch (const tavo::ScriptExhausted&) {
  }
  if (device.screens_at_waits().empty()) return 1;
  const tavo::TextScreen& screen = device.screens_at_waits().front();
  const tavo::GraphicsSurface& surface = screen.surface();
  for (int row = 1; row <= tavo::graphics_rows; ++row) {
    std::string kinds;
    std::string characters;
    for (int column = 1; column <= tavo::screen_columns; ++column) {
      const tavo::Cell& cell = screen.row_cells(row)[static_cast<std::size_t>(column - 1)];
      const std::uint8_t* pixels = surface.cell_pixels(row, column);
      bool drawn = false;
      for (int y = 0; y < tavo::cell_height; ++y) {
        for (int x = 0; x < tavo::cell_width; ++x) {
          drawn = drawn || (pixels[y * tavo::surface_width + x] & 15) != 0;
        }
      }
      if (drawn &&
          tavo::shows_glyph(cell.character, cell.foreground, 0, pixels, tavo::surface_width)) {
        kinds += 'T';
        tavo::append_utf8(characters, tavo::cp437_to_unicode(cell.character));
      } else {
        kinds += drawn ? '#' : '.';
        characters += ' ';
      }
    }
    std::printf("%s\n%s\n", kinds.c_str(), characters.c_str());
  }
  return 0;
}
