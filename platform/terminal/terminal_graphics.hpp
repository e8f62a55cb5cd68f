// The 640×480 graphics mode on a terminal that draws pictures: the picture scaled to the
// terminal's pixels on whole cells, and its bands of cell rows in sixel or kitty graphics.
// Pure: no terminal is touched here.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/changed_rows.hpp"
#include "console/text_screen.hpp"
#include "platform/terminal/symbol_picture.hpp"

namespace tavo {

enum class ImageProtocol { sixel, kitty };

// The largest pixel size in either direction that a terminal's screen is taken to have; a
// terminal that reports more is taken to have this much.
inline constexpr int largest_screen_pixels = 8192;

// How the picture is laid on the terminal in an image protocol: its size in pixels, the cells
// it covers and where they stand (rows and columns left free above and beside them).
struct PictureLayout {
  int width = 0;
  int height = 0;
  int cell_width = 0;
  int cell_height = 0;
  int columns = 0;
  int rows = 0;
  int top = 0;
  int left = 0;
  bool operator==(const PictureLayout&) const = default;
};

// The layout of the picture scaled to the terminal: a whole-number scale where it fits at full
// size, else shrunk; its cells centred on the terminal as the text screens are, the bottom row
// always free so that the terminal never scrolls. Nothing (all zero) when the terminal does not
// say its pixel size or is too small for a legible picture.
PictureLayout picture_layout(const TerminalSize& size);

// Colour numbers of a part of the picture, with the RGB of each number.
struct IndexedPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // row by row, colour numbers 0-15
  std::array<Rgb, 16> colours{};
};

// The surface scaled to width × height: by a whole number, each pixel repeated; shrunk, each
// pixel the colour drawn most in its area (colour 0 only where nothing else is).
IndexedPicture scaled_picture(const GraphicsSurface& surface, int width, int height);

// The cell columns of the whole picture, whatever its width: a range is clamped to the layout.
inline constexpr RowRange every_column{0, std::numeric_limits<int>::max()};

// The cells of the cell rows `rows` and cell columns `columns` (from 0) of the picture laid out
// as `layout`: the whole cells, colour 0 beyond the picture's right and bottom edges. Without
// `columns`, all of them.
IndexedPicture picture_band(const GraphicsSurface& surface, const PictureLayout& layout,
                            RowRange rows, RowRange columns = every_column);

// The same into `band`, whose storage is reused.
void picture_band(const GraphicsSurface& surface, const PictureLayout& layout, RowRange rows,
                  RowRange columns, IndexedPicture& band);

// The cell rows of the layout that show any of the surface's pixel rows `pixel_rows`.
RowRange picture_rows_of(RowRange pixel_rows, const PictureLayout& layout);

// The cell columns of the layout that show any of the surface's pixel columns `pixel_columns`.
RowRange picture_columns_of(RowRange pixel_columns, const PictureLayout& layout);

// Where the encoded bytes go while they are made: gathered in `bytes`, and handed to `write`
// (which writes them out) as soon as the first part of a picture is ready and then in pieces of
// some kilobytes, so that the terminal starts on a picture before the rest is encoded. Without
// `write`, everything stays in `bytes`.
struct PictureOutput {
  std::string bytes;
  std::function<void(std::string_view)> write;
  // Hands over what has gathered (nothing without `write`).
  void flush();
  // Hands over what has gathered once it is `at_least` bytes.
  void flush_from(std::size_t at_least) {
    if (bytes.size() >= at_least) flush();
  }
};

// The picture as sixel graphics: one colour register for each colour number used, defined where
// it is first used, every pixel painted.
std::string encode_sixel(const IndexedPicture& picture);

// Encodes the pictures of one terminal, keeping its buffers and its compressor from one picture
// to the next.
class PictureEncoder {
 public:
  PictureEncoder();
  ~PictureEncoder();
  PictureEncoder(const PictureEncoder&) = delete;
  PictureEncoder& operator=(const PictureEncoder&) = delete;

  // The bytes that draw the cells of the cell rows `rows` and cell columns `columns` of the
  // picture laid out as `layout` where they belong on the terminal, in place of what they
  // showed, into `out`. In sixel the band of those cells is painted over what was there, encoded
  // from the surface's pixels with the scale applied while it is written, band of six pixel rows
  // by band. In kitty graphics the picture is one image (number 1) of all its cells, an indexed
  // PNG: the whole of it placed at the layout's place, or, when `replace` is set, the part of
  // those cells written into the image shown.
  void encode(const GraphicsSurface& surface, const PictureLayout& layout, RowRange rows,
              RowRange columns, ImageProtocol protocol, bool replace, PictureOutput& out);

 private:
  void encode_sixel_band(const GraphicsSurface& surface, const PictureLayout& layout, RowRange rows,
                         RowRange columns, PictureOutput& out);
  void encode_kitty(const GraphicsSurface& surface, const PictureLayout& layout, RowRange rows,
                    RowRange columns, bool replace, PictureOutput& out);
  void encode_kitty_part(const GraphicsSurface& surface, const PictureLayout& layout, RowRange rows,
                         RowRange columns, bool replace, PictureOutput& out);

  struct Compressor;
  std::unique_ptr<Compressor> compressor_;
  IndexedPicture band_;
  std::vector<std::uint8_t> bits_;
  std::vector<std::uint8_t> row_;
  std::vector<int> span_source_;
  std::vector<int> span_count_;
};

// The same through an encoder of its own, as one string; whole rows without `columns`.
std::string encode_picture_rows(const GraphicsSurface& surface, const PictureLayout& layout,
                                RowRange rows, ImageProtocol protocol,
                                RowRange columns = every_column, bool replace = false);

// The number of the kitty image that shows the picture.
inline constexpr int kitty_picture_image = 1;

}  // namespace tavo
