#include "platform/terminal/terminal_picture.hpp"

#include <algorithm>
#include <span>

namespace tavo {

std::string TerminalPicture::show(const TextScreen& screen, const PictureTerminal& terminal,
                                  const CharacterSet& charset) {
  PictureOutput out;
  show(screen, terminal, charset, out);
  return std::move(out.bytes);
}

void TerminalPicture::show(const TextScreen& screen, const PictureTerminal& terminal,
                           const CharacterSet& charset, PictureOutput& output) {
  const GraphicsSurface& surface = screen.surface();
  const std::span<const Cell> cells = screen.cells();
  const bool afresh = !shown_ || terminal_ != terminal;

  // The surface's pixel rows that changed; for symbols also those of the text cells whose
  // character changed (a character is shown as such only where it is the one recorded).
  RowRange pixel_rows{0, surface_height};
  if (!afresh && palette_ == surface.palette) {
    pixel_rows = shown_pixels_.changed_rows(surface);
    if (protocol_ == Protocol::symbols && cells.size() == cells_.size()) {
      const RowRange cell_rows =
          changed_rows(std::span<const Cell>(cells_), cells, std::size_t{screen_columns});
      if (!cell_rows.empty()) {
        const RowRange text_pixels{cell_rows.first * cell_height, cell_rows.end * cell_height};
        pixel_rows = pixel_rows.empty() ? text_pixels
                                        : RowRange{std::min(pixel_rows.first, text_pixels.first),
                                                   std::max(pixel_rows.end, text_pixels.end)};
      }
    }
  }
  if (!afresh && pixel_rows.empty()) return;

  std::string& out = output.bytes;
  if (afresh) {
    if (kitty_images_shown()) out += sequence::kitty_delete_images;
    terminal_ = terminal;
    layout_ = (terminal.sixel || terminal.kitty) ? picture_layout(terminal.size) : PictureLayout{};
    protocol_ = layout_.columns == 0 ? Protocol::symbols
                : terminal.kitty     ? Protocol::kitty
                                     : Protocol::sixel;
  }

  if (protocol_ == Protocol::symbols) {
    const SymbolLayout symbols = symbol_layout(terminal.size);
    TerminalFrame frame =
        afresh ? symbol_frame(screen, symbols.columns, symbols.rows, terminal.rgb_colours) : frame_;
    if (!afresh) {
      redraw_symbol_rows(screen, symbol_rows_of(pixel_rows, frame.rows), terminal.rgb_colours,
                         frame);
    }
    frame.top = terminal.top;
    frame.left = terminal.left;
    out += encode_frame(afresh ? nullptr : &frame_, frame, charset);
    // The symbols go out before the pixels shown are kept.
    output.flush();
    frame_ = std::move(frame);
    rows_ = frame_.rows;
    top_ = frame_.top;
  } else {
    // Cleared in black, so that no strip of the terminal's own background shows beside the
    // picture.
    if (afresh) {
      out += sequence::hide_cursor;
      out += sequence::black_background;
      out += sequence::cursor_home;
      out += sequence::clear_screen;
      out += sequence::reset_colours;
    }
    // Only the cells that show changed pixels: a band of them in sixel, written into the kitty
    // image in kitty graphics.
    const RowRange columns =
        afresh ? RowRange{0, layout_.columns}
               : picture_columns_of(shown_pixels_.changed_columns(surface, pixel_rows), layout_);
    encoder_.encode(surface, layout_, picture_rows_of(pixel_rows, layout_), columns,
                    protocol_ == Protocol::kitty ? ImageProtocol::kitty : ImageProtocol::sixel,
                    !afresh, output);
    rows_ = layout_.rows;
    top_ = layout_.top;
  }
  shown_ = true;
  // Only the rows that changed differ from the pixels kept.
  shown_pixels_.keep(surface, afresh ? RowRange{0, surface_height} : pixel_rows);
  palette_ = surface.palette;
  std::copy(cells.begin(), cells.end(), cells_.begin());
}

}  // namespace tavo
