// Run-time failures: their codes, the report positions of the console's own operations, the
// arithmetic failure that waits to be reported, and how a run ends.
#pragma once

#include "console/end_reason.hpp"

namespace tavo {

// Failure codes shown in the report.
inline constexpr int failure_invalid_argument = 5;
inline constexpr int failure_overflow = 6;
inline constexpr int failure_division_by_zero = 11;

// Report positions of the console's own operations. Screens number their own reporting places
// from 100 on (screens/report_positions.hpp).
inline constexpr int position_set_cursor = 1;
inline constexpr int position_set_colours = 2;
inline constexpr int position_drawing = 3;
inline constexpr int position_write_number = 4;

// Thrown by Session::end_program and caught only where the run began (run_program), so that
// every destructor runs on the way out.
struct ProgramEnded {
  EndReason reason;
};

// An arithmetic failure waits here until a number is written or a drawing call takes it; the
// first one recorded stays.
class PendingFailure {
 public:
  void record(int code) {
    if (code_ == 0) code_ = code;
  }
  int code() const { return code_; }
  int take() {
    const int code = code_;
    code_ = 0;
    return code;
  }

 private:
  int code_ = 0;
};

}  // namespace tavo
