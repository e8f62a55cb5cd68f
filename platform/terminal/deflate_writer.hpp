// A zlib stream (deflate) written from what the caller knows of its data: single bytes, runs of
// one byte and copies of bytes written before (a PNG row the same as the one above). Nothing is
// searched for: the caller says where the repeats are, so a picture of long runs and repeated
// rows costs a few symbols a row. Each block of symbols is coded with Huffman codes made for it,
// or with the fixed codes where those come out shorter. Pure: the bytes stay in output().
#pragma once

#include <array>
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

class DeflateWriter {
 public:
  // A new stream: the zlib header into output(), nothing of the previous stream kept.
  void start();
  // One byte of data.
  void literal(std::uint8_t byte);
  // `count` bytes of `value`: a copy of the byte before where it is the same.
  void run(std::uint8_t value, std::size_t count);
  // `length` bytes (at least 3) copied from `distance` bytes back (1 to 32768); `last_byte` is
  // the copy's last byte where the caller knows it (-1 where not).
  void copy(std::size_t distance, std::size_t length, int last_byte = -1);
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
  // Into the room made by write_block() at `put_`.
  void put_bits(std::uint32_t value, int count) {
    bits_ |= std::uint64_t{value} << count_;
    count_ += count;
    if (count_ >= 32) {
      put_[0] = static_cast<unsigned char>(bits_);
      put_[1] = static_cast<unsigned char>(bits_ >> 8);
      put_[2] = static_cast<unsigned char>(bits_ >> 16);
      put_[3] = static_cast<unsigned char>(bits_ >> 24);
      put_ += 4;
      bits_ >>= 32;
      count_ -= 32;
    }
  }
  void align();

  std::vector<unsigned char> out_;
  // A literal is its byte; a copy is flagged by its top bit, with the codes of its length (less
  // 257) and distance and their extra values.
  std::vector<std::uint32_t> symbols_;
  std::array<std::uint32_t, 286> literal_counts_{};
  std::array<std::uint32_t, 30> distance_counts_{};
  std::uint64_t extra_bits_ = 0;  // of the copies gathered
  std::uint64_t bits_ = 0;
  int count_ = 0;
  unsigned char* put_ = nullptr;
  int last_ = -1;  // the last byte of the data, where known
};

}  // namespace tavo
