#include "platform/terminal/deflate_writer.hpp"

#include <algorithm>
#include <bit>
#include <cstring>
#include <span>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tavo {

namespace {

constexpr std::uint64_t adler_base = 65521;

// The CRC of each byte value, and for slicing by eight the CRC of each byte value followed by
// 1-7 zero bytes.
constexpr std::array<std::array<std::uint32_t, 256>, 8> crc_tables = [] {
  std::array<std::array<std::uint32_t, 256>, 8> tables{};
  for (std::uint32_t n = 0; n < 256; ++n) {
    std::uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    tables[0][n] = c;
  }
  for (std::size_t t = 1; t < 8; ++t) {
    for (std::size_t n = 0; n < 256; ++n) {
      const std::uint32_t before = tables[t - 1][n];
      tables[t][n] = (before >> 8) ^ tables[0][before & 0xFF];
    }
  }
  return tables;
}();

constexpr int end_of_block = 256;
constexpr int longest_code = 15;
constexpr int longest_length_code = 7;

// The extra bits of the length codes 257-285 and of the distance codes 0-29.
constexpr std::array<int, 29> length_extra_bits = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                   2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<int, 30> distance_extra_bits = {0, 0, 0,  0,  1,  1,  2,  2,  3,  3,
                                                     4, 4, 5,  5,  6,  6,  7,  7,  8,  8,
                                                     9, 9, 10, 10, 11, 11, 12, 12, 13, 13};

// Huffman code lengths of at most `limit` bits for the symbols counted in `counts` (0 for those
// not used): the most frequent get the shortest. Lengths beyond the limit are brought back to it
// and the code made whole again by lengthening shorter codes.
template <std::size_t N>
void huffman_lengths(const std::array<std::uint32_t, N>& counts, int limit,
                     std::array<std::uint8_t, N>& lengths) {
  lengths.fill(0);
  std::array<std::pair<std::uint32_t, int>, N> used{};
  int symbols = 0;
  for (std::size_t i = 0; i < N; ++i) {
    if (counts[i] > 0) used[static_cast<std::size_t>(symbols++)] = {counts[i], static_cast<int>(i)};
  }
  if (symbols == 0) return;
  if (symbols == 1) {
    lengths[static_cast<std::size_t>(used[0].second)] = 1;
    return;
  }
  std::sort(used.begin(), used.begin() + symbols);
  // The tree from two queues: the leaves by count, and the inner nodes as they are made (in
  // increasing weight); a node's parent always comes after it.
  std::array<std::uint64_t, 2 * N> weight{};
  std::array<int, 2 * N> parent{};
  std::array<int, 2 * N> depth{};
  for (int i = 0; i < symbols; ++i)
    weight[static_cast<std::size_t>(i)] = used[static_cast<std::size_t>(i)].first;
  int leaf = 0;
  int inner = symbols;
  const int nodes = 2 * symbols - 1;
  for (int next = symbols; next < nodes; ++next) {
    std::array<int, 2> pick{};
    for (int& p : pick) {
      if (leaf < symbols && (inner >= next || weight[static_cast<std::size_t>(leaf)] <=
                                                  weight[static_cast<std::size_t>(inner)])) {
        p = leaf++;
      } else {
        p = inner++;
      }
    }
    weight[static_cast<std::size_t>(next)] =
        weight[static_cast<std::size_t>(pick[0])] + weight[static_cast<std::size_t>(pick[1])];
    parent[static_cast<std::size_t>(pick[0])] = next;
    parent[static_cast<std::size_t>(pick[1])] = next;
  }
  depth[static_cast<std::size_t>(nodes - 1)] = 0;
  std::array<int, longest_code + 2> per_length{};
  for (int i = nodes - 2; i >= 0; --i) {
    depth[static_cast<std::size_t>(i)] =
        depth[static_cast<std::size_t>(parent[static_cast<std::size_t>(i)])] + 1;
    if (i < symbols)
      ++per_length[static_cast<std::size_t>(std::min(depth[static_cast<std::size_t>(i)], limit))];
  }
  std::uint32_t total = 0;
  for (int i = 1; i <= limit; ++i) {
    total += static_cast<std::uint32_t>(per_length[static_cast<std::size_t>(i)]) << (limit - i);
  }
  while (total != (1u << limit)) {
    --per_length[static_cast<std::size_t>(limit)];
    for (int i = limit - 1; i > 0; --i) {
      if (per_length[static_cast<std::size_t>(i)] > 0) {
        --per_length[static_cast<std::size_t>(i)];
        per_length[static_cast<std::size_t>(i + 1)] += 2;
        break;
      }
    }
    --total;
  }
  int next_symbol = symbols;
  for (int length = 1; length <= limit; ++length) {
    for (int k = 0; k < per_length[static_cast<std::size_t>(length)]; ++k) {
      lengths[static_cast<std::size_t>(used[static_cast<std::size_t>(--next_symbol)].second)] =
          static_cast<std::uint8_t>(length);
    }
  }
}

// The canonical codes of `lengths`, bit-reversed as deflate writes them (first bit lowest).
template <std::size_t N>
void canonical_codes(const std::array<std::uint8_t, N>& lengths,
                     std::array<std::uint16_t, N>& codes) {
  std::array<std::uint32_t, longest_code + 1> per_length{};
  for (std::uint8_t length : lengths) ++per_length[length];
  per_length[0] = 0;
  std::array<std::uint32_t, longest_code + 1> next{};
  std::uint32_t code = 0;
  for (int bits = 1; bits <= longest_code; ++bits) {
    code = (code + per_length[static_cast<std::size_t>(bits - 1)]) << 1;
    next[static_cast<std::size_t>(bits)] = code;
  }
  for (std::size_t i = 0; i < N; ++i) {
    const int length = lengths[i];
    if (length == 0) {
      codes[i] = 0;
      continue;
    }
    std::uint32_t value = next[static_cast<std::size_t>(length)]++;
    std::uint32_t reversed = 0;
    for (int b = 0; b < length; ++b) {
      reversed = (reversed << 1) | (value & 1);
      value >>= 1;
    }
    codes[i] = static_cast<std::uint16_t>(reversed);
  }
}

// At least two symbols of a code are used: a code of one symbol is not whole, which an inflater
// may refuse.
template <std::size_t N>
void at_least_two(std::array<std::uint32_t, N>& counts) {
  auto used = std::count_if(counts.begin(), counts.end(), [](std::uint32_t c) { return c > 0; });
  for (std::size_t i = 0; i < N && used < 2; ++i) {
    if (counts[i] == 0) {
      counts[i] = 1;
      ++used;
    }
  }
}

// Bits into room made for them, the first bit lowest: the bits waiting are stored eight bytes
// at a time, whole or not (the room has eight bytes to spare), and the whole bytes passed,
// without a branch; fewer than eight bits wait. A local of the writing function, so that its
// stores of bytes do not make it read its own state again from memory.
struct BitPut {
  unsigned char* to;
  std::uint64_t bits;
  int count;

  // `length` bits (at most 32) of `value`.
  void put(std::uint32_t value, int length) {
    bits |= std::uint64_t{value} << count;
    count += length;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(to, &bits, sizeof bits);
    } else {
      for (int i = 0; i < 8; ++i) to[i] = static_cast<unsigned char>(bits >> (8 * i));
    }
    to += count >> 3;
    bits >>= count & ~7;
    count &= 7;
  }
};

// The order in which the code length code's lengths are written.
constexpr std::array<int, 19> length_code_order = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                   11, 4,  12, 3, 13, 2, 14, 1, 15};

}  // namespace

void AdlerRow::add_run(std::uint8_t value, std::uint64_t count) {
  // Every byte before moves `count` further from the row's end; the new ones weigh count … 1.
  // A row of at most some millions of bytes keeps both sums within 64 bits.
  weighted += count * sum + value * (count * (count + 1) / 2);
  sum += value * count;
  length += count;
}

void AdlerRow::add_bytes(const std::uint8_t* bytes, std::size_t count) {
  // The bytes' own sums: `own` of them, and `own_weighted` of each times the number of bytes
  // from it to their end; the bytes before move `count` further from the row's end.
  std::uint64_t own = 0;
  std::uint64_t own_weighted = 0;
  std::size_t i = 0;
#if defined(__SSE2__)
  // Sixteen bytes a step: their sum, and their sum weighted 16 … 1 within the step; every step
  // before weighs each of its bytes 16 more. The lanes hold the sums of rows of megabytes.
  if (count >= 16) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i weights_high = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
    const __m128i weights_low = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
    __m128i sums = zero;         // of the steps so far (two 64-bit lanes)
    __m128i sums_before = zero;  // of the sums before each step
    __m128i within = zero;       // weighted within the steps (four 32-bit lanes)
    for (; i + 16 <= count; i += 16) {
      const __m128i step = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + i));
      sums_before = _mm_add_epi64(sums_before, sums);
      sums = _mm_add_epi64(sums, _mm_sad_epu8(step, zero));
      within = _mm_add_epi32(within, _mm_madd_epi16(_mm_unpacklo_epi8(step, zero), weights_high));
      within = _mm_add_epi32(within, _mm_madd_epi16(_mm_unpackhi_epi8(step, zero), weights_low));
    }
    std::array<std::uint64_t, 2> sum_lanes{};
    std::array<std::uint64_t, 2> before_lanes{};
    std::array<std::uint32_t, 4> within_lanes{};
    _mm_storeu_si128(reinterpret_cast<__m128i*>(sum_lanes.data()), sums);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(before_lanes.data()), sums_before);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(within_lanes.data()), within);
    own = sum_lanes[0] + sum_lanes[1];
    // So far weighted from the end of the last step.
    own_weighted = 16 * (before_lanes[0] + before_lanes[1]) + within_lanes[0] + within_lanes[1] +
                   within_lanes[2] + within_lanes[3];
  }
#endif
  for (; i < count; ++i) {
    own += bytes[i];
    own_weighted += own;
  }
  weighted += count * sum + own_weighted;
  sum += own;
  length += count;
}

void Adler32::add(const AdlerRow& row) {
  high_ = (high_ + row.length % adler_base * low_ + row.weighted % adler_base) % adler_base;
  low_ = (low_ + row.sum % adler_base) % adler_base;
}

std::uint32_t crc32_of(std::uint32_t crc, const unsigned char* bytes, std::size_t length) {
  crc = ~crc;
  std::size_t i = 0;
  // Eight bytes a step (in the order they stand, whatever the machine's byte order).
  for (; i + 8 <= length; i += 8) {
    const std::uint32_t low =
        crc ^ (std::uint32_t{bytes[i]} | std::uint32_t{bytes[i + 1]} << 8 |
               std::uint32_t{bytes[i + 2]} << 16 | std::uint32_t{bytes[i + 3]} << 24);
    crc = crc_tables[7][low & 0xFF] ^ crc_tables[6][(low >> 8) & 0xFF] ^
          crc_tables[5][(low >> 16) & 0xFF] ^ crc_tables[4][low >> 24] ^
          crc_tables[3][bytes[i + 4]] ^ crc_tables[2][bytes[i + 5]] ^ crc_tables[1][bytes[i + 6]] ^
          crc_tables[0][bytes[i + 7]];
  }
  for (; i < length; ++i) crc = crc_tables[0][(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void DeflateWriter::start() {
  out_.clear();
  symbols_.resize(block_symbols);
  symbol_count_ = 0;
  literal_counts_.fill(0);
  distance_counts_.fill(0);
  bits_ = 0;
  count_ = 0;
  last_ = -1;
  // Deflate with a window of 32 KB, no dictionary; the check bits make the pair a multiple of 31.
  out_.push_back(0x78);
  out_.push_back(0x01);
}

void DeflateWriter::finish(std::uint32_t adler) {
  write_block(true);
  align();
  for (int shift = 24; shift >= 0; shift -= 8) {
    out_.push_back(static_cast<unsigned char>(adler >> shift));
  }
}

void DeflateWriter::align() {
  while (count_ > 0) {
    out_.push_back(static_cast<unsigned char>(bits_));
    bits_ >>= 8;
    count_ -= 8;
  }
  bits_ = 0;
  count_ = 0;
}

void DeflateWriter::write_block(bool last) {
  literal_counts_[end_of_block] += 1;
  at_least_two(distance_counts_);

  // The block's own codes, and what their header costs: the lengths of both codes as one
  // sequence, runs of a length and of zeros shortened (symbols 16, 17, 18).
  std::array<std::uint8_t, 286> literal_lengths{};
  std::array<std::uint8_t, 30> distance_lengths{};
  huffman_lengths(literal_counts_, longest_code, literal_lengths);
  huffman_lengths(distance_counts_, longest_code, distance_lengths);
  int literals = 286;
  while (literals > 257 && literal_lengths[static_cast<std::size_t>(literals - 1)] == 0) --literals;
  int distances = 30;
  while (distances > 1 && distance_lengths[static_cast<std::size_t>(distances - 1)] == 0)
    --distances;
  std::array<std::uint8_t, 286 + 30> all{};
  std::copy_n(literal_lengths.begin(), literals, all.begin());
  std::copy_n(distance_lengths.begin(), distances, all.begin() + literals);
  const int lengths = literals + distances;
  // Each entry: the symbol (0-18) and its extra value.
  std::vector<std::pair<int, int>> length_symbols;
  std::array<std::uint32_t, 19> length_counts{};
  auto add = [&](int symbol, int extra) {
    length_symbols.emplace_back(symbol, extra);
    ++length_counts[static_cast<std::size_t>(symbol)];
  };
  for (int i = 0; i < lengths;) {
    const int value = all[static_cast<std::size_t>(i)];
    int run = 1;
    while (i + run < lengths && all[static_cast<std::size_t>(i + run)] == value) ++run;
    i += run;
    if (value == 0) {
      while (run >= 11) {
        const int piece = std::min(run, 138);
        add(18, piece - 11);
        run -= piece;
      }
      if (run >= 3) {
        add(17, run - 3);
        run = 0;
      }
    } else {
      add(value, 0);
      --run;
      while (run >= 3) {
        const int piece = std::min(run, 6);
        add(16, piece - 3);
        run -= piece;
      }
    }
    for (; run > 0; --run) add(value, 0);
  }
  at_least_two(length_counts);
  std::array<std::uint8_t, 19> length_lengths{};
  huffman_lengths(length_counts, longest_length_code, length_lengths);
  int length_code_count = 19;
  while (length_code_count > 4 &&
         length_lengths[static_cast<std::size_t>(
             length_code_order[static_cast<std::size_t>(length_code_count - 1)])] == 0) {
    --length_code_count;
  }

  // Bits of each way, but for the extra bits, which are the same in both.
  auto fixed_literal_length = [](std::size_t s) {
    return s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8;
  };
  std::uint64_t fixed_bits = 0;
  std::uint64_t own_bits = 14 + 3 * static_cast<std::uint64_t>(length_code_count);
  for (std::size_t s = 0; s < literal_counts_.size(); ++s) {
    fixed_bits +=
        std::uint64_t{literal_counts_[s]} * static_cast<std::uint64_t>(fixed_literal_length(s));
    own_bits += std::uint64_t{literal_counts_[s]} * literal_lengths[s];
  }
  for (std::size_t s = 0; s < distance_counts_.size(); ++s) {
    fixed_bits += std::uint64_t{distance_counts_[s]} * 5;
    own_bits += std::uint64_t{distance_counts_[s]} * distance_lengths[s];
  }
  for (const auto& [symbol, extra] : length_symbols) {
    own_bits += length_lengths[static_cast<std::size_t>(symbol)];
    own_bits += symbol == 16 ? 2 : symbol == 17 ? 3 : symbol == 18 ? 7 : 0;
  }

  const bool fixed = fixed_bits <= own_bits;
  std::array<std::uint16_t, 286> literal_codes{};
  std::array<std::uint16_t, 30> distance_codes{};
  if (fixed) {
    // The fixed code is made over all 288 literal/length symbols (286 and 287 are never sent but
    // take their place among the codes of 8 bits) and 32 distance symbols.
    std::array<std::uint8_t, 288> fixed_literal_lengths{};
    for (std::size_t s = 0; s < fixed_literal_lengths.size(); ++s) {
      fixed_literal_lengths[s] = static_cast<std::uint8_t>(fixed_literal_length(s));
    }
    std::array<std::uint16_t, 288> fixed_literal_codes{};
    canonical_codes(fixed_literal_lengths, fixed_literal_codes);
    std::copy_n(fixed_literal_lengths.begin(), literal_lengths.size(), literal_lengths.begin());
    std::copy_n(fixed_literal_codes.begin(), literal_codes.size(), literal_codes.begin());
    distance_lengths.fill(5);
  } else {
    canonical_codes(literal_lengths, literal_codes);
  }
  canonical_codes(distance_lengths, distance_codes);

  // Room for the block, whose size is known now, and for the bits of the one before.
  const std::size_t at = out_.size();
  std::uint64_t extra_bits = 0;
  for (std::size_t l = 0; l < length_extra_bits.size(); ++l) {
    extra_bits +=
        std::uint64_t{literal_counts_[257 + l]} * static_cast<std::uint64_t>(length_extra_bits[l]);
  }
  for (std::size_t d = 0; d < distance_extra_bits.size(); ++d) {
    extra_bits +=
        std::uint64_t{distance_counts_[d]} * static_cast<std::uint64_t>(distance_extra_bits[d]);
  }
  out_.resize(at + ((fixed ? fixed_bits : own_bits) + extra_bits + 3) / 8 + 16);
  BitPut put{out_.data() + at, bits_, count_};
  put.put(last ? 1 : 0, 1);
  put.put(fixed ? 1 : 2, 2);
  if (!fixed) {
    std::array<std::uint16_t, 19> length_codes{};
    canonical_codes(length_lengths, length_codes);
    put.put(static_cast<std::uint32_t>(literals - 257), 5);
    put.put(static_cast<std::uint32_t>(distances - 1), 5);
    put.put(static_cast<std::uint32_t>(length_code_count - 4), 4);
    for (int i = 0; i < length_code_count; ++i) {
      put.put(
          length_lengths[static_cast<std::size_t>(length_code_order[static_cast<std::size_t>(i)])],
          3);
    }
    for (const auto& [symbol, extra] : length_symbols) {
      const auto s = static_cast<std::size_t>(symbol);
      put.put(length_codes[s], length_lengths[s]);
      if (symbol >= 16)
        put.put(static_cast<std::uint32_t>(extra), symbol == 16 ? 2 : symbol == 17 ? 3 : 7);
    }
  }

  for (const std::uint32_t symbol : std::span(symbols_.data(), symbol_count_)) {
    if ((symbol & copy_flag) == 0) {
      put.put(literal_codes[symbol], literal_lengths[symbol]);
      continue;
    }
    const std::size_t l = 257 + ((symbol >> 23) & 31);
    put.put(literal_codes[l] | ((symbol >> 18) & 31) << literal_lengths[l],
            literal_lengths[l] + length_extra_bits[l - 257]);
    const std::size_t d = (symbol >> 13) & 31;
    put.put(distance_codes[d] | (symbol & 0x1FFF) << distance_lengths[d],
            distance_lengths[d] + distance_extra_bits[d]);
  }
  put.put(literal_codes[end_of_block], literal_lengths[end_of_block]);
  out_.resize(static_cast<std::size_t>(put.to - out_.data()));
  bits_ = put.bits;
  count_ = put.count;

  symbol_count_ = 0;
  literal_counts_.fill(0);
  distance_counts_.fill(0);
}

}  // namespace tavo
