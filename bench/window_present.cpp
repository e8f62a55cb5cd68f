// The cost of one whole present in a real window: the frame scaled into the window surface, and
// the same followed by its upload to the X server (SDL_UpdateWindowSurface), for the sharp scale
// that a 1366×768 window gets and for the frame at 1× in the middle of the same window, which it
// replaces. Needs an X server; prints the medians of 300 presents of each, three rounds in turn.
//
//   DISPLAY=:N tavo_window_present
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "console/session.hpp"
#include "platform/headless/headless.hpp"
#include "platform/pixels/screen_pixels.hpp"

namespace tavo {
namespace {

constexpr int window_width = 1366;
constexpr int window_height = 768;
constexpr std::size_t presents = 300;

// A graphics screen with a line of characters in every text row, as in the scaling benchmark.
ScreenImage filled_image() {
  HeadlessDevice device;
  Session session(device);
  TextScreen& screen = session.screen();
  session.select_mode(DisplayMode::graphics_640x480);
  for (int row = 1; row <= screen.bottom_row() - 1; ++row) {
    session.set_cursor(row, 1);
    session.set_colours(row % 16, 0);
    session.put_text(std::string(80, static_cast<char>('A' + row)));
  }
  return render_screen(screen);
}

double median(std::vector<double>& values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

int run() {
  const ScreenImage image = filled_image();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "no video: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* window =
      SDL_CreateWindow("present", 0, 0, window_width, window_height, SDL_WINDOW_SHOWN);
  SDL_Surface* surface = window != nullptr ? SDL_GetWindowSurface(window) : nullptr;
  if (surface == nullptr || surface->format->BytesPerPixel != 4) {
    std::fprintf(stderr, "no 32-bit window surface: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  const PixelTarget target{static_cast<Pixel*>(surface->pixels), surface->w, surface->h,
                           surface->pitch / 4};
  const Placement sharp = place_image(surface->w, surface->h, image.width, image.height);
  const Placement one{1, (surface->w - image.width) / 2, (surface->h - image.height) / 2,
                      image.width, image.height};
  using Clock = std::chrono::steady_clock;
  auto ms = [](Clock::duration span) {
    return std::chrono::duration<double, std::milli>(span).count();
  };
  for (int round = 1; round <= 3; ++round) {
    for (const Placement& placement : {sharp, one}) {
      std::vector<double> scaling;
      std::vector<double> present;
      for (std::size_t i = 0; i < presents; ++i) {
        const Clock::time_point start = Clock::now();
        scale_into(image, placement, target);
        const Clock::time_point scaled = Clock::now();
        SDL_UpdateWindowSurface(window);
        const Clock::time_point shown = Clock::now();
        scaling.push_back(ms(scaled - start));
        present.push_back(ms(shown - start));
      }
      std::printf("round=%d scale=%s scaling_ms=%.3f present_ms=%.3f\n", round,
                  placement.kind == ScaleKind::sharp ? "sharp" : "whole_1", median(scaling),
                  median(present));
    }
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}

}  // namespace
}  // namespace tavo

int main() {
  return tavo::run();
}
