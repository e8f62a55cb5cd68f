#include "console/session.hpp"

#include <string>

namespace tavo {

void Session::report_failure(int code, int position) {
  if (const int pending = failures_.take(); pending != 0) code = pending;
  // The report stands on the text screen the program was started in; a switch back to it
  // clears the screen.
  screen_.select_mode(DisplayMode::text_80x25);
  screen_.show_text_cursor(false);
  static_cast<void>(screen_.set_colours(7, 0));  // always in range
  screen_.end_line();
  std::string line = "Error " + std::to_string(code);
  if (position != 0) line += " at pgm-ctr: " + std::to_string(position);
  screen_.put_text(line);
  end_program(EndReason::failure_report);
}

void Session::poll_break() {
  device_->pump(keyboard_);
  if (!keyboard_.break_requested()) return;
  keyboard_.take_break();
  end_program(EndReason::break_key);
}

void Session::end_program(EndReason reason) {
  if (screen_.mode() != DisplayMode::text_80x25) screen_.select_mode(DisplayMode::text_80x25);
  screen_.show_text_cursor(false);
  throw ProgramEnded{reason};
}

}  // namespace tavo
