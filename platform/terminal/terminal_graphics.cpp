#include "platform/terminal/terminal_graphics.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/terminal/deflate_writer.hpp"
#include "platform/terminal/terminal_output.hpp"

namespace tavo {

namespace {

// The smallest shrink of the picture that still shows its text legibly in an image protocol.
constexpr int min_picture_width = surface_width * 3 / 4;

RowRange clamped(RowRange range, int end) {
  return RowRange{std::max(range.first, 0), std::min(range.end, end)};
}

// The colour of the scaled picture's pixel (x, y), the picture being width × height.
std::uint8_t scaled_pixel(const GraphicsSurface& surface, int width, int height, int x, int y) {
  const bool enlarge = width >= surface_width && height >= surface_height;
  const int sx0 = x * surface_width / width;
  const int sy0 = y * surface_height / height;
  if (enlarge) return static_cast<std::uint8_t>(surface.at(sx0, sy0) & 15);
  // Shrunk, a pixel takes the colour drawn most in its source area: lines and the strokes of
  // text do not fade into the background (colour 0).
  const int sx1 = std::max(sx0 + 1, (x + 1) * surface_width / width);
  const int sy1 = std::max(sy0 + 1, (y + 1) * surface_height / height);
  ColourCounts counts{};
  for (int sy = sy0; sy < sy1; ++sy) {
    for (int sx = sx0; sx < sx1; ++sx) ++counts[surface.at(sx, sy) & 15];
  }
  return static_cast<std::uint8_t>(most_drawn(counts));
}

void append_base64(std::string& out, const unsigned char* bytes, std::size_t length) {
  static constexpr char digits[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  // Into room made for all of it: four characters for each three bytes, or for fewer at the end.
  const std::size_t at = out.size();
  out.resize(at + (length + 2) / 3 * 4);
  char* to = out.data() + at;
  std::size_t i = 0;
  for (; i + 3 <= length; i += 3, to += 4) {
    const std::uint32_t chunk = std::uint32_t{bytes[i]} << 16 | std::uint32_t{bytes[i + 1]} << 8 |
                                std::uint32_t{bytes[i + 2]};
    to[0] = digits[chunk >> 18];
    to[1] = digits[(chunk >> 12) & 63];
    to[2] = digits[(chunk >> 6) & 63];
    to[3] = digits[chunk & 63];
  }
  if (i < length) {
    const std::uint32_t chunk =
        std::uint32_t{bytes[i]} << 16 | (i + 1 < length ? std::uint32_t{bytes[i + 1]} << 8 : 0);
    to[0] = digits[chunk >> 18];
    to[1] = digits[(chunk >> 12) & 63];
    to[2] = i + 1 < length ? digits[(chunk >> 6) & 63] : '=';
    to[3] = '=';
  }
}

}  // namespace

IndexedPicture scaled_picture(const GraphicsSurface& surface, int width, int height) {
  IndexedPicture picture;
  picture.width = width;
  picture.height = height;
  picture.colours = palette_rgb(surface.palette);
  picture.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      picture.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                     static_cast<std::size_t>(x)] = scaled_pixel(surface, width, height, x, y);
    }
  }
  return picture;
}

IndexedPicture picture_band(const GraphicsSurface& surface, const PictureLayout& layout,
                            RowRange rows, RowRange columns) {
  IndexedPicture band;
  picture_band(surface, layout, rows, columns, band);
  return band;
}

void picture_band(const GraphicsSurface& surface, const PictureLayout& layout, RowRange rows,
                  RowRange columns, IndexedPicture& band) {
  band.colours = palette_rgb(surface.palette);
  band.width = 0;
  band.height = 0;
  band.pixels.clear();
  rows = clamped(rows, layout.rows);
  columns = clamped(columns, layout.columns);
  if (rows.empty() || columns.empty() || layout.width <= 0 || layout.height <= 0) return;
  band.width = (columns.end - columns.first) * layout.cell_width;
  // The band's pixel columns from `left` of the picture; those beyond its right edge stay 0.
  const int left = columns.first * layout.cell_width;
  const int drawn = std::clamp(layout.width - left, 0, band.width);
  band.height = (rows.end - rows.first) * layout.cell_height;
  const auto width = static_cast<std::size_t>(band.width);
  band.pixels.assign(width * static_cast<std::size_t>(band.height), 0);
  // Enlarged, each pixel of a row is that of its source column, found once for the band; each
  // source row is scaled once, the rows of one whole-number scale repeat it.
  const bool enlarge = layout.width >= surface_width && layout.height >= surface_height;
  std::vector<int> source_x;
  if (enlarge) {
    source_x.resize(static_cast<std::size_t>(drawn));
    for (int x = 0; x < drawn; ++x) {
      source_x[static_cast<std::size_t>(x)] = (left + x) * surface_width / layout.width;
    }
  }
  const int top = rows.first * layout.cell_height;
  for (int y = 0; y < band.height; ++y) {
    const int picture_y = top + y;
    if (picture_y >= layout.height) break;
    std::uint8_t* to = &band.pixels[static_cast<std::size_t>(y) * width];
    if (y > 0 && layout.height >= surface_height &&
        (picture_y - 1) * surface_height / layout.height ==
            picture_y * surface_height / layout.height) {
      std::copy_n(to - width, width, to);
      continue;
    }
    if (enlarge) {
      const std::uint8_t* from = &surface.pixels[static_cast<std::size_t>(
          picture_y * surface_height / layout.height * surface_width)];
      for (std::size_t x = 0; x < source_x.size(); ++x) {
        to[x] = static_cast<std::uint8_t>(from[source_x[x]] & 15);
      }
      continue;
    }
    for (int x = 0; x < drawn; ++x) {
      to[x] = scaled_pixel(surface, layout.width, layout.height, left + x, picture_y);
    }
  }
}

namespace {

// The cells along one axis of the picture that show the surface's pixels from `pixels.first` up
// to `pixels.end`: the picture's pixels from first × size / extent up to end × size / extent
// (rounded up), in cells of `cell` pixels, at most `cells` of them.
RowRange picture_cells_of(RowRange pixels, int extent, int size, int cell, int cells) {
  if (pixels.empty() || cells <= 0) return RowRange{0, 0};
  const auto scaled = static_cast<long long>(size);
  const long long from = pixels.first * scaled / extent;
  const long long to = (pixels.end * scaled + extent - 1) / extent;
  const int first = static_cast<int>(from / cell);
  const int end = static_cast<int>((to + cell - 1) / cell);
  return RowRange{std::min(first, cells), std::min(end, cells)};
}

}  // namespace

RowRange picture_columns_of(RowRange pixel_columns, const PictureLayout& layout) {
  return picture_cells_of(pixel_columns, surface_width, layout.width, layout.cell_width,
                          layout.columns);
}

RowRange picture_rows_of(RowRange pixel_rows, const PictureLayout& layout) {
  return picture_cells_of(pixel_rows, surface_height, layout.height, layout.cell_height,
                          layout.rows);
}

void PictureOutput::flush() {
  if (!write || bytes.empty()) return;
  write(bytes);
  bytes.clear();
}

namespace {

void append_number(std::string& out, int value) {
  std::array<char, 12> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  out.append(digits.data(), end);
}

// Once the first band has gone out, the rest is handed over in pieces of this many bytes (a
// kitty command's piece each).
constexpr std::size_t output_piece = 4096;

// A part of a kitty picture of at most this many pixels is tried as one command.
constexpr long small_part_pixels = 64 * 1024;

// The compressed pixels of a kitty picture go into PNG chunks of about this many bytes.
constexpr std::size_t idat_bytes = 4096;

// The pixel rows of a band of cells of the picture, one at a time, with the scale applied. A row
// is given as spans: span i is `count[i]` pixel columns of one colour, so that an enlarged
// picture is read at the source's resolution, each source pixel once.
class BandRows {
 public:
  // The band of the cell rows `rows` and cell columns `columns` (both within the layout).
  BandRows(const GraphicsSurface& surface, const PictureLayout& layout, RowRange rows,
           RowRange columns, std::vector<int>& source, std::vector<int>& count,
           std::vector<std::uint8_t>& row)
      : surface_(surface), layout_(layout), source_(source), count_(count), row_(row) {
    width = (columns.end - columns.first) * layout.cell_width;
    height = (rows.end - rows.first) * layout.cell_height;
    top_ = rows.first * layout.cell_height;
    left_ = columns.first * layout.cell_width;
    drawn_ = std::clamp(layout.width - left_, 0, width);
    enlarge_ = layout.width >= surface_width && layout.height >= surface_height;
    source_.clear();
    count_.clear();
    if (enlarge_) {
      for (int x = 0; x < drawn_; ++x) {
        const int from = (left_ + x) * surface_width / layout.width;
        if (!source_.empty() && source_.back() == from) {
          ++count_.back();
        } else {
          source_.push_back(from);
          count_.push_back(1);
        }
      }
    } else {
      source_.resize(static_cast<std::size_t>(drawn_));
      for (int x = 0; x < drawn_; ++x) source_[static_cast<std::size_t>(x)] = left_ + x;
      count_.assign(static_cast<std::size_t>(drawn_), 1);
    }
    sourced_ = source_.size();
    two_pixel_spans_ = std::all_of(count_.begin(), count_.end(), [](int c) { return c == 2; });
    // Beyond the picture's right edge: colour 0.
    if (drawn_ < width) {
      source_.push_back(-1);
      count_.push_back(width - drawn_);
    }
    row_.assign(source_.size(), 0);
  }

  int width = 0;
  int height = 0;
  std::size_t spans() const { return source_.size(); }
  // Whether every span within the picture is two pixel columns, the first of them at an even
  // column of the band (the picture twice as wide as its source, the band at a whole source
  // pixel): each span is a byte of a PNG row of two pixels a byte.
  bool spans_are_bytes() const { return two_pixel_spans_ && sourced_ > 0; }
  const std::vector<int>& counts() const { return count_; }

  // Which source row band row y shows: the same number for rows that are the same; -1 beyond
  // the picture's bottom edge.
  int source_row(int y) const {
    const int picture_y = top_ + y;
    if (picture_y >= layout_.height) return -1;
    return enlarge_ ? picture_y * surface_height / layout_.height : surface_height + picture_y;
  }

  // Where spans_are_bytes(), band row y as a PNG row of `length` bytes: the filter byte
  // "none", a byte of two pixels of one colour for each span within the picture, colour 0 for
  // the rest.
  void pack_bytes(int y, std::uint8_t* line, std::size_t length) const {
    const int from = source_row(y);
    line[0] = 0;
    // The count in a local: the stores of bytes could otherwise alias the member.
    const std::size_t sourced = from < 0 ? 0 : sourced_;
    if (sourced > 0) {
      const std::uint8_t* pixels = &surface_.pixels[static_cast<std::size_t>(from) * surface_width +
                                                    static_cast<std::size_t>(source_[0])];
      for (std::size_t i = 0; i < sourced; ++i) {
        line[1 + i] = static_cast<std::uint8_t>((pixels[i] & 15) * 17);
      }
    }
    std::fill(line + 1 + sourced, line + length, std::uint8_t{0});
  }

  // The colours of the spans of band row y.
  const std::uint8_t* row(int y) {
    const int from = source_row(y);
    if (from == shown_) return row_.data();
    shown_ = from;
    const std::size_t spans = source_.size();
    // Through plain pointers: the stores of bytes could otherwise alias the vectors' own.
    std::uint8_t* const to = row_.data();
    const int* const source = source_.data();
    if (from < 0) {
      std::fill_n(to, spans, std::uint8_t{0});
    } else if (enlarge_) {
      // Enlarged, the spans show consecutive source pixels, then those beyond the right edge.
      std::size_t i = 0;
      const std::size_t sourced = sourced_;
      if (sourced > 0) {
        const std::uint8_t* pixels =
            &surface_.pixels[static_cast<std::size_t>(from) * surface_width +
                             static_cast<std::size_t>(source[0])];
        for (; i < sourced; ++i) to[i] = static_cast<std::uint8_t>(pixels[i] & 15);
      }
      for (; i < spans; ++i) to[i] = 0;
    } else {
      for (std::size_t i = 0; i < spans; ++i) {
        to[i] = source[i] < 0
                    ? 0
                    : scaled_pixel(surface_, layout_.width, layout_.height, source[i], top_ + y);
      }
    }
    return to;
  }

 private:
  const GraphicsSurface& surface_;
  const PictureLayout& layout_;
  std::vector<int>& source_;
  std::vector<int>& count_;
  std::vector<std::uint8_t>& row_;
  int top_ = 0;
  int left_ = 0;
  int drawn_ = 0;
  std::size_t sourced_ = 0;  // the spans within the picture
  bool enlarge_ = false;
  bool two_pixel_spans_ = false;  // of those within the picture
  int shown_ = -2;
};

// The start of a picture of `width` × `height` pixels in sixel graphics: pixel aspect 1:1,
// every pixel painted.
void write_sixel_start(int width, int height, PictureOutput& out) {
  out.bytes += sequence::sixel_start;
  out.bytes += "\"1;1;";
  append_number(out.bytes, width);
  out.bytes += ';';
  append_number(out.bytes, height);
}

// The rest of a picture of `height` pixel rows as sixel graphics, its rows given by `row_of` (the
// colours of spans of `counts` pixels each), into `out`: the first band handed over as soon as
// it is encoded. The registers of the colours `used` are defined first (a terminal may take a
// register defined amid the pixels for all of them). `bits` is reused storage.
template <typename RowOf>
void write_sixel(int height, const std::vector<int>& counts, RowOf&& row_of,
                 const std::array<Rgb, 16>& colours, const std::array<bool, 16>& used,
                 std::vector<std::uint8_t>& bits, PictureOutput& out) {
  auto percent = [](std::uint8_t value) { return (value * 100 + 127) / 255; };
  for (std::size_t c = 0; c < used.size(); ++c) {
    if (!used[c]) continue;
    out.bytes += '#';
    append_number(out.bytes, static_cast<int>(c));
    out.bytes += ";2;";
    append_number(out.bytes, percent(colours[c].red));
    out.bytes += ';';
    append_number(out.bytes, percent(colours[c].green));
    out.bytes += ';';
    append_number(out.bytes, percent(colours[c].blue));
  }
  const std::size_t spans = counts.size();
  bits.resize(spans * 16);
  for (int top = 0; top < height; top += 6) {
    const int band = std::min(6, height - top);
    std::fill(bits.begin(), bits.end(), std::uint8_t{0});
    std::array<bool, 16> in_band{};
    // Each band of six pixel rows in one pass: the sixel bits of every span for each colour.
    for (int k = 0; k < band; ++k) {
      const std::uint8_t* row = row_of(top + k);
      const auto bit = static_cast<std::uint8_t>(1 << k);
      for (std::size_t x = 0; x < spans; ++x) {
        const std::size_t c = row[x] & 15u;
        bits[c * spans + x] |= bit;
        in_band[c] = true;
      }
    }
    std::string& to = out.bytes;
    bool first_colour = true;
    for (std::size_t c = 0; c < in_band.size(); ++c) {
      if (!in_band[c]) continue;
      const std::uint8_t* colour_bits = &bits[c * spans];
      if (!first_colour) to += '$';  // back to the start of the band for the next colour
      first_colour = false;
      to += '#';
      append_number(to, static_cast<int>(c));
      // Runs of one sixel are sent as a count; empty sixels at the end of the band not at all.
      std::size_t end = spans;
      while (end > 0 && colour_bits[end - 1] == 0) --end;
      for (std::size_t x = 0; x < end;) {
        int run = counts[x];
        std::size_t next = x + 1;
        while (next < end && colour_bits[next] == colour_bits[x]) run += counts[next++];
        const char sixel = static_cast<char>('?' + colour_bits[x]);
        if (run > 3) {
          to += '!';
          append_number(to, run);
          to += sixel;
        } else {
          to.append(static_cast<std::size_t>(run), sixel);
        }
        x = next;
      }
    }
    to += '-';
    out.flush_from(top == 0 ? 0 : output_piece);
  }
  out.bytes += sequence::string_end;
}

// A kitty graphics command whose data is a PNG made while it is sent: the PNG's bytes in pieces
// of at most 4096 characters of base64, the first with the command's keys, each handed over as
// it is complete.
class KittyPngWriter {
 public:
  // With `whole`, the command goes out in one piece once it is complete (where it fits in one).
  KittyPngWriter(std::string_view keys, PictureOutput& out, std::string& pending, bool whole)
      : keys_(keys), out_(out), pending_(pending), whole_(whole) {
    pending_.clear();
  }

  void add(const unsigned char* bytes, std::size_t length) {
    if (whole_) {
      pending_.append(reinterpret_cast<const char*>(bytes), length);
      return;
    }
    // A piece goes out as soon as a byte more is there: at most a piece and a byte wait here.
    while (length > 0) {
      const std::size_t taken = std::min(length, piece + 1 - pending_.size());
      pending_.append(reinterpret_cast<const char*>(bytes), taken);
      bytes += taken;
      length -= taken;
      if (pending_.size() > piece) send(piece, true);
    }
  }

  // A PNG chunk: its length, type, data and CRC.
  void chunk(const char (&type)[5], const unsigned char* data, std::size_t length) {
    std::array<unsigned char, 8> head{};
    put_u32(head.data(), static_cast<std::uint32_t>(length));
    std::copy_n(type, 4, head.data() + 4);
    add(head.data(), head.size());
    if (length > 0) add(data, length);
    std::uint32_t crc = crc32_of(0, head.data() + 4, 4);
    if (length > 0) crc = crc32_of(crc, data, length);
    std::array<unsigned char, 4> tail{};
    put_u32(tail.data(), crc);
    add(tail.data(), tail.size());
  }

  // Sends what has gathered so far, in whole groups of three bytes, and hands it over: the
  // terminal has the start of the picture while the rest is compressed.
  void send_early() {
    if (whole_) return;
    const std::size_t whole = pending_.size() / 3 * 3;
    if (whole > 0) send(whole, true);
    out_.flush();
  }

  void finish() {
    while (pending_.size() > piece) send(piece, true);
    send(pending_.size(), false);
    out_.flush_from(output_piece);
  }

  static void put_u32(unsigned char* to, std::uint32_t value) {
    to[0] = static_cast<unsigned char>(value >> 24);
    to[1] = static_cast<unsigned char>(value >> 16);
    to[2] = static_cast<unsigned char>(value >> 8);
    to[3] = static_cast<unsigned char>(value);
  }

 private:
  // 3072 bytes are 4096 characters of base64, the most one piece may carry.
  static constexpr std::size_t piece = 3072;

  void send(std::size_t length, bool more) {
    std::string& to = out_.bytes;
    to += sequence::kitty_command;
    if (first_) {
      to += keys_;
      to += ',';
      first_ = false;
    }
    to += more ? "m=1;" : "m=0;";
    append_base64(to, reinterpret_cast<const unsigned char*>(pending_.data()), length);
    to += sequence::string_end;
    pending_.erase(0, length);
    out_.flush_from(output_piece);
  }

  std::string_view keys_;
  PictureOutput& out_;
  std::string& pending_;
  bool whole_ = false;
  bool first_ = true;
};

}  // namespace

namespace {

// The first of the bytes from `at` on that differs from the one at `at`, or `end`.
std::size_t end_of_run(const std::uint8_t* bytes, std::size_t at, std::size_t end) {
  const std::uint8_t value = bytes[at];
  std::size_t next = at + 1;
  // Short runs, most of those in text, found at once.
  for (const std::size_t short_end = std::min(end, at + 4); next < short_end; ++next) {
    if (bytes[next] != value) return next;
  }
  // Eight at a time: the first byte that differs is the lowest set one of the difference.
  const std::uint64_t pattern = value * 0x0101010101010101ull;
  for (; next + 8 <= end; next += 8) {
    std::uint64_t word = 0;
    std::memcpy(&word, bytes + next, sizeof word);
    const std::uint64_t differs = word ^ pattern;
    if (differs != 0) {
      const int bit = std::endian::native == std::endian::little ? std::countr_zero(differs)
                                                                 : std::countl_zero(differs);
      return next + static_cast<std::size_t>(bit / 8);
    }
  }
  while (next < end && bytes[next] == value) ++next;
  return next;
}

// Marks of bytes, 64 to a word: bit i % 64 of word i / 64 stands for byte i.
using ByteMarks = std::vector<std::uint64_t>;

// Marks the bytes of `a` that differ from those of `b` (`length` of each); the bits beyond
// `length` stay clear.
void mark_differing(const std::uint8_t* a, const std::uint8_t* b, std::size_t length,
                    ByteMarks& marks) {
  marks.assign(length / 64 + 1, 0);
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixteen bytes a step, a word of marks made in four of them and stored once.
  auto differing_16 = [&](std::size_t at) {
    const __m128i same = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + at)),
                                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + at)));
    return static_cast<std::uint64_t>(~_mm_movemask_epi8(same) & 0xFFFF);
  };
  for (; i + 64 <= length; i += 64) {
    marks[i / 64] = differing_16(i) | differing_16(i + 16) << 16 | differing_16(i + 32) << 32 |
                    differing_16(i + 48) << 48;
  }
#endif
  // The last word, in part.
  std::uint64_t word = 0;
#if defined(__SSE2__)
  for (; i + 16 <= length; i += 16) word |= differing_16(i) << (i % 64);
#endif
  for (; i < length; ++i) {
    if (a[i] != b[i]) word |= std::uint64_t{1} << (i % 64);
  }
  if (length % 64 != 0) marks[length / 64] = word;
}

// The first marked byte from `at` on, or `end` where none is before it.
std::size_t next_marked(const ByteMarks& marks, std::size_t at, std::size_t end) {
  if (at >= end) return end;
  std::size_t word = at / 64;
  std::uint64_t bits = marks[word] & (~std::uint64_t{0} << (at % 64));
  while (bits == 0) {
    if (++word * 64 >= end) return end;
    bits = marks[word];
  }
  return std::min(end, word * 64 + static_cast<std::size_t>(std::countr_zero(bits)));
}

// A PNG row of 4-bit colour numbers with what its encoding needs to know of it: where its runs
// of a byte end (bit i marked where byte i + 1 differs from byte i) and which of its bytes
// differ from the row above.
struct MarkedRow {
  ByteMarks run_ends;
  ByteMarks differs;

  // The end of the run of a byte from `at` in the row of `length` bytes.
  std::size_t run_end(std::size_t at, std::size_t length) const {
    return next_marked(run_ends, at, length - 1) + 1;
  }
};

// A PNG row of 4-bit colour numbers into `line`: the filter byte "none", then two pixels a
// byte, the first in the high half; from spans of the colour numbers `colours` (0-15) starting
// at the pixel columns `starts` (and one more: the row's width).
void pack_png_row(const std::uint8_t* colours, const std::vector<std::uint32_t>& starts,
                  std::uint8_t* line) {
  std::size_t at = 0;
  auto add = [&](unsigned value, std::uint32_t count) {
    // Short runs (most of them, in text) without a call.
    if (count <= 8) {
      for (std::uint32_t k = 0; k < count; ++k) line[at + k] = static_cast<std::uint8_t>(value);
    } else {
      std::memset(line + at, static_cast<int>(value), count);
    }
    at += count;
  };
  add(0, 1);
  bool half = false;  // a pixel waits for the low half of its byte
  unsigned high = 0;
  const std::size_t spans = starts.size() - 1;
  for (std::size_t i = 0; i < spans;) {
    const unsigned colour = colours[i];
    const std::size_t next = end_of_run(colours, i, spans);
    std::uint32_t pixels = starts[next] - starts[i];
    i = next;
    if (half) {
      add((high << 4) | colour, 1);
      --pixels;
      half = false;
    }
    if (pixels >= 2) add(colour * 17, pixels / 2);
    if (pixels % 2 == 1) {
      half = true;
      high = colour;
    }
  }
  if (half) add(high << 4, 1);
}

// A stretch the same as in the row above is copied from there once it is this long; shorter,
// its runs cost fewer bits.
constexpr std::size_t shortest_copy_from_above = 8;

// The PNG row `line` of `length` bytes into `deflate`: runs of a byte, and stretches the same as
// in the row above (just before it in the data; none for the first row, `above` false) copied
// from there.
void deflate_png_row(const std::uint8_t* line, bool above, std::size_t length,
                     const MarkedRow& marks, DeflateWriter& deflate) {
  for (std::size_t at = 0; at < length;) {
    const std::size_t run_end = marks.run_end(at, length);
    const std::size_t same = above ? next_marked(marks.differs, at, length) - at : 0;
    if (same >= shortest_copy_from_above && same > run_end - at) {
      deflate.copy(length, same, line[at + same - 1]);
      at += same;
    } else {
      deflate.run(line[at], run_end - at);
      at = run_end;
    }
  }
}

}  // namespace

// The compressor and the rows it keeps, made once and reused for each picture.
struct PictureEncoder::Compressor {
  DeflateWriter deflate;
  std::vector<std::uint8_t> line;
  std::vector<std::uint8_t> above;
  std::vector<std::uint32_t> starts;
  MarkedRow marks;
  std::string pending;
  std::string keys;
};

PictureEncoder::PictureEncoder() = default;
PictureEncoder::~PictureEncoder() = default;

std::string encode_sixel(const IndexedPicture& picture) {
  PictureOutput out;
  std::vector<int> counts(static_cast<std::size_t>(picture.width), 1);
  std::vector<std::uint8_t> bits;
  const auto width = static_cast<std::size_t>(picture.width);
  std::array<bool, 16> used{};
  for (std::uint8_t pixel : picture.pixels) used[pixel & 15] = true;
  write_sixel_start(picture.width, picture.height, out);
  write_sixel(
      picture.height, counts,
      [&](int y) { return &picture.pixels[static_cast<std::size_t>(y) * width]; }, picture.colours,
      used, bits, out);
  return std::move(out.bytes);
}

void PictureEncoder::encode_sixel_band(const GraphicsSurface& surface, const PictureLayout& layout,
                                       RowRange rows, RowRange columns, PictureOutput& out) {
  BandRows band(surface, layout, rows, columns, span_source_, span_count_, row_);
  // The start goes out at once: the terminal has the picture's place and size while its colours
  // are found.
  write_sixel_start(band.width, band.height, out);
  out.flush();
  // The colours of the band, from one pass over its rows at the source's resolution; four
  // tables in turn, so that no store waits for the one before.
  std::array<std::array<bool, 16>, 4> seen{};
  int previous = -2;
  for (int y = 0; y < band.height; ++y) {
    if (band.source_row(y) == previous) continue;
    previous = band.source_row(y);
    const std::uint8_t* row = band.row(y);
    const std::size_t spans = band.spans();
    std::size_t i = 0;
    for (; i + 4 <= spans; i += 4) {
      seen[0][row[i] & 15u] = true;
      seen[1][row[i + 1] & 15u] = true;
      seen[2][row[i + 2] & 15u] = true;
      seen[3][row[i + 3] & 15u] = true;
    }
    for (; i < spans; ++i) seen[0][row[i] & 15u] = true;
  }
  std::array<bool, 16> used{};
  for (std::size_t c = 0; c < used.size(); ++c) {
    used[c] = seen[0][c] || seen[1][c] || seen[2][c] || seen[3][c];
  }
  write_sixel(
      band.height, band.counts(), [&](int y) { return band.row(y); }, palette_rgb(surface.palette),
      used, bits_, out);
}

void PictureEncoder::encode_kitty(const GraphicsSurface& surface, const PictureLayout& layout,
                                  RowRange rows, RowRange columns, bool replace,
                                  PictureOutput& out) {
  // Made for the first kitty picture: a terminal without kitty graphics never holds it.
  if (!compressor_) compressor_ = std::make_unique<Compressor>();
  // A part written into the image goes as commands of one piece each: kitty takes the second
  // piece of a frame edit as an image of its own, in place of the picture. A small part (a key's
  // echo) is tried as one PNG; a larger one, or one that does not fit, is written a cell row at
  // a time, each row a PNG of its own (which fits in one piece but on the widest screens), the
  // first handed over at once.
  if (replace && rows.end - rows.first > 1) {
    const long pixels = static_cast<long>(rows.end - rows.first) * layout.cell_height *
                        (columns.end - columns.first) * layout.cell_width;
    if (pixels <= small_part_pixels) {
      PictureOutput trial;
      encode_kitty_part(surface, layout, rows, columns, true, trial);
      if (trial.bytes.find(sequence::kitty_command, 1) == std::string::npos) {
        out.bytes += trial.bytes;
        return;
      }
    }
    for (int row = rows.first; row < rows.end; ++row) {
      encode_kitty_part(surface, layout, RowRange{row, row + 1}, columns, true, out);
      if (row == rows.first) out.flush();
    }
    return;
  }
  encode_kitty_part(surface, layout, rows, columns, replace, out);
}

void PictureEncoder::encode_kitty_part(const GraphicsSurface& surface, const PictureLayout& layout,
                                       RowRange rows, RowRange columns, bool replace,
                                       PictureOutput& out) {
  Compressor& z = *compressor_;
  BandRows band(surface, layout, rows, columns, span_source_, span_count_, row_);
  // The image, or the part of it replaced: a PNG of 4-bit colour numbers with the 16 colours.
  z.keys = "q=2,f=100,i=";
  z.keys += std::to_string(kitty_picture_image);
  if (replace) {
    // Written into the image's only frame at its place, replacing what was there.
    z.keys += ",a=f,r=1,X=1,x=";
    z.keys += std::to_string(columns.first * layout.cell_width);
    z.keys += ",y=";
    z.keys += std::to_string(rows.first * layout.cell_height);
  } else {
    // Placed at the cursor, which stays where it is.
    z.keys += ",a=T,C=1";
  }
  KittyPngWriter png(z.keys, out, z.pending, replace);
  static constexpr unsigned char signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  png.add(signature, sizeof signature);
  std::array<unsigned char, 13> header{};
  KittyPngWriter::put_u32(header.data(), static_cast<std::uint32_t>(band.width));
  KittyPngWriter::put_u32(header.data() + 4, static_cast<std::uint32_t>(band.height));
  header[8] = 4;  // bits a pixel
  header[9] = 3;  // colour numbers into a palette
  png.chunk("IHDR", header.data(), header.size());
  std::array<unsigned char, 48> palette{};
  const std::array<Rgb, 16> colours = palette_rgb(surface.palette);
  for (std::size_t c = 0; c < colours.size(); ++c) {
    palette[c * 3] = colours[c].red;
    palette[c * 3 + 1] = colours[c].green;
    palette[c * 3 + 2] = colours[c].blue;
  }
  png.chunk("PLTE", palette.data(), palette.size());
  png.send_early();

  // Rows of a filter byte ("none") and two pixels a byte, written as runs of a byte and
  // stretches copied from the row above; a row the same as the one above (every repeated row of
  // an enlarged picture) is one copy of it.
  const std::size_t line_bytes = 1 + (static_cast<std::size_t>(band.width) + 1) / 2;
  const bool rows_copied = line_bytes >= 3 && line_bytes <= DeflateWriter::largest_distance;
  DeflateWriter& deflate = z.deflate;
  deflate.start();
  Adler32 adler;
  AdlerRow row_sums;
  z.line.assign(line_bytes, 0);
  z.above.assign(line_bytes, 0);
  z.starts.assign(1, 0);
  for (const int count : band.counts()) {
    z.starts.push_back(z.starts.back() + static_cast<std::uint32_t>(count));
  }
  auto send_made = [&](std::size_t at_least) {
    std::vector<unsigned char>& made = deflate.output();
    if (made.size() < at_least || made.empty()) return;
    png.chunk("IDAT", made.data(), made.size());
    made.clear();
  };
  int previous_source = -2;
  for (int y = 0; y < band.height; ++y) {
    const int source = band.source_row(y);
    if (source != previous_source) {
      previous_source = source;
      std::uint8_t* const line = z.line.data();
      if (band.spans_are_bytes()) {
        band.pack_bytes(y, line, line_bytes);
      } else {
        pack_png_row(band.row(y), z.starts, line);
      }
      const bool above = y > 0 && rows_copied;
      mark_differing(line + 1, line, line_bytes - 1, z.marks.run_ends);
      if (above) mark_differing(line, z.above.data(), line_bytes, z.marks.differs);
      row_sums.clear();
      row_sums.add_bytes(line, line_bytes);
      deflate_png_row(line, above, line_bytes, z.marks, deflate);
      std::swap(z.line, z.above);
    } else if (rows_copied) {
      deflate.copy(line_bytes, line_bytes, z.above.back());
    } else {
      // The marks of its runs are still those of the row above.
      deflate_png_row(z.above.data(), false, line_bytes, z.marks, deflate);
    }
    adler.add(row_sums);
    send_made(idat_bytes);
  }
  deflate.finish(adler.value());
  send_made(0);
  png.chunk("IEND", nullptr, 0);
  png.finish();
}

void PictureEncoder::encode(const GraphicsSurface& surface, const PictureLayout& layout,
                            RowRange rows, RowRange columns, ImageProtocol protocol, bool replace,
                            PictureOutput& out) {
  rows = clamped(rows, layout.rows);
  columns = clamped(columns, layout.columns);
  if (rows.empty() || columns.empty() || layout.width <= 0 || layout.height <= 0) return;
  if (protocol == ImageProtocol::sixel) {
    append_move(out.bytes, layout.top + rows.first + 1, layout.left + columns.first + 1);
    encode_sixel_band(surface, layout, rows, columns, out);
    return;
  }
  if (!replace) append_move(out.bytes, layout.top + 1, layout.left + 1);
  encode_kitty(surface, layout, rows, columns, replace, out);
}

std::string encode_picture_rows(const GraphicsSurface& surface, const PictureLayout& layout,
                                RowRange rows, ImageProtocol protocol, RowRange columns,
                                bool replace) {
  PictureEncoder encoder;
  PictureOutput out;
  encoder.encode(surface, layout, rows, columns, protocol, replace, out);
  return std::move(out.bytes);
}

PictureLayout picture_layout(const TerminalSize& size) {
  if (size.columns <= 0 || size.rows <= 1 || size.pixel_width <= 0 || size.pixel_height <= 0) {
    return {};
  }
  // No screen has more pixels than this: a larger report is taken as this much.
  const int pixel_width = std::min(size.pixel_width, largest_screen_pixels);
  const int pixel_height = std::min(size.pixel_height, largest_screen_pixels);
  PictureLayout layout;
  layout.cell_width = pixel_width / size.columns;
  layout.cell_height = pixel_height / size.rows;
  if (layout.cell_width <= 0 || layout.cell_height <= 0) return {};
  const int room_width = layout.cell_width * size.columns;
  const int room_height = layout.cell_height * (size.rows - 1);
  const int whole_scale = std::min(room_width / surface_width, room_height / surface_height);
  if (whole_scale >= 1) {
    layout.width = surface_width * whole_scale;
    layout.height = surface_height * whole_scale;
  } else {
    layout.width = std::min(room_width, room_height * surface_width / surface_height);
    layout.height = layout.width * surface_height / surface_width;
    if (layout.width < min_picture_width) return {};
  }
  layout.columns = (layout.width + layout.cell_width - 1) / layout.cell_width;
  layout.rows = (layout.height + layout.cell_height - 1) / layout.cell_height;
  // Centred; the rows above and below differ by one at most, and the bottom row stays free
  // since the picture takes one row less than the terminal has.
  layout.top = (size.rows - layout.rows) / 2;
  layout.left = (size.columns - layout.columns) / 2;
  return layout;
}

}  // namespace tavo
