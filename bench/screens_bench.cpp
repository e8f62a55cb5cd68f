// Drawing whole screens into the model: the gain diagram into the 640×480 surface and the
// results screen into the 80×25 cells, each up to its RETURN wait, on a headless device whose
// script ends there. Each beside its floor: copying the finished screen into place, the least
// work that puts those pixels or cells where they belong. Every benchmark reports its heap
// allocations per call.
//
//   build/release/bench/tavo_screens_bench

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstddef>

#include "bench/allocation_count.hpp"
#include "console/failure.hpp"
#include "console/text_screen.hpp"
#include "design/design_types.hpp"
#include "design/element_series.hpp"
#include "design/optimum_table.hpp"
#include "platform/headless/headless.hpp"
#include "screens/gain_diagram.hpp"
#include "screens/results_screen.hpp"

namespace {

using tavo::bench::allocations;
using tavo::bench::report_allocations;

// A console whose keyboard stays empty: the screen's wait ends the call.
struct Console {
  tavo::HeadlessDevice device;
  tavo::Session session{device};
  tavo::TextScreen& screen = session.screen();
};

template <typename Draw>
void draw_to_wait(Draw&& draw) {
  try {
    draw();
  } catch (const tavo::ScriptExhausted&) {
  }
}

void gain_diagram(benchmark::State& state) {
  Console console;
  const std::size_t before = allocations();
  for (auto _ : state) {
    draw_to_wait([&] { tavo::show_gain_diagram(console.session); });
    benchmark::DoNotOptimize(console.screen.surface().pixels.data());
  }
  report_allocations(state, before);
  if (console.device.presents() != static_cast<std::size_t>(state.iterations()))
    state.SkipWithError("no wait reached");
}
BENCHMARK(gain_diagram);

void gain_diagram_floor(benchmark::State& state) {
  Console console;
  draw_to_wait([&] { tavo::show_gain_diagram(console.session); });
  const tavo::GraphicsSurface& finished = console.screen.surface();
  tavo::GraphicsSurface target;
  const std::size_t before = allocations();
  for (auto _ : state) {
    std::copy(finished.pixels.begin(), finished.pixels.end(), target.pixels.begin());
    benchmark::DoNotOptimize(target.pixels.data());
    benchmark::ClobberMemory();
  }
  report_allocations(state, before);
}
BENCHMARK(gain_diagram_floor)->Name("gain_diagram.floor");

// The typical antenna: 144 to 146 MHz, shortening factor .94, spacing factor .1.
struct TypicalDesign {
  TypicalDesign() {
    tavo::PendingFailure failures;
    tavo::derive_lengths(parameters, result, failures);
    tavo::look_up_optimum(parameters.shortening_factor, result);
  }
  tavo::DesignParameters parameters{144.0f, 146.0f, 0.94f, 0.1f};
  tavo::DesignResult result;
};

void results_screen(benchmark::State& state) {
  Console console;
  TypicalDesign design;
  const std::size_t before = allocations();
  for (auto _ : state) {
    tavo::DesignResult result = design.result;
    tavo::ElementSeries series;
    draw_to_wait(
        [&] { tavo::show_results_screen(console.session, design.parameters, result, series); });
    benchmark::DoNotOptimize(&console.screen.cell(1, 1));
  }
  report_allocations(state, before);
  if (console.device.presents() != static_cast<std::size_t>(state.iterations()))
    state.SkipWithError("no wait reached");
}
BENCHMARK(results_screen);

void results_screen_floor(benchmark::State& state) {
  Console console;
  TypicalDesign design;
  tavo::ElementSeries series;
  draw_to_wait([&] {
    tavo::show_results_screen(console.session, design.parameters, design.result, series);
  });
  constexpr std::size_t cells = tavo::text_rows * tavo::screen_columns;
  std::array<tavo::Cell, cells> finished;
  for (int row = 1; row <= tavo::text_rows; ++row) {
    for (int column = 1; column <= tavo::screen_columns; ++column) {
      finished[static_cast<std::size_t>((row - 1) * tavo::screen_columns + column - 1)] =
          console.screen.cell(row, column);
    }
  }
  std::array<tavo::Cell, cells> target;
  const std::size_t before = allocations();
  for (auto _ : state) {
    std::copy(finished.begin(), finished.end(), target.begin());
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  report_allocations(state, before);
}
BENCHMARK(results_screen_floor)->Name("results_screen.floor");

}  // namespace

BENCHMARK_MAIN();
