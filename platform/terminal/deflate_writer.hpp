// A zlib stream (deflate) written from what the caller knows of its data: single bytes, runs of
// one byte and copies of bytes written before (a PNG row the same as the one above). Nothing is
// searched for: the caller says where the repeats are, so a picture of long runs and repeated
// rows costs a few symbols a row. Each block of symbols is coded with Huffman codes made for it,
// or with the fixed codes where those come out shorter. Pure: the bytes stay in output().
#pragma once

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavo {

// The Adler-32 sum of a zlib stream's data, taken a row of runs at a time: a row's sums are made
// once and added again for every row that repeats it.
struct AdlerRow {
  std::uint64_t sum = 0;       // of its bytes
  std::uint64_t weighted = 0;  // of each byte times the number of bytes from it to the row's end
  std::uint64_t length = 0;
  // Adds `count` bytes of `value` at the row's end.
  void add_run(std::uint8_t value, std::uint64_t count);
  // Adds the `count` bytes at `bytes` at the row's end.
  void add_bytes(const std::uint8_t* bytes, std::size_t count);
  void clear() { *this = AdlerRow{}; }
};

class Adler32 {
 public:
  // The data continues with the bytes of `row`.
  void add(const AdlerRow& row);
  std::uint32_t value() const { return static_cast<std::uint32_t>((high_ << 16) | low_); }

 private:
  std::uint64_t low_ = 1;
  std::uint64_t high_ = 0;
};

// The CRC-32 of PNG chunks (and zlib's): `crc` continued over `length` bytes.
std::uint32_t crc32_of(std::uint32_t crc, const unsigned char* bytes, std::size_t length);

namespace deflate_codes {

// Of each copy length 3-258: its length code less 257 (bits 5-9), the value of the code's extra
// bits (bits 0-4) and their number (bits 10-12).
inline constexpr std::array<std::uint16_t, 259> length_codes = [] {
  std::array<std::uint16_t, 259> codes{};
  for (std::uint32_t length = 3; length <= 258; ++length) {
    const std::uint32_t from = length - 3;
    std::uint32_t code = from;
    std::uint32_t extra_bits = 0;
    std::uint32_t extra = 0;
    if (length == 258) {
      code = 28;
    } else if (from >= 8) {
      const auto top = static_cast<std::uint32_t>(std::bit_width(from)) - 1;  // 3-7
      extra_bits = top - 2;
      const std::uint32_t step = (from >> extra_bits) & 3;
      code = 4 * (top - 1) + step;
      extra = from - ((4 + step) << extra_bits);
    }
    codes[length] = static_cast<std::uint16_t>(extra_bits << 10 | code << 5 | extra);
  }
  return codes;
}();

// The distance code (0-29) of a copy from `distance` + 1 bytes back (bits 13-17), with the value
// of its extra bits (bits 0-12).
constexpr std::uint32_t distance_code(std::uint32_t distance) {
  if (distance < 4) return distance << 13;
  const auto top = static_cast<std::uint32_t>(std::bit_width(distance)) - 1;  // 2-14
  const std::uint32_t extra_bits = top - 1;
  const std::uint32_t step = (distance >> extra_bits) & 1;
  return (2 * top + step) << 13 | (distance - ((2 + step) << extra_bits));
}

}  // namespace deflate_codes

class DeflateWriter {
 public:
  // A new stream: the zlib header into output(), nothing of the previous stream kept.
  void start();
  // One byte of data.
  void literal(std::uint8_t byte) {
    symbols_[symbol_count_++] = byte;
    ++literal_counts_[byte];
    last_ = byte;
    if (symbol_count_ == block_symbols) write_block(false);
  }
  // `count` bytes of `value`: a copy of the byte before where it is the same.
  void run(std::uint8_t value, std::size_t count) {
    if (count == 0) return;
    if (last_ != value) {
      literal(value);
      --count;
    }
    if (count >= 3) {
      copy(1, count);
    } else {
      for (; count > 0; --count) literal(value);
    }
  }
  // `length` bytes (at least 3) copied from `distance` bytes back (1 to 32768); `last_byte` is
  // the copy's last byte where the caller knows it (-1 where not).
  void copy(std::size_t distance, std::size_t length, int last_byte = -1) {
    // The last byte stays where the copy repeats whole stretches of `distance` bytes.
    const bool keeps_last = distance == 1 || (length >= distance && length % distance == 0);
    const std::uint32_t from =
        deflate_codes::distance_code(static_cast<std::uint32_t>(distance - 1));
    // Pieces of at most 258 bytes, none shorter than 3.
    while (length > 258) {
      const std::size_t piece = length - 258 < 3 ? length - 3 : 258;
      add_copy(from, piece);
      length -= piece;
    }
    add_copy(from, length);
    if (!keeps_last) last_ = last_byte;
  }
  // The last block and the data's Adler-32 sum `adler`: the stream is complete.
  void finish(std::uint32_t adler);
  // The bytes of the blocks written so far; the caller takes them out as it likes.
  std::vector<unsigned char>& output() { return out_; }

  // Symbols gathered before a block of them is written (8 KB of them). Codes made for fewer rows
  // of a picture fit those rows better, while each block brings a header of its own: blocks of
  // 1536 to 2560 symbols make the fewest bytes of the gain diagram (16384 made 2.6 % more).
  static constexpr std::size_t block_symbols = 2048;
  static constexpr std::size_t largest_distance = 32768;

 private:
  void write_block(bool last);
  // A copy of `length` bytes (3-258) from the distance coded as `from`.
  void add_copy(std::uint32_t from, std::size_t length) {
    const std::uint32_t coded = deflate_codes::length_codes[length];
    symbols_[symbol_count_++] = copy_flag | (coded & 0x3FF) << 18 | from;
    ++literal_counts_[257 + ((coded >> 5) & 31)];
    ++distance_counts_[from >> 13];
    if (symbol_count_ == block_symbols) write_block(false);
  }
  void align();

  std::vector<unsigned char> out_;
  // A literal is its byte; a copy is flagged by its top bit, with the codes of its length (less
  // 257) and distance and their extra values. Room for a block of them, `symbol_count_` used.
  static constexpr std::uint32_t copy_flag = 0x80000000u;
  std::vector<std::uint32_t> symbols_;
  std::size_t symbol_count_ = 0;
  std::array<std::uint32_t, 286> literal_counts_{};
  std::array<std::uint32_t, 30> distance_counts_{};
  // Bits of the last block not yet a whole byte (fewer than eight), the first lowest.
  std::uint64_t bits_ = 0;
  int count_ = 0;
  int last_ = -1;  // the last byte of the data, where known
};

}  // namespace tavo
