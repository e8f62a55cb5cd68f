// Run-time failures and the ways a run ends: the pending arithmetic failure, the one-line
// failure report, the break poll and the end of the program.
#pragma once

#include "console/device.hpp"

namespace tavo {

class TextScreen;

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

// Thrown by end_program and caught only in main, so that every destructor runs on the way out.
struct ProgramEnded {
  EndReason reason;
};

// Records an arithmetic failure; the first one recorded stays until it is taken.
void record_failure(int code);
int pending_failure();
int take_pending_failure();
// Forgets any pending failure: the state at program start.
void reset_failures();

// Writes "Error <code> at pgm-ctr: <position>" on the start-up text screen and ends the run.
[[noreturn]] void report_failure(TextScreen& screen, int code, int position);
// Acts on a pending break request: the waiting keys are thrown away and the run ends.
void poll_break(TextScreen& screen);
// Restores the start-up display mode and ends the run.
[[noreturn]] void end_program(TextScreen& screen, EndReason reason);

}  // namespace tavo
