// The cost of one window frame without the window: the model rendered to colour numbers, and
// those scaled through their colours into a window surface.
#include <benchmark/benchmark.h>

#include <vector>

#include "console/session.hpp"
#include "platform/headless/headless.hpp"
#include "platform/pixels/screen_pixels.hpp"

namespace tavo {
namespace {

// A text screen full of characters in changing colours, or a graphics screen of stripes.
TextScreen& filled_screen(DisplayMode mode) {
  static HeadlessDevice device;
  static Session session(device);
  TextScreen& screen = session.screen();
  session.select_mode(mode);
  for (int row = 1; row <= screen.bottom_row() - 1; ++row) {
    session.set_cursor(row, 1);
    session.set_colours(row % 16, mode == DisplayMode::text_80x25 ? row % 8 : 0);
    session.put_text(std::string(80, static_cast<char>('A' + row)));
  }
  return screen;
}

void render(benchmark::State& state, DisplayMode mode) {
  const TextScreen& screen = filled_screen(mode);
  ScreenImage image;
  for (auto _ : state) {
    render_screen(screen, true, image);
    benchmark::DoNotOptimize(image.pixels.data());
  }
}

void BM_RenderText(benchmark::State& state) {
  render(state, DisplayMode::text_80x25);
}
void BM_RenderGraphics(benchmark::State& state) {
  render(state, DisplayMode::graphics_640x480);
}
BENCHMARK(BM_RenderText);
BENCHMARK(BM_RenderGraphics);

// Scaling a 640×480 image into a window of the given size.
void BM_ScaleInto(benchmark::State& state) {
  const auto width = static_cast<int>(state.range(0));
  const auto height = static_cast<int>(state.range(1));
  const ScreenImage image = render_screen(filled_screen(DisplayMode::graphics_640x480));
  std::vector<Pixel> window(static_cast<std::size_t>(width * height));
  const Placement placement = place_image(width, height, image.width, image.height);
  for (auto _ : state) {
    scale_into(image, placement, PixelTarget{window.data(), width, height, width});
    benchmark::DoNotOptimize(window.data());
  }
}
BENCHMARK(BM_ScaleInto)
    ->Args({640, 480})
    ->Args({1280, 960})
    ->Args({1366, 768})
    ->Args({1920, 1080})
    ->Args({2560, 1440});

// The present that sharp scaling replaces at 1366×768 full screen: the frame at 1×, centred,
// black around, written into the whole window as before.
void BM_ScaleIntoWholeOne1366x768(benchmark::State& state) {
  const ScreenImage image = render_screen(filled_screen(DisplayMode::graphics_640x480));
  std::vector<Pixel> window(static_cast<std::size_t>(1366 * 768));
  const Placement placement{1, (1366 - 640) / 2, (768 - 480) / 2, 640, 480};
  for (auto _ : state) {
    scale_into(image, placement, PixelTarget{window.data(), 1366, 768, 1366});
    benchmark::DoNotOptimize(window.data());
  }
}
BENCHMARK(BM_ScaleIntoWholeOne1366x768);

}  // namespace
}  // namespace tavo

BENCHMARK_MAIN();
