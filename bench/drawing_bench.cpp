// Drawing on the 640×480 surface: lines across the whole screen, a circle, and a full screen of
// text cells painted with the glyphs.
//
//   build/release/bench/tavo_drawing_bench

#include <benchmark/benchmark.h>

#include <string>

#include "console/text_screen.hpp"
#include "console/vector_drawing.hpp"
#include "platform/headless/headless.hpp"

namespace {

struct GraphicsScreen {
  GraphicsScreen() { session.select_mode(tavo::DisplayMode::graphics_640x480); }
  tavo::HeadlessDevice device;
  tavo::Session session{device};
  tavo::TextScreen& screen = session.screen();
};

// The diagonal corner to corner: 640 pixels, the longest line there is.
void diagonal_line(benchmark::State& state) {
  GraphicsScreen g;
  for (auto _ : state) {
    tavo::draw_line(g.session, 0, 0, 639, 479, 14);
    benchmark::DoNotOptimize(g.screen.surface().pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * 640);
}
BENCHMARK(diagonal_line);

// A line from far outside to far outside that crosses the whole screen: clipping at two edges.
void clipped_line(benchmark::State& state) {
  GraphicsScreen g;
  for (auto _ : state) {
    tavo::draw_line(g.session, -3000, -100, 4000, 600, 14);
    benchmark::DoNotOptimize(g.screen.surface().pixels.data());
  }
}
BENCHMARK(clipped_line);

void horizontal_line(benchmark::State& state) {
  GraphicsScreen g;
  for (auto _ : state) {
    tavo::draw_line(g.session, 0, 240, 639, 240, 14);
    benchmark::DoNotOptimize(g.screen.surface().pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * 640);
}
BENCHMARK(horizontal_line);

void whole_screen_fill(benchmark::State& state) {
  GraphicsScreen g;
  for (auto _ : state) {
    tavo::fill_box(g.session, 0, 0, 639, 479, 1);
    benchmark::DoNotOptimize(g.screen.surface().pixels.data());
  }
}
BENCHMARK(whole_screen_fill);

void circle_radius_200(benchmark::State& state) {
  GraphicsScreen g;
  for (auto _ : state) {
    tavo::draw_circle(g.session, 320, 240, 200, 14);
    benchmark::DoNotOptimize(g.screen.surface().pixels.data());
  }
}
BENCHMARK(circle_radius_200);

// All 80 × 30 cells painted, 2400 glyphs.
void full_screen_of_glyphs(benchmark::State& state) {
  GraphicsScreen g;
  std::string text;
  for (int i = 0; i < tavo::screen_columns * tavo::graphics_rows; ++i) {
    text += static_cast<char>(0x20 + i % 0xE0);
  }
  for (auto _ : state) {
    g.session.set_cursor(1, 1);
    g.session.put_text(text);
    benchmark::DoNotOptimize(g.screen.surface().pixels.data());
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(text.size()));
}
BENCHMARK(full_screen_of_glyphs);

}  // namespace

BENCHMARK_MAIN();
