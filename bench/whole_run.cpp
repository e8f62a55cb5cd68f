// The typical session, whole, on the headless device: RETURN at the three introductory waits,
// 144, 146, .94 and .1 on the entry screens, RETURN at the end of the entry and on the results
// screen, new factors 0.9 and 0.15 from the menu, RETURN on the new results, 1 on the menu and
// RETURN on the closing screen. Every screen is drawn into the model; nothing is shown.
//
//   tavo_whole_run [sessions]      (default 2000; 0 runs none, the floor of the process itself)
//
// Prints the CPU and wall time per session (the median and the fastest of the sessions), and
// beside it the floor session: the 13 screens of the session as 13 clears of a 640×480 surface
// and of the 80×25 cells, nothing drawn on them. For
// an instruction count, one session under callgrind:
//   valgrind --tool=callgrind --toggle-collect='tavo::run_program*' tavo_whole_run 1

#include <time.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "app/program_flow.hpp"
#include "platform/headless/headless.hpp"
#include "tools/typical_lines.hpp"

namespace {

double seconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// One session from start to end; false when it did not end normally with every key read.
bool run_session() {
  tavo::HeadlessDevice device;
  device.type(tavo::typical_run::keys(true));
  tavo::Session session(device);
  tavo::run_program(session);
  return device.finished() && device.end_reason() == tavo::EndReason::normal_end &&
         device.keys_left() == 0;
}

// The floor session: each screen cleared, the surface and the cells, into memory of its own.
void run_floor_session() {
  struct Screen {
    std::array<std::uint8_t, 640 * 480> pixels;
    std::array<std::uint32_t, 80 * 25> cells;
  };
  const auto screen = std::make_unique<Screen>();
  for (int i = 0; i < 13; ++i) {
    std::memset(screen->pixels.data(), i, screen->pixels.size());
    std::fill(screen->cells.begin(), screen->cells.end(), 0x0720u + static_cast<unsigned>(i));
    asm volatile("" : : "r"(screen->pixels.data()), "r"(screen->cells.data()) : "memory");
  }
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const long sessions = argc > 1 ? std::atol(argv[1]) : 2000;
  std::vector<double> cpu;
  std::vector<double> wall;
  cpu.reserve(static_cast<std::size_t>(std::max(sessions, 0L)));
  wall.reserve(cpu.capacity());
  for (long i = 0; i < sessions; ++i) {
    const double cpu_start = seconds(CLOCK_PROCESS_CPUTIME_ID);
    const double wall_start = seconds(CLOCK_MONOTONIC);
    if (!run_session()) {
      std::fprintf(stderr, "session %ld did not end normally\n", i);
      return 1;
    }
    cpu.push_back(seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu_start);
    wall.push_back(seconds(CLOCK_MONOTONIC) - wall_start);
  }
  if (sessions <= 0) return 0;
  // The floor is timed beside a timing run, not beside the one session counted by callgrind.
  std::vector<double> floor_cpu{0};
  if (sessions > 1) floor_cpu.clear();
  for (long i = 0; sessions > 1 && i < sessions; ++i) {
    const double cpu_start = seconds(CLOCK_PROCESS_CPUTIME_ID);
    run_floor_session();
    floor_cpu.push_back(seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu_start);
  }
  std::printf(
      "sessions=%ld cpu_ms_median=%.4f cpu_ms_min=%.4f wall_ms_median=%.4f wall_ms_min=%.4f "
      "floor_cpu_ms_median=%.4f\n",
      sessions, median(cpu) * 1e3, *std::min_element(cpu.begin(), cpu.end()) * 1e3,
      median(wall) * 1e3, *std::min_element(wall.begin(), wall.end()) * 1e3,
      median(floor_cpu) * 1e3);
  return 0;
}
