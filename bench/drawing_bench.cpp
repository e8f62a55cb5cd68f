// Drawing on the 640×480 surface: lines across the whole screen, a circle, and a full screen of
// text cells painted with the glyphs; the lines and the glyphs each beside its floor, a bare loop
// that writes the same pixels into a plain array.
//
//   build/release/bench/tavo_drawing_bench

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "bench/allocation_count.hpp"
#include "console/font.hpp"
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

using Pixels = std::array<std::uint8_t, 640 * 480>;

// The diagonal corner to corner: 640 pixels, the longest line there is.
void diagonal_line(benchmark::State& state) {
  GraphicsScreen g;
  const std::size_t before = tavo::bench::allocations();
  for (auto _ : state) {
    tavo::draw_line(g.session, 0, 0, 639, 479, 14);
    benchmark::DoNotOptimize(g.screen.surface().pixels.data());
  }
  tavo::bench::report_allocations(state, before);
  state.SetItemsProcessed(state.iterations() * 640);
}
BENCHMARK(diagonal_line);

// Its floor: the same 640 pixels by a bare Bresenham loop with the end points known.
void diagonal_line_floor(benchmark::State& state) {
  static Pixels pixels{};
  for (auto _ : state) {
    int y = 0;
    int d = 2 * 479 - 639;
    for (int x = 0; x < 640; ++x) {
      pixels[static_cast<std::size_t>(y * 640 + x)] = 14;
      if (d >= 0) {
        ++y;
        d += 2 * 479 - 2 * 639;
      } else {
        d += 2 * 479;
      }
    }
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(diagonal_line_floor)->Name("diagonal_line.floor");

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
  const std::size_t before = tavo::bench::allocations();
  for (auto _ : state) {
    tavo::draw_line(g.session, 0, 240, 639, 240, 14);
    benchmark::DoNotOptimize(g.screen.surface().pixels.data());
  }
  tavo::bench::report_allocations(state, before);
  state.SetItemsProcessed(state.iterations() * 640);
}
BENCHMARK(horizontal_line);

void horizontal_line_floor(benchmark::State& state) {
  static Pixels pixels{};
  for (auto _ : state) {
    std::memset(&pixels[240 * 640], 14, 640);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(horizontal_line_floor)->Name("horizontal_line.floor");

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
  const std::size_t before = tavo::bench::allocations();
  for (auto _ : state) {
    g.session.set_cursor(1, 1);
    g.session.put_text(text);
    benchmark::DoNotOptimize(g.screen.surface().pixels.data());
  }
  tavo::bench::report_allocations(state, before);
  state.SetItemsProcessed(state.iterations() * static_cast<long>(text.size()));
}
BENCHMARK(full_screen_of_glyphs);

// Its floor: the same glyphs into the same cells by a bare loop, eight pixels of a glyph row in
// one store from a table of the 256 row patterns, yellow on black.
void full_screen_of_glyphs_floor(benchmark::State& state) {
  static Pixels pixels{};
  static std::array<std::uint64_t, 256> rows{};
  for (unsigned bits = 0; bits < 256; ++bits) {
    for (unsigned x = 0; x < 8; ++x) {
      if ((bits & (0x80U >> x)) != 0) rows[bits] |= std::uint64_t{14} << (8 * x);
    }
  }
  for (auto _ : state) {
    for (int cell = 0; cell < 80 * 30; ++cell) {
      const tavo::GlyphRows& glyph = tavo::glyph(static_cast<std::uint8_t>(0x20 + cell % 0xE0));
      std::uint8_t* top_left =
          &pixels[static_cast<std::size_t>((cell / 80) * 16 * 640 + (cell % 80) * 8)];
      for (std::size_t y = 0; y < 16; ++y) std::memcpy(top_left + y * 640, &rows[glyph[y]], 8);
    }
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(full_screen_of_glyphs_floor)->Name("full_screen_of_glyphs.floor");

}  // namespace

BENCHMARK_MAIN();
