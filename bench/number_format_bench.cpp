// The cost of one number formatted as the screens do it: free format and the four pictures.
#include <benchmark/benchmark.h>

#include <array>
#include <string>
#include <string_view>

#include "console/number_format.hpp"

namespace {

// Values of the kind the screens show: entered values, table values, small fractions, and a few
// that take the exponent forms.
constexpr std::array<float, 12> values = {144.0f,    0.94f,       0.137f,      51.38889f,
                                          190.2857f, 4111.111f,   19600.12f,   0.0625f,
                                          -12.5f,    1.0f / 3.0f, 12345678.0f, 7.4E23f};

void BM_DecimalDigits(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tavo::decimal_digits(values[i]));
    i = (i + 1) % values.size();
  }
}
BENCHMARK(BM_DecimalDigits);

void BM_FormatFree(benchmark::State& state) {
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tavo::format_free(values[i]));
    i = (i + 1) % values.size();
  }
}
BENCHMARK(BM_FormatFree);

constexpr std::array<std::string_view, 4> pictures = {"##", "#####.##", "####.##", "##.###"};

void BM_FormatPicture(benchmark::State& state) {
  const std::string_view picture = pictures[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(std::string(picture));
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tavo::format_picture(picture, values[i]));
    i = (i + 1) % values.size();
  }
}
BENCHMARK(BM_FormatPicture)->DenseRange(0, 3);

}  // namespace

BENCHMARK_MAIN();
