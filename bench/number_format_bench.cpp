// The cost of one number formatted as the screens do it: free format and the four pictures.
#include <benchmark/benchmark.h>

#include <array>
#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

#include "console/number_format.hpp"

namespace {
std::size_t allocations = 0;
}  // namespace

// Every heap allocation of the program is counted, so that each benchmark can report how many
// a call makes (the texts fit the small-string buffer: none).
void* operator new(std::size_t size) {
  ++allocations;
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
// GCC takes the malloc inside the replaced operator new for a mismatch with this free.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept {
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  std::free(block);
}
#pragma GCC diagnostic pop

namespace {

// Allocations per call over the timed loop.
void count_allocations(benchmark::State& state, std::size_t before) {
  state.counters["allocs/call"] = benchmark::Counter(static_cast<double>(allocations - before),
                                                     benchmark::Counter::kAvgIterations);
}

// Values of the kind the screens show: entered values, table values, small fractions, and a few
// that take the exponent forms.
constexpr std::array<float, 12> values = {144.0f,    0.94f,       0.137f,      51.38889f,
                                          190.2857f, 4111.111f,   19600.12f,   0.0625f,
                                          -12.5f,    1.0f / 3.0f, 12345678.0f, 7.4E23f};

void BM_DecimalDigits(benchmark::State& state) {
  std::size_t i = 0;
  const std::size_t before = allocations;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tavo::decimal_digits(values[i]));
    i = (i + 1) % values.size();
  }
  count_allocations(state, before);
}
BENCHMARK(BM_DecimalDigits);

void BM_FormatFree(benchmark::State& state) {
  std::size_t i = 0;
  const std::size_t before = allocations;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tavo::format_free(values[i]));
    i = (i + 1) % values.size();
  }
  count_allocations(state, before);
}
BENCHMARK(BM_FormatFree);

constexpr std::array<std::string_view, 4> pictures = {"##", "#####.##", "####.##", "##.###"};

void BM_FormatPicture(benchmark::State& state) {
  const std::string_view picture = pictures[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(std::string(picture));
  std::size_t i = 0;
  const std::size_t before = allocations;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tavo::format_picture(picture, values[i]));
    i = (i + 1) % values.size();
  }
  count_allocations(state, before);
}
BENCHMARK(BM_FormatPicture)->DenseRange(0, 3);

}  // namespace

BENCHMARK_MAIN();
