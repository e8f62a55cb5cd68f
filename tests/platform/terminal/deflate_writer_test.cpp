/*
 * Sends the same literals, runs and copies to a DeflateWriter and to a plain byte vector, then has
 * zlib inflate the finished stream to see that the two agree. Written keeps the pair in step: a
 * case writes through it, and inflated() closes the stream with the Adler-32 sum that zlib checks
 * while unpacking. The last two tests hold AdlerRow, Adler32 and crc32_of against zlib's own sums
 * over the same bytes.
 */
#include "platform/terminal/deflate_writer.hpp"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace tavo {
namespace {

// What is written into the stream, and the data it stands for, kept side by side.
class Written {
 public:
  Written() { deflate.start(); }
  void literal(std::uint8_t byte) {
    deflate.literal(byte);
    data.push_back(byte);
  }
  void run(std::uint8_t value, std::size_t count) {
    deflate.run(value, count);
    data.insert(data.end(), count, value);
  }
  void copy(std::size_t distance, std::size_t length, bool tell_last = false) {
    // The distance must be from 1 to data.size(), or this subtraction wraps. The source start is
    // fixed before the bytes are appended one by one, so a copy may overlap itself: distance 1 and
    // length 3 repeats the last byte three times. The data grows first because data.back() must
    // already be the copy's last byte when it is told to the writer; -1 stands for not told.
    const std::size_t from = data.size() - distance;
    for (std::size_t i = 0; i < length; ++i) data.push_back(data[from + i]);
    deflate.copy(distance, length, tell_last ? data.back() : -1);
  }
  // The stream finished with the data's sum, inflated again.
  std::vector<unsigned char> inflated() {
    deflate.finish(static_cast<std::uint32_t>(
        adler32(adler32(0, nullptr, 0), data.data(), static_cast<uInt>(data.size()))));
    // The 16 spare bytes give empty data a real buffer, and let a stream that yields a few bytes
    // too many show up as a difference in the data.
    std::vector<unsigned char> out(data.size() + 16);
    uLongf size = out.size();
    const std::vector<unsigned char>& packed = deflate.output();
    EXPECT_EQ(uncompress(out.data(), &size, packed.data(), packed.size()), Z_OK);
    out.resize(size);
    return out;
  }
  DeflateWriter deflate;
  std::vector<unsigned char> data;
};

struct StreamCase {
  const char* name;
  void (*write)(Written&);
};

TEST(DeflateWriter, EveryStreamInflatesToItsData) {
  const StreamCase cases[] = {
      {"nothing", [](Written&) {}},
      {"one byte", [](Written& w) { w.literal(0x42); }},
      // A block this small takes the fixed codes, whose literals 144-255 have nine bits.
      {"a few bytes above 143",
       [](Written& w) {
         // 0x8F is 143, the last literal with eight bits, and 0x90 is 144, the first with nine.
         for (const int b : {0x00, 0x8F, 0x90, 0xAA, 0xFF}) w.literal(static_cast<std::uint8_t>(b));
       }},
      {"every byte value once",
       [](Written& w) {
         for (int b = 0; b < 256; ++b) w.literal(static_cast<std::uint8_t>(b));
       }},
      {"runs about the longest copy",
       [](Written& w) {
         // A DEFLATE copy is 3 to 258 bytes long, so these lengths leave awkward remainders: 260
         // is 258 + 2, too short for a second copy, while 261 is 258 + 3. Cast to a byte, each
         // length differs from the one before it (258 gives 2, after 4), so each pair begins with
         // a new value.
         for (const std::size_t n :
              {1u, 2u, 3u, 4u, 258u, 259u, 260u, 261u, 262u, 516u, 517u, 518u, 1000u}) {
           w.run(static_cast<std::uint8_t>(n), n);
           w.run(static_cast<std::uint8_t>(n), n);  // the same byte again: copied from the run
         }
       }},
      {"every byte value and copies of every distance code",
       [](Written& w) {
         for (int b = 0; b < 256; ++b) w.literal(static_cast<std::uint8_t>(b));
         // Above 4, each doubling of the distance spans two distance codes. The power of two ends
         // the upper one and two thirds of it falls in the lower: 16 has code 7, and 16 - 5 = 11
         // has code 6.
         for (std::size_t distance = 1; distance <= 32768; distance *= 2) {
           while (w.data.size() < distance) w.run(static_cast<std::uint8_t>(distance), 300);
           w.copy(distance, 3 + distance % 250);
           // 259 is one more than a single copy can hold, and 258 + 1 is no valid split, as the
           // rest would be under 3.
           w.copy(distance - distance / 3, 259, true);
         }
       }},
      {"rows copied from the row above, as a PNG of repeated rows is written",
       [](Written& w) {
         constexpr std::size_t row = 641;
         for (int y = 0; y < 300; ++y) {
           if (y % 2 == 1) {
             w.copy(row, row, true);
             continue;
           }
           w.literal(0);
           for (std::size_t x = 1; x < row;) {
             // Capped at row - x so that each row is exactly 641 bytes; otherwise the copy at
             // distance 641 would not line up with the row above.
             const std::size_t n =
                 std::min<std::size_t>(row - x, 1 + (x * 7 + static_cast<std::size_t>(y)) % 40);
             w.run(static_cast<std::uint8_t>((x / 40 + static_cast<std::size_t>(y) / 8) * 17), n);
             x += n;
           }
         }
       }},
      {"many blocks of random bytes and copies",
       [](Written& w) {
         std::mt19937 random(7);
         for (int i = 0; i < 5 * static_cast<int>(DeflateWriter::block_symbols); ++i) {
           const unsigned pick = random() % 8;
           // Literals are written until 300 bytes exist, since the copies below reach back as far
           // as 300.
           if (pick < 5 || w.data.size() < 300) {
             w.literal(static_cast<std::uint8_t>(random() % (pick == 0 ? 256 : 16)));
           } else if (pick < 7) {
             w.run(static_cast<std::uint8_t>(random()), random() % 20 + 1);
           } else {
             w.copy(random() % 300 + 1, random() % 300 + 3);
           }
         }
       }},
      {"counts far apart, whose codes would be longer than 15 bits",
       [](Written& w) {
         // Symbol counts as the Fibonacci numbers: a Huffman tree 20 deep, limited to 15.
         std::uint32_t a = 1;
         std::uint32_t b = 1;
         for (int symbol = 0; symbol < 20; ++symbol) {
           // The counts go 1, 1, 2, 3, 5 up to 6765, and symbol * 11 stays distinct and within a
           // byte, at most 209.
           for (std::uint32_t i = 0; i < a; ++i) w.literal(static_cast<std::uint8_t>(symbol * 11));
           const std::uint32_t next = a + b;
           a = b;
           b = next;
         }
       }},
  };
  for (const StreamCase& c : cases) {
    SCOPED_TRACE(c.name);
    Written w;
    c.write(w);
    EXPECT_EQ(w.inflated(), w.data);
  }
}

TEST(DeflateWriter, AStartedStreamKeepsNothingOfTheOneBefore) {
  Written first;
  first.run(5, 1000);
  first.inflated();
  // Started again: a run of the byte last written is not a copy of what came before.
  Written second;
  second.deflate = first.deflate;
  // Had the last byte, 5, survived this call, the run could open with a copy reaching before the
  // stream's first byte, which zlib refuses.
  second.deflate.start();
  second.run(5, 10);
  EXPECT_EQ(second.inflated(), second.data);
}

TEST(DeflateWriter, SumsTakenARunAtATimeAreAdlerAndCrc) {
  std::mt19937 random(3);
  std::vector<unsigned char> data;
  Adler32 adler;
  for (int row = 0; row < 60; ++row) {
    // Fresh for each row: the sums cover that row alone, whatever its position, and add() joins
    // them to the running value.
    AdlerRow sums;
    const std::size_t begin = data.size();
    for (int run = 0; run < 50; ++run) {
      const auto value = static_cast<std::uint8_t>(random());
      // Now and then a long one: the row's sums stay exact.
      const std::size_t count = random() % (run == 0 && row % 10 == 0 ? 200000 : 300) + 1;
      sums.add_run(value, count);
      data.insert(data.end(), count, value);
    }
    adler.add(sums);
    // The row once more, from its sums alone.
    adler.add(sums);
    data.insert(data.end(), data.begin() + static_cast<std::ptrdiff_t>(begin), data.end());
  }
  EXPECT_EQ(adler.value(),
            adler32(adler32(0, nullptr, 0), data.data(), static_cast<uInt>(data.size())));
  EXPECT_EQ(crc32_of(0, data.data(), data.size()),
            crc32(crc32(0, nullptr, 0), data.data(), static_cast<uInt>(data.size())));
  // An earlier result passed as the first argument carries the sum on: 100 bytes and then 50 equal
  // 150 at once.
  EXPECT_EQ(crc32_of(crc32_of(0, data.data(), 100), data.data() + 100, 50),
            crc32(0, data.data(), 150));
}

TEST(DeflateWriter, RowSumsTakenFromTheirBytesAreAdler) {
  // Rows of every length about the steps of sixteen bytes, one long one, and runs after bytes.
  std::mt19937 random(5);
  std::vector<unsigned char> data;
  Adler32 adler;
  std::vector<std::size_t> lengths = {70000};
  for (std::size_t n = 0; n <= 70; ++n) lengths.push_back(n);
  for (const std::size_t length : lengths) {
    AdlerRow sums;
    std::vector<std::uint8_t> row(length);
    for (std::uint8_t& byte : row)
      byte = static_cast<std::uint8_t>(random() % 4 == 0 ? 255 : random());
    sums.add_bytes(row.data(), row.size());
    data.insert(data.end(), row.begin(), row.end());
    // The count is 0 to 4, so empty runs occur too. For length 17 the row is 17 bytes, a run of 2,
    // then 8 bytes again.
    sums.add_run(7, length % 5);
    data.insert(data.end(), length % 5, 7);
    sums.add_bytes(row.data(), row.size() / 2);
    data.insert(data.end(), row.begin(), row.begin() + static_cast<std::ptrdiff_t>(length / 2));
    adler.add(sums);
  }
  EXPECT_EQ(adler.value(),
            adler32(adler32(0, nullptr, 0), data.data(), static_cast<uInt>(data.size())));
}

}  // namespace
}  // namespace tavo
