// Checks the 16-bit whole-number conversion over every single-precision value, all 2^32 bit
// patterns (infinities and NaNs included), against nearbyint of the value in long double with
// the same range check; and gives the time per call of each for the values that reach it (the
// coordinates and rows of the screens, within the 16-bit range).
// Takes some seconds on several threads; prints the mismatches and the times.
#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <thread>
#include <vector>

#include "console/arithmetic.hpp"

namespace {

// Not inlined, as the conversion in its library is not: the two are timed call for call.
[[gnu::noinline]] std::optional<std::int16_t> by_nearbyintl(float value) {
  const long double rounded = std::nearbyint(static_cast<long double>(value));
  if (!(rounded >= -32768.0L && rounded <= 32767.0L)) return std::nullopt;
  return static_cast<std::int16_t>(rounded);
}

struct Part {
  std::uint64_t mismatches = 0;
  std::uint64_t first_mismatch = 0;
  std::int64_t sink = 0;
};

// The time per call of a conversion over values spread within the 16-bit range, in ns.
template <typename Convert>
double time_per_call(Convert&& convert, std::int64_t& sink) {
  constexpr int values = 1 << 20;
  constexpr int rounds = 20;
  std::vector<float> inputs(values);
  for (int i = 0; i < values; ++i) {
    inputs[static_cast<std::size_t>(i)] = static_cast<float>(i - values / 2) * 0.0617f;
  }
  const auto start = std::chrono::steady_clock::now();
  for (int round = 0; round < rounds; ++round) {
    for (float value : inputs) {
      const auto result = convert(value);
      sink += result ? *result : 1;
    }
  }
  const std::chrono::duration<double, std::nano> spent = std::chrono::steady_clock::now() - start;
  return spent.count() / (static_cast<double>(values) * rounds);
}

// The bit patterns from `begin` up to `end`, in blocks: each block converted by both, timed
// apart, then compared.
void check_range(std::uint64_t begin, std::uint64_t end, Part& part) {
  constexpr std::size_t block = 4096;
  std::vector<int> own(block);
  std::vector<int> oracle(block);
  for (std::uint64_t at = begin; at < end; at += block) {
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(block, end - at));
    for (std::size_t i = 0; i < count; ++i) {
      tavo::PendingFailure failures;
      const auto result =
          tavo::to_int16(failures, std::bit_cast<float>(static_cast<std::uint32_t>(at + i)));
      own[i] = result ? *result : (failures.code() == tavo::failure_overflow ? 1 << 20 : -1);
    }
    for (std::size_t i = 0; i < count; ++i) {
      const auto result = by_nearbyintl(std::bit_cast<float>(static_cast<std::uint32_t>(at + i)));
      oracle[i] = result ? *result : 1 << 20;
    }
    for (std::size_t i = 0; i < count; ++i) {
      part.sink += own[i];
      if (own[i] != oracle[i] && part.mismatches++ == 0) part.first_mismatch = at + i;
    }
  }
}

}  // namespace

int main() {
  const auto start = std::chrono::steady_clock::now();
  const unsigned parts = std::clamp(std::thread::hardware_concurrency(), 1u, 12u);
  constexpr std::uint64_t total = std::uint64_t{1} << 32;
  std::vector<Part> results(parts);
  std::vector<std::thread> threads;
  for (unsigned part = 0; part < parts; ++part) {
    threads.emplace_back(check_range, total * part / parts, total * (part + 1) / parts,
                         std::ref(results[part]));
  }
  for (auto& thread : threads) thread.join();
  Part sum;
  for (const Part& part : results) {
    if (part.mismatches > 0 && sum.mismatches == 0) sum.first_mismatch = part.first_mismatch;
    sum.mismatches += part.mismatches;
    sum.sink += part.sink;
  }
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
  std::printf("values checked=%llu mismatches=%llu", static_cast<unsigned long long>(total),
              static_cast<unsigned long long>(sum.mismatches));
  if (sum.mismatches > 0) {
    std::printf(" first=0x%08llx", static_cast<unsigned long long>(sum.first_mismatch));
  }
  tavo::PendingFailure failures;
  const double own =
      time_per_call([&](float value) { return tavo::to_int16(failures, value); }, sum.sink);
  const double oracle = time_per_call(by_nearbyintl, sum.sink);
  std::printf("\nto_int16_ns=%.2f nearbyintl_ns=%.2f threads=%u elapsed_s=%.1f (%lld)\n", own,
              oracle, parts, elapsed.count(), static_cast<long long>(sum.sink % 7));
  return sum.mismatches == 0 ? 0 : 1;
}
