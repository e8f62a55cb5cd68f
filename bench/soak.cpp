// A long session on the headless device: thousands of passes through the results menu in a mix
// of new antennas, new factors and values outside every advised range. Reports the heap in use
// and the resident set after the first pass and at the end, and checks that the screen at the
// last menu is the same as in a fresh run that reaches the same antenna directly.
//
//   tavo_soak [passes]      (default 10000)

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include "app/program_flow.hpp"
#include "console/device.hpp"
#include "console/text_screen.hpp"

namespace {

// What is typed on one pass through the results menu, up to the next results screen's wait.
std::vector<std::string> pass_lines(long pass) {
  switch (pass % 6) {
    case 0: return {"2", "144", "146", ".94", ".1", ""};  // new antenna, the typical one
    case 1: return {"0.9", "0.15"};                       // new factors
    case 2: return {"1.05", "0.1"};                       // not computable
    case 3: return {"2", "14", "30", "0.9", "0.15", ""};  // a short-wave antenna
    case 4: return {"-3", "0.2"};                         // a negative shortening factor
    default: return {"0.5", "0"};                         // space factor zero: the menu again
  }
}

bool starts_new_antenna(long pass) { return pass % 6 == 0 || pass % 6 == 3; }

long resident_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

// Types passes [first, end) after the introductory screens and the first antenna, one line at a
// time whenever the keyboard runs dry; notes the memory after the first pass and the screen at
// the last menu.
class SoakDevice final : public tavo::Device {
 public:
  SoakDevice(long first, long end) : next_pass_(first), end_pass_(end) {
    for (const char* line : {"", "", "", "144", "146", ".94", ".1", ""}) queue(line);
    queue("");  // the first results screen's wait
  }
  void present(const tavo::TextScreen& screen) override { screen_ = &screen; }
  void pump(tavo::Keyboard&) override {}
  void wait(tavo::Keyboard& keyboard) override {
    if (keys_.empty()) next_pass();
    keyboard.press(keys_.front());
    keys_.pop_front();
  }
  void finish(const tavo::TextScreen&, tavo::EndReason) override {}

  std::size_t heap_after_first = 0;
  long resident_after_first = 0;
  std::string last_menu_screen;

 private:
  void queue(const std::string& line) {
    for (char c : line) keys_.push_back(tavo::Key::character(static_cast<std::uint8_t>(c)));
    keys_.push_back(tavo::Key::character(tavo::key_return));
  }
  // The keyboard runs dry only at a results menu.
  void next_pass() {
    if (++menus_ == 2) {
      heap_after_first = mallinfo2().uordblks;
      resident_after_first = resident_kib();
    }
    if (next_pass_ >= end_pass_) {
      if (screen_ != nullptr) last_menu_screen = screen_->to_text();
      queue("1");
      queue("");  // the closing screen's wait
      return;
    }
    const std::vector<std::string> lines = pass_lines(next_pass_++);
    for (const std::string& line : lines) queue(line);
    // A zero space factor brings the menu back without a results screen; otherwise the new
    // results screen waits for RETURN.
    if (lines.back() != "0") queue("");
  }

  std::deque<tavo::Key> keys_;
  const tavo::TextScreen* screen_ = nullptr;
  long next_pass_;
  long end_pass_;
  long menus_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  const long passes = argc > 1 ? std::atol(argv[1]) : 10000;

  SoakDevice soak(0, passes);
  {
    tavo::TextScreen screen(soak);
    tavo::run_program(screen);
  }
  const std::size_t heap_end = mallinfo2().uordblks;
  const long resident_end = resident_kib();

  // A fresh run from the last new antenna on must end at the same screen.
  long start = passes - 1;
  while (start > 0 && !starts_new_antenna(start)) --start;
  SoakDevice fresh(start, passes);
  {
    tavo::TextScreen screen(fresh);
    tavo::run_program(screen);
  }
  const bool same = !soak.last_menu_screen.empty() &&
                    soak.last_menu_screen == fresh.last_menu_screen;

  std::printf("passes through the results menu: %ld\n", passes);
  std::printf("heap in use: after the first pass %zu B, at the end %zu B\n",
              soak.heap_after_first, heap_end);
  std::printf("resident set: after the first pass %ld KiB, at the end %ld KiB (%+.2f %%)\n",
              soak.resident_after_first, resident_end,
              100.0 * static_cast<double>(resident_end - soak.resident_after_first) /
                  static_cast<double>(soak.resident_after_first));
  std::printf("last menu screen the same as a fresh run's: %s\n", same ? "yes" : "NO");
  return same ? 0 : 1;
}
