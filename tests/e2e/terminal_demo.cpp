// A small program for the terminal's end-to-end test: a few screens drawn through TextScreen on
// the terminal device, with the line input. Commands typed on its input line:
//   g  a graphics screen (a box, a filled square and a text), RETURN returns to the text screen
//   e  ends with a one-line failure report on the text screen
//   q  ends normally (the text mode cleared)
//   s  overflows the stack (a crash that leaves the crash handler no stack of the program's)
// Any other line shows the codes of its bytes and asks again.
#include <cstdio>
#include <string>

#include "console/line_input.hpp"
#include "console/text_screen.hpp"
#include "platform/terminal/terminal.hpp"

namespace {

using tavo::DisplayMode;

// Recurses until the stack is used up: every call keeps a frame of its own.
volatile bool keep_recursing = true;
int overflow_stack(int depth) {
  volatile char frame[1024];
  frame[0] = static_cast<char>(depth);
  if (!keep_recursing) return frame[0];
  return overflow_stack(depth + 1) + frame[0];
}

void graphics_screen(tavo::Session& session) {
  session.clear_screen();
  session.select_mode(DisplayMode::graphics_640x480);
  tavo::GraphicsSurface& surface = session.screen().drawing_surface();
  for (int x = 40; x < 600; ++x) surface.at(x, 40) = surface.at(x, 440) = 14;
  for (int y = 40; y <= 440; ++y) surface.at(40, y) = surface.at(599, y) = 14;
  for (int y = 100; y < 200; ++y) {
    for (int x = 100; x < 300; ++x) surface.at(x, y) = static_cast<std::uint8_t>(1 + (x / 25) % 15);
  }
  session.set_colours(10);
  session.set_cursor(20, 10);
  session.write_text("Grafik: weiter mit RETURN \xDB\xDD\xDC\xDF");
  tavo::edit_line(session);
  session.clear_screen();
  session.select_mode(DisplayMode::text_80x25);
}

void run(tavo::Session& session) {
  session.clear_screen();
  session.select_mode(DisplayMode::text_80x25);
  session.set_colours(14, 1);
  session.set_cursor(1, 1);
  session.write_text(std::string(80, ' '));
  session.set_cursor(1, 30);
  session.write_text(
      "TAVO TERMINAL-PR\x9A"
      "FUNG");
  session.set_colours(7, 0);
  for (;;) {
    session.set_cursor(3, 1);
    session.write_text("Eingabe: ");
    const std::string line = tavo::edit_line(session);
    session.end_line();
    if (line == "q") {
      session.select_mode(DisplayMode::graphics_640x480);
      session.end_program(tavo::EndReason::normal_end);
    }
    if (line == "e") session.report_failure(11, 7);
    if (line == "s") overflow_stack(0);
    if (line == "g") {
      graphics_screen(session);
      session.set_colours(7, 0);
      continue;
    }
    session.set_cursor(5, 1);
    std::string codes = "Codes:";
    for (char c : line) {
      codes += ' ';
      codes += std::to_string(static_cast<unsigned char>(c));
    }
    codes.resize(80, ' ');
    session.set_colours(11, 0);
    session.write_text(codes);
    session.set_colours(7, 0);
    session.set_cursor(3, 1);
    session.write_text(std::string(80, ' '));
  }
}

}  // namespace

int main() {
  std::unique_ptr<tavo::Device> device = tavo::open_terminal_device();
  if (!device) {
    std::fputs("no terminal\n", stderr);
    return 1;
  }
  tavo::Session session(*device);
  try {
    run(session);
  } catch (const tavo::ProgramEnded& ended) {
    device->finish(session.screen(), ended.reason);
  }
  return 0;
}
