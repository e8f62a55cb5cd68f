// Checks the number formatting over every finite single-precision value, 2^32 bit patterns less
// the infinities and NaNs:
// - decimal_digits against glibc's printf("%.17e") of the value as a double, an independent
//   conversion of the exact value to 18 correctly rounded digits;
// - the free format read back by the number conversion of line input and stored as a float
//   formats to the same text, and the text's value lies within half a unit of the seventh
//   significant digit of the original value.
// Runs for some minutes on several threads; prints the mismatches and the elapsed time.
#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "console/number_format.hpp"
#include "console/number_parse.hpp"

namespace {

using tavo::DecimalDigits;

struct Counts {
  std::uint64_t checked = 0;
  std::uint64_t digit_mismatches = 0;
  std::uint64_t round_trip_mismatches = 0;
  std::uint64_t below_power_of_ten = 0;
  std::uint64_t distance_mismatches = 0;
};

std::mutex report_mutex;
std::atomic<int> examples_left{20};

void report(const char* kind, std::uint32_t bits, const std::string& detail) {
  if (examples_left.fetch_sub(1) <= 0) return;
  const std::lock_guard<std::mutex> lock(report_mutex);
  std::printf("%s: bits 0x%08x %s\n", kind, static_cast<unsigned>(bits), detail.c_str());
}

// The digits and exponent that glibc prints for the magnitude, in the form of decimal_digits.
DecimalDigits oracle_digits(float value) {
  DecimalDigits expected;
  if (value == 0.0f) return expected;
  expected.negative = std::signbit(value);
  char text[40];
  std::snprintf(text, sizeof text, "%.17e", std::fabs(static_cast<double>(value)));
  // d.ddddddddddddddddde±XX
  expected.digits[0] = static_cast<std::uint8_t>(text[0] - '0');
  for (std::size_t i = 1; i < expected.digits.size(); ++i) {
    expected.digits[i] = static_cast<std::uint8_t>(text[i + 1] - '0');
  }
  expected.exponent = std::atoi(text + 19 + 1) + 1;
  return expected;
}

// The significant digits of a free-format text: what stands before "E", without sign and point.
std::string significant_digits(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == 'E') break;
    if (c >= '0' && c <= '9') out += c;
  }
  out.erase(0, out.find_first_not_of('0'));
  out.erase(out.find_last_not_of('0') + 1);
  return out;
}

// A text of a power of ten that came back as 9.999999 of the decade below: the float nearest to
// the power of ten lies more than half a seventh-digit unit below it, because floats there are
// spaced more widely than seven digits. No seven-digit text can name such a value, whatever the
// formatting does.
bool is_below_power_of_ten(const std::string& text, const std::string& again) {
  return significant_digits(text) == "1" && significant_digits(again) == "9999999";
}

std::string describe(const DecimalDigits& digits) {
  std::string out = digits.negative ? "-0." : "0.";
  for (const auto digit : digits.digits) out += static_cast<char>('0' + digit);
  return out + "e" + std::to_string(digits.exponent);
}

// Powers of ten from 10^-60 to 10^40, for the unit of the seventh significant digit.
constexpr int lowest_power = -60;
std::array<long double, 101> powers_of_ten() {
  std::array<long double, 101> powers{};
  for (std::size_t i = 0; i < powers.size(); ++i) {
    powers[i] = std::pow(10.0L, static_cast<long double>(static_cast<int>(i) + lowest_power));
  }
  return powers;
}
const std::array<long double, 101> powers = powers_of_ten();

void check_range(std::uint64_t begin, std::uint64_t end, Counts& counts) {
  for (std::uint64_t pattern = begin; pattern < end; ++pattern) {
    const auto bits = static_cast<std::uint32_t>(pattern);
    const float value = std::bit_cast<float>(bits);
    if (!std::isfinite(value)) continue;
    ++counts.checked;

    const DecimalDigits digits = tavo::decimal_digits(value);
    const DecimalDigits expected = oracle_digits(value);
    if (digits.negative != expected.negative || digits.digits != expected.digits ||
        digits.exponent != expected.exponent) {
      ++counts.digit_mismatches;
      report("digits", bits, describe(digits) + " expected " + describe(expected));
    }

    const std::string text = tavo::format_free(value);
    const long double read_back = tavo::parse_number(text);
    // Rounded to the nearest float, as store() does when it keeps a typed value.
    const auto stored = static_cast<float>(read_back);
    const std::string again = tavo::format_free(stored);
    if (again != text) {
      ++counts.round_trip_mismatches;
      const bool below = is_below_power_of_ten(text, again);
      if (below) ++counts.below_power_of_ten;
      report(below ? "round trip, below a power of ten" : "round trip", bits,
             std::string("[").append(text).append("] became [").append(again).append("]"));
    }

    // Half a unit of the seventh digit, with room for the rounding of the 18-digit expansion
    // (half up on digits that were themselves rounded: at most 5e-12 units beyond the half)
    // and for the extended-precision arithmetic of the read-back (about 1e-12 units).
    if (value != 0.0f) {
      const long double unit = powers[static_cast<std::size_t>(digits.exponent - 7 - lowest_power)];
      const long double distance = std::fabs(read_back - static_cast<long double>(value));
      if (distance > unit * (0.5L + 1e-10L)) {
        ++counts.distance_mismatches;
        report("distance", bits,
               "[" + text + "] is " + std::to_string(static_cast<double>(distance / unit)) +
                   " units away");
      }
    }
  }
}

}  // namespace

int main() {
  const auto start = std::chrono::steady_clock::now();
  const unsigned parts = std::clamp(std::thread::hardware_concurrency(), 8u, 12u);
  constexpr std::uint64_t total = std::uint64_t{1} << 32;

  std::vector<Counts> counts(parts);
  std::vector<std::thread> threads;
  for (unsigned part = 0; part < parts; ++part) {
    const std::uint64_t begin = total * part / parts;
    const std::uint64_t end = total * (part + 1) / parts;
    threads.emplace_back(check_range, begin, end, std::ref(counts[part]));
  }
  for (auto& thread : threads) thread.join();

  Counts sum;
  for (const Counts& part : counts) {
    sum.checked += part.checked;
    sum.digit_mismatches += part.digit_mismatches;
    sum.round_trip_mismatches += part.round_trip_mismatches;
    sum.below_power_of_ten += part.below_power_of_ten;
    sum.distance_mismatches += part.distance_mismatches;
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  std::printf("finite values checked:     %llu\n", static_cast<unsigned long long>(sum.checked));
  std::printf("digit mismatches:          %llu\n",
              static_cast<unsigned long long>(sum.digit_mismatches));
  std::printf("round-trip mismatches:     %llu\n",
              static_cast<unsigned long long>(sum.round_trip_mismatches));
  std::printf("  of them below a power of ten, where floats are sparser than 7 digits: %llu\n",
              static_cast<unsigned long long>(sum.below_power_of_ten));
  std::printf("beyond half a unit:        %llu\n",
              static_cast<unsigned long long>(sum.distance_mismatches));
  std::printf("threads: %u, elapsed: %.1f s\n", parts, elapsed.count());
  const bool clean = sum.digit_mismatches == 0 &&
                     sum.round_trip_mismatches == sum.below_power_of_ten &&
                     sum.distance_mismatches == 0;
  return clean ? 0 : 1;
}
