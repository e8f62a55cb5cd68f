// Prints what parse_number makes of typed lines: for a table of edge lines each line with its
// value in the extended format (significand and exponent) and the single-precision value it is
// stored as, then a hash over a million random lines. Built natively and for WebAssembly (run
// under node): the two outputs must be the same, so the browser reads every number as the
// native build does.
//   tavo_number_reading [seed]      the table and the hash
//   tavo_number_reading --lines     the results of the lines on standard input, one a line
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "console/arithmetic.hpp"
#include "console/failure.hpp"
#include "console/number_parse.hpp"

namespace {

// A value of the extended format as its sign, 64-bit significand and the exponent of its last
// bit; read through frexp, which is exact in either long double.
struct Extended {
  bool negative = false;
  std::uint64_t significand = 0;
  int exponent = 0;
};

Extended extended_of(long double value) {
  Extended parts;
  if (value == 0) return parts;
  parts.negative = value < 0;
  int exponent = 0;
  const long double fraction = std::frexp(std::fabs(value), &exponent);
  parts.significand = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
  parts.exponent = exponent - 64;
  return parts;
}

// The stored single-precision value's bits, or "overflow" when it does not fit.
std::string stored_of(long double value) {
  tavo::PendingFailure failures;
  float target = 0;
  if (!tavo::store(failures, target, value)) return "overflow";
  std::uint32_t bits = 0;
  std::memcpy(&bits, &target, sizeof bits);
  char text[16];
  std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(bits));
  return text;
}

std::string result_of(const std::string& line) {
  const long double value = tavo::parse_number(line);
  const Extended parts = extended_of(value);
  char text[96];
  std::snprintf(text, sizeof text, "%c%016llx %6d %s", parts.negative ? '-' : '+',
                static_cast<unsigned long long>(parts.significand), parts.exponent,
                stored_of(value).c_str());
  return text;
}

std::string digits_of(std::uint64_t value) {
  return std::to_string(value);
}

// The edge lines: the numbers the two builds read differently before, long mantissas, large
// and small exponents, halfway cases of the 64-bit rounding and of the single-precision one,
// subnormals, the radix forms.
std::vector<std::string> edge_lines() {
  std::vector<std::string> lines = {
      "909494864403254111E-30",
      "0.500001758337020874",
      "144",
      ".94",
      ".1",
      "1E37",
      "1234567890123456789012345678901234567890",
      "0.1234567890123456789012345678901234567890",
      "9999999999999999999999999999999999999999E-40",
      "1234567890123456789012345678901234567890E-400",
      "3.4028235E38",
      "3.40282356779733661637539395458142568448E38",  // the float maximum's halfway point
      "3.4028236E38",
      "1.17549435E-38",
      "1.40129846E-45",
      "7.00649232162408535461864791644958065640E-46",  // halfway to the least subnormal
      "7.0064923216240853546E-46",
      "7.0064923216240853547E-46",
      "1E-45",
      "1E-46",
      "1E4931",
      "1.18973149535723176502E4932",
      "1E4932",
      "1E-4932",
      "1E-4940",
      "1E-4950",
      "3.6E-4951",
      "1E-4933",
      "1E5000",
      "&H1F",
      "&HFFFF",
      "&HFFFFFFFF",
      "&HFFFFFFFFFFFFFFFF",
      "&O777",
      "&17",
      "&B101",
      "&B1111111111111111",
      "&HFFFF&",
      "-&H10",
  };
  for (int exponent : {27, 28, 30, 31, 38, 39, 45, 50, 60, 100, 200, 300, 400}) {
    for (const char* mantissa : {"1", "9", "123456789012345678", "0.999999999999999999"}) {
      lines.push_back(std::string(mantissa) + "E" + std::to_string(exponent));
      lines.push_back(std::string(mantissa) + "E-" + std::to_string(exponent));
    }
  }
  // Halfway cases of the 64-bit rounding: the least odd mantissa with mantissa × 5^e at or above
  // 2^64 makes mantissa × 10^e a 65-bit odd number times 2^e, halfway between two values of the
  // extended format; that and the next odd mantissa, one rounded to the lower even neighbour,
  // the other to the upper.
  for (const int exponent : {2, 3, 5, 8, 13, 20, 27}) {
    std::uint64_t power = 1;
    for (int i = 0; i < exponent; ++i) power *= 5;
    std::uint64_t mantissa = ~std::uint64_t{0} / power + 1;
    if (mantissa % 2 == 0) ++mantissa;
    for (const std::uint64_t odd : {mantissa, mantissa + 2}) {
      lines.push_back(digits_of(odd) + "E" + std::to_string(exponent));
    }
  }
  // Halfway cases of the single-precision rounding, as exact decimals: 1 + 2^-24 and its
  // neighbours a unit of the last of 18 digits away.
  lines.push_back("1.000000059604644775390625");
  lines.push_back("1.00000005960464477");
  lines.push_back("1.00000005960464478");
  lines.push_back("1.000000178813934326171875");  // 1 + 3 × 2^-24: ties to the even upper
  return lines;
}

// 64-bit xorshift.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }
  int below(int limit) { return static_cast<int>(next() % static_cast<std::uint64_t>(limit)); }

 private:
  std::uint64_t state_;
};

// A typed line: a sign, up to 40 digits with a point somewhere, an exponent of one of the four
// letters; mostly exponents the screens see, some up to ±400, a few up to ±5000.
std::string random_line(Random& random) {
  std::string line;
  if (random.below(4) == 0) line += random.below(2) == 0 ? '-' : '+';
  const int digits = 1 + random.below(40);
  const int point = random.below(digits + 2);
  for (int i = 0; i < digits; ++i) {
    if (i == point) line += '.';
    line += static_cast<char>('0' + random.below(10));
  }
  if (random.below(5) != 0) {
    line += "EeDd"[random.below(4)];
    if (random.below(2) == 0) line += '-';
    const int range = random.below(1000);
    const int limit = range < 990 ? 60 : (range < 999 ? 400 : 5000);
    line += std::to_string(random.below(limit + 1));
  }
  return line;
}

// FNV-1a over the bytes of the results.
std::uint64_t hash_of(const std::string& text, std::uint64_t hash) {
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001B3ULL;
  }
  return hash;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--lines") == 0) {
    for (std::string line; std::getline(std::cin, line);)
      std::printf("%s\n", result_of(line).c_str());
    return 0;
  }
  const std::uint64_t seed = argc > 1 ? std::strtoull(argv[1], nullptr, 0) : 0x7E57AB1E5EEDULL;
  for (const std::string& line : edge_lines()) {
    std::printf("%-46s %s\n", line.c_str(), result_of(line).c_str());
  }
  Random random(seed);
  std::uint64_t hash = 0xCBF29CE484222325ULL;
  constexpr int count = 1000000;
  for (int i = 0; i < count; ++i) hash = hash_of(result_of(random_line(random)), hash);
  std::printf("random lines %d %016llx\n", count, static_cast<unsigned long long>(hash));
  return 0;
}
