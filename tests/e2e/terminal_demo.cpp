// A small program for the terminal's end-to-end test: a few screens drawn through TextScreen on
// the terminal device, with the line input. Commands typed on its input line:
//   g  a graphics screen (a box, a filled square and a text), RETURN returns to the text screen
//   e  ends with a one-line failure report on the text screen
//   q  ends normally (the text mode cleared)
// Any other line shows the codes of its bytes and asks again.
#include <cstdio>
#include <string>

#include "console/failure.hpp"
#include "console/line_input.hpp"
#include "console/text_screen.hpp"
#include "platform/terminal.hpp"

namespace {

using tavo::DisplayMode;
using tavo::TextScreen;

void graphics_screen(TextScreen& screen) {
  screen.clear_screen();
  screen.select_mode(DisplayMode::graphics_640x480);
  tavo::GraphicsSurface& surface = screen.surface();
  for (int x = 40; x < 600; ++x) surface.at(x, 40) = surface.at(x, 440) = 14;
  for (int y = 40; y <= 440; ++y) surface.at(40, y) = surface.at(599, y) = 14;
  for (int y = 100; y < 200; ++y) {
    for (int x = 100; x < 300; ++x) surface.at(x, y) = static_cast<std::uint8_t>(1 + (x / 25) % 15);
  }
  screen.set_colours(10);
  screen.set_cursor(20, 10);
  screen.write_text("Grafik: weiter mit RETURN \xDB\xDD\xDC\xDF");
  tavo::edit_line(screen);
  screen.clear_screen();
  screen.select_mode(DisplayMode::text_80x25);
}

void run(TextScreen& screen) {
  screen.clear_screen();
  screen.select_mode(DisplayMode::text_80x25);
  screen.set_colours(14, 1);
  screen.set_cursor(1, 1);
  screen.write_text(std::string(80, ' '));
  screen.set_cursor(1, 30);
  screen.write_text(
      "TAVO TERMINAL-PR\x9A"
      "FUNG");
  screen.set_colours(7, 0);
  for (;;) {
    screen.set_cursor(3, 1);
    screen.write_text("Eingabe: ");
    const std::string line = tavo::edit_line(screen);
    screen.end_line();
    if (line == "q") {
      screen.select_mode(DisplayMode::graphics_640x480);
      tavo::end_program(screen, tavo::EndReason::normal_end);
    }
    if (line == "e") tavo::report_failure(screen, 11, 7);
    if (line == "g") {
      graphics_screen(screen);
      screen.set_colours(7, 0);
      continue;
    }
    screen.set_cursor(5, 1);
    std::string codes = "Codes:";
    for (char c : line) {
      codes += ' ';
      codes += std::to_string(static_cast<unsigned char>(c));
    }
    codes.resize(80, ' ');
    screen.set_colours(11, 0);
    screen.write_text(codes);
    screen.set_colours(7, 0);
    screen.set_cursor(3, 1);
    screen.write_text(std::string(80, ' '));
  }
}

}  // namespace

int main() {
  std::unique_ptr<tavo::Device> device = tavo::open_terminal_device();
  if (!device) {
    std::fputs("no terminal\n", stderr);
    return 1;
  }
  TextScreen screen(*device);
  try {
    run(screen);
  } catch (const tavo::ProgramEnded& ended) {
    device->finish(screen, ended.reason);
  }
  return 0;
}
