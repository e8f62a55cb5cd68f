// Drives the kitty pictures' deflate writer with arbitrary sequences of literals, runs and copies
// (every distance that the data allows, lengths from 3 to beyond a block) and checks that zlib
// inflates the stream to exactly the data meant, with the writer's Adler-32 sum, and that the
// CRC agrees with zlib's. Skewed symbol counts reach the limit of 15 bits a code.
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_target.hpp"
#include "platform/terminal/deflate_writer.hpp"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

// The input read a byte at a time; zeros once it is used up.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool more() const { return at_ < size_; }
  std::uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  std::size_t number(std::size_t bytes) {
    std::size_t value = 0;
    for (std::size_t i = 0; i < bytes; ++i) value = value << 8 | byte();
    return value;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// At most this much data a stream, so that one input stays quick.
constexpr std::size_t most_data = 1 << 18;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in(data, size);
  tavo::DeflateWriter writer;
  writer.start();
  std::vector<std::uint8_t> expected;
  tavo::AdlerRow row;
  tavo::Adler32 adler;

  while (in.more() && expected.size() < most_data) {
    const std::uint8_t op = in.byte();
    switch (op % 4) {
      case 0: {
        const std::uint8_t value = in.byte();
        writer.literal(value);
        expected.push_back(value);
        row.add_run(value, 1);
        break;
      }
      case 1: {
        const std::uint8_t value = in.byte();
        const std::size_t count = in.number(op & 0x80 ? 2 : 1);
        writer.run(value, count);
        expected.insert(expected.end(), count, value);
        row.add_run(value, count);
        break;
      }
      default: {
        if (expected.empty()) break;
        const std::size_t reach = std::min(expected.size(), tavo::DeflateWriter::largest_distance);
        const std::size_t distance = 1 + in.number(2) % reach;
        const std::size_t length = 3 + in.number(op & 0x80 ? 2 : 1);
        const std::size_t from = expected.size() - distance;
        for (std::size_t i = 0; i < length; ++i) {
          const std::uint8_t value = expected[from + i];
          expected.push_back(value);
          row.add_run(value, 1);
        }
        // Sometimes the caller knows the copy's last byte, sometimes not.
        writer.copy(distance, length, op & 0x40 ? expected.back() : -1);
        break;
      }
    }
    // The sums a row at a time, as the pictures take them.
    if (op & 0x20) {
      adler.add(row);
      row.clear();
    }
  }
  adler.add(row);
  require(adler.value() ==
          ::adler32(::adler32(0, nullptr, 0), expected.data(), static_cast<uInt>(expected.size())));
  require(tavo::crc32_of(0, expected.data(), expected.size()) ==
          ::crc32(0, expected.data(), static_cast<uInt>(expected.size())));

  writer.finish(adler.value());
  const std::vector<unsigned char>& stream = writer.output();
  std::vector<std::uint8_t> inflated(expected.size() + 1);
  uLongf inflated_size = static_cast<uLongf>(inflated.size());
  require(::uncompress(inflated.data(), &inflated_size, stream.data(),
                       static_cast<uLong>(stream.size())) == Z_OK);
  require(inflated_size == expected.size());
  require(std::equal(expected.begin(), expected.end(), inflated.begin()));
  return 0;
}
