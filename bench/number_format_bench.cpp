// The number formatting and conversion of the screens, each beside its floor: the standard
// library's own conversion of the same values into or out of a buffer of characters
// (std::to_chars, std::from_chars), the least work there is for a decimal text. Every benchmark
// reports its heap allocations per call.
//
//   build/release/bench/tavo_bench_numbers

#include <benchmark/benchmark.h>

#include <array>
#include <charconv>
#include <cstddef>
#include <string>
#include <string_view>

#include "bench/allocation_count.hpp"
#include "console/number_format.hpp"
#include "console/number_parse.hpp"

namespace {

using tavo::bench::allocations;
using tavo::bench::report_allocations;

// Values of the kind the screens show: entered values, table values, small fractions, and a few
// that take the exponent forms.
constexpr std::array<float, 12> values = {144.0f,    0.94f,       0.137f,      51.38889f,
                                          190.2857f, 4111.111f,   19600.12f,   0.0625f,
                                          -12.5f,    1.0f / 3.0f, 12345678.0f, 7.4E23f};

void decimal_digits(benchmark::State& state) {
  std::size_t i = 0;
  const std::size_t before = allocations();
  for (auto _ : state) {
    benchmark::DoNotOptimize(tavo::decimal_digits(values[i]));
    i = (i + 1) % values.size();
  }
  report_allocations(state, before);
}
BENCHMARK(decimal_digits);

void format_free(benchmark::State& state) {
  std::size_t i = 0;
  const std::size_t before = allocations();
  for (auto _ : state) {
    benchmark::DoNotOptimize(tavo::format_free(values[i]));
    i = (i + 1) % values.size();
  }
  report_allocations(state, before);
}
BENCHMARK(format_free);

// The shortest decimal text of the float, into a buffer of characters.
void format_free_floor(benchmark::State& state) {
  std::size_t i = 0;
  const std::size_t before = allocations();
  for (auto _ : state) {
    std::array<char, 32> text;
    benchmark::DoNotOptimize(std::to_chars(text.data(), text.data() + text.size(), values[i]).ptr);
    benchmark::ClobberMemory();
    i = (i + 1) % values.size();
  }
  report_allocations(state, before);
}
BENCHMARK(format_free_floor)->Name("format_free.floor");

struct Picture {
  std::string_view picture;
  int decimals;
};
constexpr std::array<Picture, 4> pictures = {
    {{"##", 0}, {"#####.##", 2}, {"####.##", 2}, {"##.###", 3}}};

void format_picture(benchmark::State& state) {
  const Picture& p = pictures[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(std::string(p.picture));
  std::size_t i = 0;
  const std::size_t before = allocations();
  for (auto _ : state) {
    benchmark::DoNotOptimize(tavo::format_picture(p.picture, values[i]));
    i = (i + 1) % values.size();
  }
  report_allocations(state, before);
}
BENCHMARK(format_picture)->DenseRange(0, 3);

// The value with the picture's number of decimals, into a buffer of characters.
void format_picture_floor(benchmark::State& state) {
  const Picture& p = pictures[static_cast<std::size_t>(state.range(0))];
  state.SetLabel(std::string(p.picture));
  std::size_t i = 0;
  const std::size_t before = allocations();
  for (auto _ : state) {
    std::array<char, 64> text;
    benchmark::DoNotOptimize(std::to_chars(text.data(), text.data() + text.size(), values[i],
                                           std::chars_format::fixed, p.decimals)
                                 .ptr);
    benchmark::ClobberMemory();
    i = (i + 1) % values.size();
  }
  report_allocations(state, before);
}
BENCHMARK(format_picture_floor)->Name("format_picture.floor")->DenseRange(0, 3);

// Lines as they are typed on the entry screens and the menu.
constexpr std::array<std::string_view, 10> lines = {"144",  "146", ".94",      ".1",    "0.9",
                                                    "0.15", "1",   "51.38889", "-12.5", "7.4E23"};

void parse_number(benchmark::State& state) {
  std::size_t i = 0;
  const std::size_t before = allocations();
  for (auto _ : state) {
    benchmark::DoNotOptimize(tavo::parse_number(lines[i]));
    i = (i + 1) % lines.size();
  }
  report_allocations(state, before);
}
BENCHMARK(parse_number);

void parse_number_floor(benchmark::State& state) {
  std::size_t i = 0;
  const std::size_t before = allocations();
  for (auto _ : state) {
    double value = 0;
    std::from_chars(lines[i].data(), lines[i].data() + lines[i].size(), value);
    benchmark::DoNotOptimize(value);
    i = (i + 1) % lines.size();
  }
  report_allocations(state, before);
}
BENCHMARK(parse_number_floor)->Name("parse_number.floor");

// Long lines and far exponents, where the value is scaled by a power of ten beyond 10^27: the
// exact scaling's wider integers.
constexpr std::array<std::string_view, 10> far_lines = {"0.500001758337020874",
                                                        "909494864403254111E-30",
                                                        "6.02214076E23",
                                                        "1.602176634E-19",
                                                        "3.4028235E38",
                                                        "1.17549435E-38",
                                                        "1E-45",
                                                        "9.999999E-40",
                                                        "2.5E30",
                                                        "123456789012345678901234567890"};

void parse_number_far(benchmark::State& state) {
  std::size_t i = 0;
  const std::size_t before = allocations();
  for (auto _ : state) {
    benchmark::DoNotOptimize(tavo::parse_number(far_lines[i]));
    i = (i + 1) % far_lines.size();
  }
  report_allocations(state, before);
}
BENCHMARK(parse_number_far);

void parse_number_far_floor(benchmark::State& state) {
  std::size_t i = 0;
  const std::size_t before = allocations();
  for (auto _ : state) {
    double value = 0;
    std::from_chars(far_lines[i].data(), far_lines[i].data() + far_lines[i].size(), value);
    benchmark::DoNotOptimize(value);
    i = (i + 1) % far_lines.size();
  }
  report_allocations(state, before);
}
BENCHMARK(parse_number_far_floor)->Name("parse_number_far.floor");

}  // namespace

BENCHMARK_MAIN();
