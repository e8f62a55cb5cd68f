// Drives the whole program on the headless device with arbitrary key sequences, from the first
// screen on. Every run must end in one of the ways out (normal end, break, failure report) or
// wait for a key with the script used up; the arithmetic helpers assert that nothing infinite
// or not-a-number is ever stored.
//
// Input bytes are keys: 0xF0 the Left arrow, 0xF1 a key without a character code, 0xF2 Ctrl+Break
// while waiting, 0xF3 Ctrl+Break while a screen is drawn; every other byte the key with that
// code (13 RETURN, 8 Backspace, 27 Escape).

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "app/program_flow.hpp"
#include "console/failure.hpp"
#include "console/text_screen.hpp"
#include "platform/headless.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  tavo::HeadlessDevice device;
  for (std::size_t i = 0; i < size; ++i) {
    switch (data[i]) {
      case 0xF0: device.press(tavo::Key::left()); break;
      case 0xF1: device.press(tavo::Key::without_code()); break;
      case 0xF2: device.press_break(); break;
      case 0xF3: device.press_break_while_drawing(); break;
      default: device.press(tavo::Key::character(data[i]));
    }
  }
  // Each key is taken by at most one wait, so the script bounds the run.
  device.limit_waits(size);
  tavo::TextScreen screen(device);
  try {
    tavo::run_program(screen);
    if (!device.finished()) std::abort();  // the run returned without ending
  } catch (const tavo::ScriptExhausted&) {
    // Waiting for a key with nothing left to type: a normal place to stop.
  }
  return 0;
}
