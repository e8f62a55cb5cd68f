/*
 * Keeps one failure code for the whole process and ends runs by throwing ProgramEnded. Failure
 * reports and break requests both leave through end_program, so code after such a call does not
 * run.
 */
#include "console/failure.hpp"

#include <string>

#include "console/text_screen.hpp"

namespace tavo {

namespace {

// 0 means that nothing waits; the first other code stays until taken or reset.
int pending_failure_code = 0;

}  // namespace

void record_failure(int code) {
  if (pending_failure_code == 0) pending_failure_code = code;
}

int pending_failure() {
  return pending_failure_code;
}

int take_pending_failure() {
  const int code = pending_failure_code;
  pending_failure_code = 0;
  return code;
}

void reset_failures() {
  pending_failure_code = 0;
}

// A waiting code replaces the one passed in: with 6 pending, a call with 5 shows "Error 6".
// Position 0 leaves the position out.
void report_failure(TextScreen& screen, int code, int position) {
  const int pending = take_pending_failure();
  if (pending != 0) code = pending;
  // The report stands on the text screen the program was started in; a switch back to it
  // clears the screen.
  screen.select_mode(DisplayMode::text_80x25);
  screen.show_text_cursor(false);
  screen.set_colours(7, 0);
  screen.end_line();
  std::string line = "Error " + std::to_string(code);
  if (position != 0) line += " at pgm-ctr: " + std::to_string(position);
  screen.put_text(line);
  end_program(screen, EndReason::failure_report);
}

void poll_break(TextScreen& screen) {
  Keyboard& keyboard = screen.keyboard();
  screen.device().pump(keyboard);
  if (!keyboard.break_requested()) return;
  keyboard.take_break();
  end_program(screen, EndReason::break_key);
}

// The mode test spares a line just written by report_failure from another switch, while a break
// during graphics still returns to text.
void end_program(TextScreen& screen, EndReason reason) {
  if (screen.mode() != DisplayMode::text_80x25) screen.select_mode(DisplayMode::text_80x25);
  screen.show_text_cursor(false);
  throw ProgramEnded{reason};
}

}  // namespace tavo
