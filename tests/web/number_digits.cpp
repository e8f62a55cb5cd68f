// Prints, for groups of floats, a hash of decimal_digits of every value in the group. Built
// natively and for WebAssembly (run under node): the two outputs must be the same, so the
// browser's digits are the native ones.
//   tavo_number_digits [seed]
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "console/number_format.hpp"

namespace {

class GroupHash {
 public:
  void add(float value) {
    const tavo::DecimalDigits digits = tavo::decimal_digits(value);
    mix(digits.negative ? 1U : 0U);
    for (const std::uint8_t digit : digits.digits) mix(digit);
    mix(static_cast<std::uint32_t>(digits.exponent));
    ++count_;
  }
  void print(const char* name) const {
    std::printf("%-28s %10llu %016llx\n", name, static_cast<unsigned long long>(count_),
                static_cast<unsigned long long>(hash_));
  }

 private:
  // FNV-1a over the bytes of each value.
  void mix(std::uint32_t value) {
    for (int byte = 0; byte < 4; ++byte) {
      hash_ ^= (value >> (8 * byte)) & 0xFFU;
      hash_ *= 0x100000001B3ULL;
    }
  }
  std::uint64_t hash_ = 0xCBF29CE484222325ULL;
  std::uint64_t count_ = 0;
};

// (std::bit_cast is missing from the WebAssembly C++ library.)
float from_bits(std::uint32_t bits) {
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}
std::uint32_t bits_of(float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Every float whose biased exponent is `exponent`, positive.
void every_float_of_exponent(std::uint32_t exponent) {
  GroupHash group;
  const std::uint32_t first = exponent << 23;
  for (std::uint32_t mantissa = 0; mantissa < (1U << 23); ++mantissa) {
    group.add(from_bits(first | mantissa));
  }
  group.print(("exponent " + std::to_string(exponent)).c_str());
}

// The edges: the first and last floats of every binade, both signs, and the floats nearest to
// the powers of ten.
void boundaries() {
  GroupHash group;
  for (std::uint32_t exponent = 0; exponent < 255; ++exponent) {
    const std::uint32_t first = exponent << 23;
    for (const std::uint32_t bits :
         {first, first + 1, first + 2, first + 0x7FFFFDU, first + 0x7FFFFEU, first + 0x7FFFFFU}) {
      group.add(from_bits(bits));
      group.add(from_bits(bits | 0x80000000U));
    }
  }
  double power = 1e-45;
  for (int step = 0; step <= 83; ++step, power *= 10) {
    const std::uint32_t bits = bits_of(static_cast<float>(power));
    for (std::uint32_t near = bits - 2; near <= bits + 2; ++near) {
      if ((near & 0x7F800000U) != 0x7F800000U) group.add(from_bits(near));
    }
  }
  group.print("boundaries");
}

// Random finite floats of either sign, from a fixed seed.
void random_floats(std::uint64_t seed, int count) {
  GroupHash group;
  std::uint64_t state = seed;
  for (int taken = 0; taken < count;) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    const auto bits = static_cast<std::uint32_t>(state >> 32);
    if ((bits & 0x7F800000U) == 0x7F800000U) continue;  // infinities and NaNs
    group.add(from_bits(bits));
    ++taken;
  }
  group.print("random");
}

}  // namespace

int main(int argc, char** argv) {
  const std::uint64_t seed = argc > 1 ? std::strtoull(argv[1], nullptr, 0) : 0x5A17ADEC1A5ULL;
  every_float_of_exponent(0);    // the subnormals
  every_float_of_exponent(127);  // 1 to 2
  boundaries();
  random_floats(seed, 1000000);
  return 0;
}
