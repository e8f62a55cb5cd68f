// How often a front end looks for a break while the program draws. The program looks before
// each output, up to a hundred times for one screen, and a look is a system call or more: a
// front end takes one at most once a millisecond, so that a break or a signal is still seen
// within it, at the next output, or at the next wait.
#pragma once

#include <chrono>

namespace tavo {

class BreakLooks {
 public:
  // Whether a look is due; if it is, it counts as taken now.
  bool due() {
    const auto now = std::chrono::steady_clock::now();
    if (now - looked_ < interval) return false;
    looked_ = now;
    return true;
  }

  // A look taken otherwise (at a wait): the next is due a millisecond from now.
  void taken() { looked_ = std::chrono::steady_clock::now(); }

 private:
  static constexpr std::chrono::microseconds interval{1000};
  std::chrono::steady_clock::time_point looked_;
};

}  // namespace tavo
