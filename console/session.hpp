// One run of TAVO on a device: the screen model, the keyboard, the pending failure, the
// background colour of the screens, and the console operations as the program uses them, with
// their checks and their break polls. Every way a run ends goes through end_program.
#pragma once

#include "console/device.hpp"
#include "console/failure.hpp"
#include "console/keyboard.hpp"
#include "console/text_screen.hpp"

namespace tavo {

class Session {
 public:
  // The console as found at program start: text mode, colours 7 on 0, cursor at the top left,
  // no key waiting, no failure pending.
  explicit Session(Device& device) : device_(&device) {}
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  TextScreen& screen() { return screen_; }
  const TextScreen& screen() const { return screen_; }
  Keyboard& keyboard() { return keyboard_; }
  Device& device() { return *device_; }
  PendingFailure& failures() { return failures_; }

  // The background colour that each screen sets before it first uses it.
  int bg_color() const { return bg_color_; }
  void set_bg_color(int colour) { bg_color_ = colour; }

  // The console operations. Positions and colours out of range are failure 5; writing a text
  // first acts on a pending break.
  void select_mode(DisplayMode mode) { screen_.select_mode(mode); }
  void clear_screen() { screen_.clear_screen(); }
  void set_cursor(int row, int column) {
    if (!screen_.set_cursor(row, column)) {
      report_failure(failure_invalid_argument, position_set_cursor);
    }
  }
  void set_colours(int foreground) {
    if (!screen_.set_colours(foreground)) {
      report_failure(failure_invalid_argument, position_set_colours);
    }
  }
  void set_colours(int foreground, int background) {
    if (!screen_.set_colours(foreground, background)) {
      report_failure(failure_invalid_argument, position_set_colours);
    }
  }
  void write_text(Text text) {
    poll_break();
    screen_.write_text(text);
  }
  void end_line() { screen_.end_line(); }
  // The text, then the line end.
  void write_line(Text text) {
    write_text(text);
    end_line();
  }
  void put_text(Text text) { screen_.put_text(text); }
  CursorPosition cursor_position() const { return screen_.cursor_position(); }

  // Writes "Error <code> at pgm-ctr: <position>" on the start-up text screen and ends the run;
  // a pending arithmetic failure is reported in place of `code`.
  [[noreturn]] void report_failure(int code, int position);
  // Lets the device take in its events, then acts on a break request: the waiting keys are
  // thrown away and the run ends.
  void poll_break();
  // Restores the start-up display mode and ends the run.
  [[noreturn]] void end_program(EndReason reason);

 private:
  Device* device_;
  Keyboard keyboard_;
  TextScreen screen_;
  PendingFailure failures_;
  int bg_color_ = 0;
};

}  // namespace tavo
