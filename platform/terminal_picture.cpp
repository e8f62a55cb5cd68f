/*
 * Turns a screen into the bytes that update the terminal, as kitty or sixel graphics when there is
 * a picture layout and as character cells otherwise. Each call compares the surface with copies
 * kept from an earlier one and sends the span of rows that changed; a first call or a changed
 * terminal chooses the protocol again and redraws everything.
 */
#include "platform/terminal_picture.hpp"

#include <algorithm>
#include <span>

namespace tavo {

std::string TerminalPicture::show(const TextScreen& screen, const PictureTerminal& terminal,
                                  const CharacterSet& charset) {
  const GraphicsSurface& surface = screen.surface();
  const std::span<const Cell> cells = screen.cells();
  const bool afresh = !shown_ || terminal_ != terminal;

  // The surface's pixel rows that changed; for symbols also those of the text cells whose
  // character changed (a character is shown as such only where it is the one recorded).
  RowRange pixel_rows{0, surface_height};
  // A new palette recolours pixels whose numbers stay the same, so comparing numbers suffices only
  // while the palette is unchanged; otherwise all rows stay selected.
  if (!afresh && palette_ == surface.palette) {
    pixel_rows = changed_rows(std::span<const std::uint8_t>(pixels_),
                              std::span<const std::uint8_t>(surface.pixels), surface_width);
    if (protocol_ == Protocol::symbols && cells.size() == cells_.size()) {
      const RowRange cell_rows =
          changed_rows(std::span<const Cell>(cells_), cells, std::size_t{screen_columns});
      if (!cell_rows.empty()) {
        const RowRange text_pixels{cell_rows.first * cell_height, cell_rows.end * cell_height};
        // One range has to cover both changes, the gap included: pixel rows 10 to 20 joined with
        // 32 to 48 give 10 to 48.
        pixel_rows = pixel_rows.empty() ? text_pixels
                                        : RowRange{std::min(pixel_rows.first, text_pixels.first),
                                                   std::max(pixel_rows.end, text_pixels.end)};
      }
    }
  }
  if (!afresh && pixel_rows.empty()) return {};

  std::string out;
  if (afresh) {
    if (kitty_images_shown()) out += "\x1b_Ga=d,d=A,q=2\x1b\\";
    terminal_ = terminal;
    layout_ = (terminal.sixel || terminal.kitty) ? picture_layout(terminal.size) : PictureLayout{};
    // Zero columns means there is no picture layout, which leaves symbols; where both image
    // protocols are offered, kitty wins.
    protocol_ = layout_.columns == 0 ? Protocol::symbols
                : terminal.kitty     ? Protocol::kitty
                                     : Protocol::sixel;
  }

  if (protocol_ == Protocol::symbols) {
    const SymbolLayout symbols = symbol_layout(terminal.size);
    // Starts from the last frame because only the rows in range are redrawn; the others must keep
    // their cells to compare equal in encode_frame.
    TerminalFrame frame = afresh ? TerminalFrame(symbols.rows, symbols.columns) : frame_;
    frame.top = terminal.top;
    frame.left = terminal.left;
    redraw_symbol_rows(screen, symbol_rows_of(pixel_rows, frame.rows), terminal.rgb_colours, frame);
    out += encode_frame(afresh ? nullptr : &frame_, frame, charset);
    frame_ = std::move(frame);
    rows_ = frame_.rows;
  } else {
    // Cleared in black, so that no strip of the terminal's own background shows beside the
    // picture.
    if (afresh) out += "\x1b[?25l\x1b[0;40m\x1b[H\x1b[2J\x1b[0m";
    out += encode_picture_rows(
        surface, layout_, picture_rows_of(pixel_rows, layout_),
        protocol_ == Protocol::kitty ? ImageProtocol::kitty : ImageProtocol::sixel);
    rows_ = layout_.rows;
  }
  shown_ = true;
  pixels_ = surface.pixels;
  palette_ = surface.palette;
  std::copy(cells.begin(), cells.end(), cells_.begin());
  return out;
}

}  // namespace tavo
