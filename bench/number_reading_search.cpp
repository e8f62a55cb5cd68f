// Searches typed lines that parse_number reads otherwise than the reading through the platform's
// long double did: the 18-digit mantissa multiplied or divided by 10^e, exact up to 10^27 and
// taken from powl beyond, each operation rounded in the long double. Counts the lines whose
// stored single-precision value changed, by the power of ten the mantissa is scaled by, and
// prints those whose free format on the screen changed, before and now.
//   tavo_number_reading_search [floats] [random lines]
// Lines tried: for random floats, the 18-digit decimals nearest to the point halfway to the
// next float and their neighbours one unit of the last digit away; then random mantissas of 1
// to 18 digits scaled by 10^-60 to 10^60.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <string>

#include "console/arithmetic.hpp"
#include "console/failure.hpp"
#include "console/number_format.hpp"
#include "console/number_parse.hpp"

namespace {

// The earlier scaling: 10^e in the long double, exact up to 10^27.
long double long_double_power_of_ten(int e) {
  if (e >= 0 && e <= 27) {
    long double power = 1;
    for (int i = 0; i < e; ++i) power *= 10;
    return power;
  }
  return std::pow(10.0L, static_cast<long double>(e));
}

long double long_double_scaled(std::uint64_t mantissa, int scale) {
  long double value = static_cast<long double>(mantissa);
  if (scale >= 0) {
    value *= long_double_power_of_ten(scale);
  } else if (scale >= -4900) {
    value /= long_double_power_of_ten(-scale);
  } else {
    value /= long_double_power_of_ten(4900);
    value /= long_double_power_of_ten(-scale - 4900);
  }
  return value;
}

// What the screen shows of a stored value in free format, or "overflow".
std::string shown(long double value) {
  tavo::PendingFailure failures;
  float target = 0;
  if (!tavo::store(failures, target, value)) return "overflow (failure 6)";
  std::string text = "\"";
  text += tavo::format_free(target);
  text += '"';
  return text;
}

bool same_stored(long double a, long double b) {
  tavo::PendingFailure failures;
  float x = 0;
  float y = 0;
  const bool x_fits = tavo::store(failures, x, a);
  const bool y_fits = tavo::store(failures, y, b);
  return x_fits == y_fits && (!x_fits || std::memcmp(&x, &y, sizeof x) == 0);
}

struct Tally {
  std::uint64_t lines = 0;
  std::uint64_t extended_changed = 0;
  std::uint64_t stored_changed = 0;
  std::uint64_t shown_changed = 0;
  std::map<int, std::uint64_t> stored_changed_by_scale;
  int printed = 0;
};

// A line of an 18-digit (or shorter) mantissa and an exponent: mantissa × 10^scale.
void try_line(std::uint64_t mantissa, int scale, Tally& tally, int print_limit) {
  if (mantissa == 0 || mantissa >= 1000000000000000000ULL) return;
  const std::string line = std::to_string(mantissa) + "E" + std::to_string(scale);
  const long double now = tavo::parse_number(line);
  const long double before = long_double_scaled(mantissa, scale);
  ++tally.lines;
  if (now != before) ++tally.extended_changed;
  if (same_stored(now, before)) return;
  ++tally.stored_changed;
  ++tally.stored_changed_by_scale[scale];
  const std::string shown_before = shown(before);
  const std::string shown_now = shown(now);
  if (shown_before == shown_now) return;
  ++tally.shown_changed;
  if (tally.printed < print_limit) {
    ++tally.printed;
    std::printf("| %s | %s | %s |\n", line.c_str(), shown_before.c_str(), shown_now.c_str());
  }
}

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }

 private:
  std::uint64_t state_;
};

// The 18-digit decimal nearest to a double, as mantissa and power of ten.
void nearest_decimal(double value, std::uint64_t& mantissa, int& scale) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17e", value);
  std::string digits;
  const char* at = text;
  for (; *at != 'e'; ++at) {
    if (*at >= '0' && *at <= '9') digits += *at;
  }
  const int exponent = std::atoi(at + 1);
  mantissa = std::strtoull(digits.c_str(), nullptr, 10);
  scale = exponent - 17;
}

void print_tally(const char* name, const Tally& tally) {
  std::printf(
      "\n%s: %llu lines, extended value changed in %llu, stored value in %llu, shown value "
      "in %llu\n",
      name, static_cast<unsigned long long>(tally.lines),
      static_cast<unsigned long long>(tally.extended_changed),
      static_cast<unsigned long long>(tally.stored_changed),
      static_cast<unsigned long long>(tally.shown_changed));
  for (const auto& [scale, count] : tally.stored_changed_by_scale) {
    std::printf("  scale 10^%d: %llu\n", scale, static_cast<unsigned long long>(count));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const long floats = argc > 1 ? std::atol(argv[1]) : 2000000;
  const long random_lines = argc > 2 ? std::atol(argv[2]) : 2000000;
  Random random(0x5EA4C4ULL);

  std::printf("| line | before | now |\n|---|---|---|\n");
  Tally halfway;
  for (long i = 0; i < floats; ++i) {
    std::uint32_t bits = static_cast<std::uint32_t>(random.next() >> 33);  // positive
    if ((bits & 0x7F800000U) == 0x7F800000U) continue;
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    const float next = std::nextafter(value, std::numeric_limits<float>::infinity());
    if (!std::isfinite(next)) continue;
    const double middle = (static_cast<double>(value) + static_cast<double>(next)) / 2;
    std::uint64_t mantissa = 0;
    int scale = 0;
    nearest_decimal(middle, mantissa, scale);
    for (const std::uint64_t near : {mantissa - 1, mantissa, mantissa + 1, mantissa + 2}) {
      try_line(near, scale, halfway, 40);
    }
  }

  Tally typed;
  for (long i = 0; i < random_lines; ++i) {
    const int digits = 1 + static_cast<int>(random.next() % 18);
    std::uint64_t mantissa = 0;
    for (int d = 0; d < digits; ++d) mantissa = mantissa * 10 + random.next() % 10;
    const int scale = static_cast<int>(random.next() % 121) - 60;
    try_line(mantissa, scale, typed, 10);
  }

  print_tally("near the points halfway between floats", halfway);
  print_tally("random lines", typed);
  return 0;
}
