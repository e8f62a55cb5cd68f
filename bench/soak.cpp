// A long session on the headless device: thousands of passes through the results menu in a mix
// of new antennas, new factors and values outside every advised range. Every menu reached is
// checked: it is a results menu waiting for its line, and the screen above it shows what the
// pass typed (the new frequencies, the new factors, the note that the values cannot be
// calculated, the space-factor prompt answered with 0). Reports how often each kind of pass
// was reached, the heap in use and the resident set at the menu after the first pass and at the
// last menu, and checks that the screen at the last menu is the same as in a fresh run that
// reaches the same antenna directly.
//
//   tavo_soak [passes]      (default 10000)
//
// Exits 1 when a menu was not reached as typed, the run did not end normally, memory grew by
// more than 1 % or the last screen differs.

#include <malloc.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "app/design_cycle_texts.hpp"
#include "app/program_flow.hpp"
#include "console/device.hpp"
#include "console/text_screen.hpp"
#include "tools/typical_lines.hpp"

// The heap in use is counted here, at every allocation and release of the program: the malloc
// statistics also count the released blocks that the allocator keeps in its per-thread cache,
// which would show a block as in use that nothing holds.
namespace {
std::size_t heap_in_use = 0;
}  // namespace

void* operator new(std::size_t size) {
  void* block = std::malloc(size == 0 ? 1 : size);
  if (block == nullptr) throw std::bad_alloc();
  heap_in_use += malloc_usable_size(block);
  return block;
}
void operator delete(void* block) noexcept {
  if (block == nullptr) return;
  heap_in_use -= malloc_usable_size(block);
  std::free(block);
}
void operator delete(void* block, std::size_t) noexcept {
  operator delete(block);
}

namespace {

// What one pass types at a results menu, up to the next results menu, and what the screen then
// shows somewhere (the last text: on the row above the menu line).
struct PassKind {
  const char* name;
  std::vector<std::string> lines;
  std::vector<std::string> shown;
  std::string row_above_menu;
};

const std::array<PassKind, 7> pass_kinds = {{
    {"new antenna, the typical one",
     {"2", "144", "146", ".94", ".1", ""},
     {"LOGPERIODIC ANT. 144 bis 146 MHz", "GEWINN ca.  8.9  dBd"},
     ""},
    {"new factors", {"0.9", "0.15"}, {"FAKTOR= .9 ", "FAKTOR  = .15 "}, ""},
    {"not computable (shortening factor 1.05)",
     {"1.05", "0.1"},
     {"Nicht berechenbare Werte", "FAKTOR= 1.05 "},
     ""},
    {"new short-wave antenna",
     {"2", "14", "30", "0.9", "0.15", ""},
     {"LOGPERIODIC ANT. 14 bis 30 MHz"},
     ""},
    {"negative shortening factor", {"-3", "0.2"}, {"FAKTOR=-3 ", "FAKTOR  = .2 "}, ""},
    {"space factor zero: the menu again",
     {"0.5", "0"},
     {},
     std::string(tavo::menu_texts::spacing_prompt) + "0"},
    {"new antenna, band upside down and factors far outside",
     {"2", "1000", "10", ".5", ".3", ""},
     {"LOGPERIODIC ANT. 1000 bis 10 MHz", "FAKTOR= .5 "},
     ""},
}};

const PassKind& kind_of(long pass) {
  return pass_kinds[static_cast<std::size_t>(pass) % pass_kinds.size()];
}

bool starts_new_antenna(long pass) {
  return kind_of(pass).lines.front() == "2";
}

long resident_kib() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
  }
  return -1;
}

std::string row_bytes(const tavo::TextScreen& screen, int row) {
  std::string bytes;
  for (int column = 1; column <= tavo::screen_columns; ++column) {
    bytes += static_cast<char>(screen.cell(row, column).character);
  }
  return bytes;
}

struct Memory {
  std::size_t heap = 0;
  long resident = 0;
};

Memory memory_now() {
  return {heap_in_use, resident_kib()};
}

double growth_percent(double first, double last) {
  return 100.0 * (last - first) / first;
}

// Types passes [first, end) after the introductory screens and the first antenna, one pass at a
// time whenever the keyboard runs dry, which it must do only at a results menu.
class SoakDevice final : public tavo::Device {
 public:
  SoakDevice(long first, long end) : next_pass_(first), end_pass_(end) {
    // The typical run up to its first results screen's wait.
    for (const tavo::typical_run::Line& line : tavo::typical_run::lines(false)) {
      queue(std::string(line.typed));
      if (line.wait == "results") break;
    }
  }
  void present(const tavo::TextScreen& screen) override { screen_ = &screen; }
  void pump(tavo::Keyboard&) override {}
  void wait(tavo::Keyboard& keyboard) override {
    if (next_key_ == keys_.size()) {
      keys_.clear();
      next_key_ = 0;
      at_menu();
    }
    keyboard.press(keys_[next_key_++]);
  }
  void finish(const tavo::TextScreen&, tavo::EndReason reason) override {
    ended_normally = reason == tavo::EndReason::normal_end && next_key_ == keys_.size();
  }

  long menus = 0;               // results menus reached
  long unexpected_screens = 0;  // menus whose screen does not show what the pass typed
  std::array<long, pass_kinds.size()> reached{};
  Memory after_first_pass;
  Memory after_first_round;  // every kind of pass done once
  Memory at_last_menu;
  std::size_t highest_heap = 0;
  std::string last_menu_screen;
  bool ended_normally = false;

 private:
  void queue(const std::string& line) {
    for (char c : line) keys_.push_back(tavo::Key::character(static_cast<std::uint8_t>(c)));
    keys_.push_back(tavo::Key::character(tavo::key_return));
  }

  // The menu line stands on the bottom row with the cursor right after its prompt, and the
  // screen shows what the pass just typed.
  bool menu_as_expected() const {
    if (screen_ == nullptr || screen_->mode() != tavo::DisplayMode::text_80x25) return false;
    const std::string prompt(tavo::menu_texts::menu_prompt);
    if (row_bytes(*screen_, tavo::text_rows).rfind(prompt, 0) != 0) return false;
    if (screen_->cursor_position() !=
        tavo::CursorPosition{tavo::text_rows, static_cast<int>(prompt.size()) + 1, false}) {
      return false;
    }
    if (menus == 1) return true;  // the first antenna
    const PassKind& kind = kind_of(next_pass_ - 1);
    for (const std::string& text : kind.shown) {
      bool found = false;
      for (int row = 1; row < tavo::text_rows && !found; ++row) {
        found = row_bytes(*screen_, row).find(text) != std::string::npos;
      }
      if (!found) return false;
    }
    return kind.row_above_menu.empty() ||
           row_bytes(*screen_, tavo::text_rows - 1).rfind(kind.row_above_menu, 0) == 0;
  }

  void at_menu() {
    ++menus;
    if (!menu_as_expected()) ++unexpected_screens;
    if (menus > 1) ++reached[static_cast<std::size_t>(next_pass_ - 1) % pass_kinds.size()];
    const Memory now = memory_now();
    if (now.heap > highest_heap) highest_heap = now.heap;
    if (menus == 2) after_first_pass = now;
    if (menus == static_cast<long>(pass_kinds.size()) + 1) after_first_round = now;
    if (next_pass_ >= end_pass_) {
      at_last_menu = now;
      if (screen_ != nullptr) last_menu_screen = screen_->to_text();
      queue("1");
      queue("");  // the closing screen's wait
      return;
    }
    const PassKind& kind = kind_of(next_pass_++);
    for (const std::string& line : kind.lines) queue(line);
    // A zero space factor brings the menu back without a results screen; otherwise the new
    // results screen waits for RETURN.
    if (kind.lines.back() != "0") queue("");
  }

  std::vector<tavo::Key> keys_;  // the keys of the pass being typed
  std::size_t next_key_ = 0;
  const tavo::TextScreen* screen_ = nullptr;
  long next_pass_;
  long end_pass_;
};

}  // namespace

int main(int argc, char** argv) {
  const long passes = argc > 1 ? std::atol(argv[1]) : 10000;
  if (passes < static_cast<long>(pass_kinds.size())) {
    std::fprintf(stderr, "at least %zu passes, one of each kind\n", pass_kinds.size());
    return 2;
  }

  SoakDevice soak(0, passes);
  {
    tavo::Session session(soak);
    tavo::run_program(session);
  }

  // A fresh run from the last new antenna on must end at the same screen.
  long start = passes - 1;
  while (start > 0 && !starts_new_antenna(start)) --start;
  SoakDevice fresh(start, passes);
  {
    tavo::Session session(fresh);
    tavo::run_program(session);
  }
  const bool same =
      !soak.last_menu_screen.empty() && soak.last_menu_screen == fresh.last_menu_screen;

  const long passes_done = soak.menus - 1;
  std::printf("passes through the results menu: %ld of %ld\n", passes_done, passes);
  for (std::size_t i = 0; i < pass_kinds.size(); ++i) {
    std::printf("  %6ld  %s\n", soak.reached[i], pass_kinds[i].name);
  }
  std::printf("menus not showing what was typed: %ld\n", soak.unexpected_screens);
  std::printf("ended normally after the last menu: %s\n", soak.ended_normally ? "yes" : "NO");
  const double heap_growth = growth_percent(static_cast<double>(soak.after_first_pass.heap),
                                            static_cast<double>(soak.at_last_menu.heap));
  const double resident_growth = growth_percent(static_cast<double>(soak.after_first_pass.resident),
                                                static_cast<double>(soak.at_last_menu.resident));
  std::printf(
      "heap in use: after the first pass %zu B, after one pass of each kind %zu B, "
      "at the last menu %zu B (%+.2f %%), highest at a menu %zu B\n",
      soak.after_first_pass.heap, soak.after_first_round.heap, soak.at_last_menu.heap, heap_growth,
      soak.highest_heap);
  std::printf(
      "resident set: after the first pass %ld KiB, after one pass of each kind %ld KiB, "
      "at the last menu %ld KiB (%+.2f %%)\n",
      soak.after_first_pass.resident, soak.after_first_round.resident, soak.at_last_menu.resident,
      resident_growth);
  std::printf("last menu screen the same as a fresh run's: %s\n", same ? "yes" : "NO");

  const bool every_kind = [&] {
    for (long count : soak.reached) {
      if (count == 0) return false;
    }
    return true;
  }();
  const bool ok = passes_done == passes && every_kind && soak.unexpected_screens == 0 &&
                  fresh.unexpected_screens == 0 && soak.ended_normally && heap_growth <= 1.0 &&
                  resident_growth <= 1.0 && same;
  return ok ? 0 : 1;
}
