// What the terminal shows of the graphics mode, and the bytes that bring it up to date: only
// the cell rows whose pixels (or, as symbols, whose text) changed since the last picture are
// converted and sent, as symbols, sixel or kitty graphics alike. Pure: the caller writes the
// bytes.
#pragma once

#include <array>
#include <cstddef>
#include <string>

#include "console/text_screen.hpp"
#include "platform/terminal/shown_pixels.hpp"
#include "platform/terminal/symbol_picture.hpp"
#include "platform/terminal/terminal_graphics.hpp"
#include "platform/terminal/terminal_output.hpp"

namespace tavo {

// What the terminal can draw.
struct PictureTerminal {
  TerminalSize size;
  bool sixel = false;
  bool kitty = false;
  bool rgb_colours = false;
  // Where symbols stand: rows and columns left free above and beside them (pictures in an
  // image protocol are placed by their layout).
  int top = 0;
  int left = 0;
  bool operator==(const PictureTerminal&) const = default;
};

class TerminalPicture {
 public:
  // The bytes that bring the terminal from the picture shown last to the graphics mode of
  // `screen`: nothing when it is unchanged; the cell rows from the first to the last changed
  // one otherwise; on a terminal of other abilities or size, or after forget(), the terminal
  // cleared and the whole picture. A picture protocol is used where the terminal draws one
  // and has room for it, else symbols.
  // Symbols are written in the terminal's `charset`.
  std::string show(const TextScreen& screen, const PictureTerminal& terminal,
                   const CharacterSet& charset = CharacterSet());

  // The same into `out`, handed to its writer while the picture is encoded.
  void show(const TextScreen& screen, const PictureTerminal& terminal, const CharacterSet& charset,
            PictureOutput& out);

  // The terminal shows something else now (it was cleared, or text was drawn over the
  // picture): the next show() draws the whole picture.
  void forget() { shown_ = false; }

  // Whether the picture is drawn as sixel or kitty graphics (not as symbols).
  bool in_picture_protocol() const { return shown_ && protocol_ != Protocol::symbols; }

  // Whether kitty images of the picture may still stand on the terminal.
  bool kitty_images_shown() const { return shown_ && protocol_ == Protocol::kitty; }

  // The terminal's rows from its top down to the picture's last one (0 when none is shown).
  int bottom() const { return shown_ ? top_ + rows_ : 0; }

 private:
  enum class Protocol { symbols, sixel, kitty };

  bool shown_ = false;
  Protocol protocol_ = Protocol::symbols;
  PictureTerminal terminal_;
  PictureLayout layout_;
  int rows_ = 0;
  int top_ = 0;
  PictureEncoder encoder_;
  TerminalFrame frame_;  // the symbols shown
  ShownPixels shown_pixels_;
  std::array<std::uint8_t, 16> palette_{};
  std::array<Cell, static_cast<std::size_t>(graphics_rows* screen_columns)> cells_{};
};

}  // namespace tavo
