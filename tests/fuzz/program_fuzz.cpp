// Drives the whole program on the headless device with arbitrary key sequences, from the first
// screen on. Every run must end in one of the ways out (normal end, break, failure report) or
// wait for a key with the script used up; the arithmetic helpers assert that nothing infinite
// or not-a-number is ever stored. A run that ends is checked further: the start-up text mode is
// back with its cursor hidden, a break ends a run only when one was pressed, and a failure
// report is one of those a run can reach (code 6 or 11 at a place of the screens, never code 5).
//
// Input bytes are keys: 0xF0 the Left arrow, 0xF1 a key without a character code, 0xF2 Ctrl+Break
// while waiting, 0xF3 Ctrl+Break while a screen is drawn, 0xF4 followed by any byte the key with
// that code (so that 0xF0-0xFF can be typed too), 0xF5 followed by any byte that key pressed
// while a screen is drawn; every other byte the key with that code (13 RETURN, 8 Backspace,
// 27 Escape).

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/program_flow.hpp"
#include "console/failure.hpp"
#include "console/text_screen.hpp"
#include "fuzz_target.hpp"
#include "platform/headless/headless.hpp"
#include "screens/report_positions.hpp"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

// The text written on the cursor's row up to the cursor: after a failure report, the report.
std::string text_before_cursor(const tavo::TextScreen& screen) {
  const tavo::CursorPosition at = screen.cursor_position();
  const int last = at.wrap_pending ? tavo::screen_columns : at.column - 1;
  std::string text;
  for (int column = 1; column <= last; ++column) {
    text += static_cast<char>(screen.cell(at.row, column).character);
  }
  return text;
}

bool reachable_report(const std::string& report) {
  for (int code : {tavo::failure_overflow, tavo::failure_division_by_zero}) {
    for (int position :
         {tavo::position_entry_lower_frequency, tavo::position_entry_upper_frequency,
          tavo::position_entry_shortening_factor, tavo::position_entry_spacing_factor,
          tavo::position_results_lower_frequency, tavo::position_results_upper_frequency,
          tavo::position_results_gain, tavo::position_results_shortening_factor,
          tavo::position_results_spacing_factor}) {
      if (report == "Error " + std::to_string(code) + " at pgm-ctr: " + std::to_string(position)) {
        return true;
      }
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tavo::HeadlessDevice device;
  bool break_pressed = false;
  for (std::size_t i = 0; i < size; ++i) {
    switch (data[i]) {
      case 0xF0:
        device.press(tavo::Key::left());
        break;
      case 0xF1:
        device.press(tavo::Key::without_code());
        break;
      case 0xF2:
        device.press_break();
        break_pressed = true;
        break;
      case 0xF3:
        device.press_break_while_drawing();
        break_pressed = true;
        break;
      case 0xF4:
        if (++i < size) device.press(tavo::Key::character(data[i]));
        break;
      case 0xF5:
        if (++i < size) device.type_ahead(std::string(1, static_cast<char>(data[i])));
        break;
      default:
        device.press(tavo::Key::character(data[i]));
    }
  }
  // The step budget: each key is taken by at most one wait, so the run cannot outlast the script.
  device.limit_waits(size);
  tavo::Session session(device);
  tavo::TextScreen& screen = session.screen();
  try {
    tavo::run_program(session);
  } catch (const tavo::ScriptExhausted&) {
    // Waiting for a key with nothing left to type: a normal place to stop.
    return 0;
  }
  require(device.finished());  // the run returned without ending
  require(screen.mode() == tavo::DisplayMode::text_80x25);
  require(!screen.text_cursor_visible());
  switch (device.end_reason()) {
    case tavo::EndReason::break_key:
      require(break_pressed);
      break;
    case tavo::EndReason::failure_report:
      require(reachable_report(text_before_cursor(screen)));
      break;
    case tavo::EndReason::normal_end:
      break;
  }
  return 0;
}
