// The terminal of standard input and output as a device file: its line settings (raw mode and
// back), the signals that concern it, and the writes to it, which never block the way out. One
// terminal per process: the signal handlers work on plain values of this unit.
#pragma once

#include <cstddef>
#include <string_view>

namespace tavo::tty {

// Takes the terminal: keeps its settings, opens a way to write to it without blocking, makes the
// pipe through which the signal handlers tell the main flow, and installs the handlers. False,
// with nothing taken, when standard input and output are not one terminal that can be taken, or
// when it is taken already.
bool take();
// Undoes take(): the settings given back if still taken, the handlers removed, the pipe closed.
void release();

// Line mode off, echo off, Ctrl+C and Ctrl+Z as characters, no output processing. A job in the
// background first stops until it is in the foreground. False, with nothing changed, when a break
// signal ends that wait or the terminal refuses the change.
[[nodiscard]] bool enter_raw_mode();
// Raw mode is in force.
bool raw();
// Gives the terminal back: `farewell` as far as the terminal takes it within a short time, then
// the settings found at start and the keys not yet read thrown away.
void give_back(std::string_view farewell);

// The keyboard protocol's flag is pushed on the terminal (or not): every way of giving the
// terminal back pops it, signals and stops included.
void set_keyboard_protocol(bool pushed);

// The last row of the terminal that shows anything of ours (0: none); the shell's prompt goes
// below it when a signal gives the terminal back.
void set_content_rows(int rows);

// What the signal handlers tell the main flow, one byte each, read from signal_pipe().
inline constexpr char signal_break = 'B';      // SIGINT, SIGTERM, SIGHUP
inline constexpr char signal_resized = 'W';    // SIGWINCH
inline constexpr char signal_continued = 'C';  // SIGCONT, or a stop that did not stop
int signal_pipe();

// What became of a write.
struct Written {
  std::size_t bytes = 0;  // how many the terminal took
  bool gone = false;      // the terminal is gone: nothing more can be written
};
// Writes as much of `bytes` as the terminal takes. When it takes nothing, waits until it takes
// some, or until the signal pipe or (while `watch_input`) standard input has something to read,
// and returns with 0 bytes then.
Written write_some(std::string_view bytes, bool watch_input);

}  // namespace tavo::tty
