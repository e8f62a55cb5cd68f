// The driver of the window's end-to-end test.
//
//   window_check demo
//       runs a short demonstration flow in the real window and prints, after the window has
//       closed, the bytes of every line it read ("line 84 94 81").
//   window_check expect demo|program WIDTH HEIGHT FOLDER KEYS
//       runs the demonstration flow, or the whole program, on the headless device with KEYS
//       (UTF-8; every character becomes its code page 437 byte, a control character its own
//       code, "\r" or "\n" RETURN, "␀" a key without a character code, "␃" Ctrl+Break) and writes
//       the window's expected contents at WIDTH×HEIGHT as raw RGB: FOLDER/NNN.rgb while the flow
//       waits for key NNN (from 000), with blinking characters also FOLDER/NNN-off.rgb, and
//       FOLDER/last.rgb for the screen it ends with.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/program_flow.hpp"
#include "console/cp437.hpp"
#include "console/failure.hpp"
#include "console/text_screen.hpp"
#include "console/utf8.hpp"
#include "platform/headless.hpp"
#include "platform/screen_pixels.hpp"
#include "platform/sdl_window.hpp"

namespace tavo {
namespace {

// A stand-in for the line editor: echoes every key until RETURN, in the colours in force.
std::string read_line(TextScreen& screen) {
  std::string line;
  Keyboard& keyboard = screen.keyboard();
  for (;;) {
    screen.device().present(screen);
    screen.device().wait(keyboard);
    poll_break(screen);
    const Key key = keyboard.take_key();
    if (key == Key::character(key_return)) {
      screen.end_line();
      return line;
    }
    if (key.left_arrow) continue;
    line += static_cast<char>(key.code);
    screen.put_text(std::string(1, static_cast<char>(key.code)));
  }
}

void demo_flow(TextScreen& screen, std::vector<std::string>& lines) {
  // Graphics: the 16 colours as bars, text painted over them, then palette entry 0 turned blue.
  screen.clear_screen();
  screen.select_mode(DisplayMode::graphics_640x480);
  for (int colour = 0; colour < 16; ++colour) {
    for (int y = 100; y < 200; ++y) {
      for (int x = 40 * colour; x < 40 * colour + 40; ++x) {
        screen.surface().at(x, y) = static_cast<std::uint8_t>(colour);
      }
    }
  }
  screen.set_colours(14, 0);
  screen.set_cursor(2, 30);
  screen.write_text("TAVO Fenster-Test");
  screen.set_cursor(7, 5);
  screen.write_text("\xDB\xDC\xDF\xDD \x84\x94\x81\xE1\xCD");
  screen.set_colours(15, 1);
  screen.set_cursor(29, 2);
  screen.write_text("Taste: ");
  lines.push_back(read_line(screen));

  // Text: every foreground on a background, and an input with the text cursor.
  screen.clear_screen();
  screen.select_mode(DisplayMode::text_80x25);
  screen.set_colours(15, 1);
  screen.clear_screen();
  screen.set_cursor(1, 30);
  screen.write_text("Textmodus 80x25");
  for (int colour = 0; colour < 16; ++colour) {
    screen.set_cursor(3 + colour, 4);
    screen.set_colours(colour, 7 - colour % 8);
    screen.write_text(" Farbe " + std::to_string(colour) + " ");
  }
  screen.set_colours(14, 1);
  screen.set_cursor(21, 2);
  screen.write_text("Eingabe: ");
  screen.show_text_cursor(true);
  lines.push_back(read_line(screen));
  screen.write_text("Noch einmal: ");
  lines.push_back(read_line(screen));
  screen.show_text_cursor(false);

  // Blinking characters.
  screen.set_colours(16 + 12, 1);
  screen.set_cursor(24, 2);
  screen.write_text("BLINKT");
  screen.set_colours(15, 1);
  screen.write_text("  <RETURN>");
  lines.push_back(read_line(screen));

  // The last screen: text that stays in the window until a key.
  screen.set_colours(7, 0);
  screen.clear_screen();
  screen.write_text("Ende des Tests.");
  end_program(screen, EndReason::normal_end);
}

void run_demo(TextScreen& screen, std::vector<std::string>& lines) {
  reset_failures();
  try {
    demo_flow(screen, lines);
  } catch (const ProgramEnded& ended) {
    screen.device().finish(screen, ended.reason);
  }
}

// The headless device, with what the window would show at each wait written to files.
class RecordingDevice final : public Device {
 public:
  RecordingDevice(int width, int height, std::string folder)
      : width_(width), height_(height), folder_(std::move(folder)) {}

  HeadlessDevice& keys() { return inner_; }

  void present(const TextScreen& screen) override {
    shown_ = &screen;
    inner_.present(screen);
  }
  void pump(Keyboard& keyboard) override { inner_.pump(keyboard); }
  void wait(Keyboard& keyboard) override {
    // The window shows the model as last presented while it waits for the next key; with
    // blinking characters in turn with and without them.
    write(inner_.waits(), "", expected(true));
    if (shown_ != nullptr && has_blinking_cells(*shown_)) {
      write(inner_.waits(), "-off", expected(false));
    }
    inner_.wait(keyboard);
  }
  void finish(const TextScreen& screen, EndReason reason) override {
    shown_ = &screen;
    write_file(folder_ + "/last.rgb", expected());
    inner_.finish(screen, reason);
  }

 private:
  std::vector<unsigned char> expected(bool blink_on = true) const {
    std::vector<unsigned char> rgb(static_cast<std::size_t>(width_ * height_) * 3, 0);
    if (shown_ == nullptr) return rgb;
    const ScreenImage image = render_screen(*shown_, blink_on);
    std::vector<Pixel> window(static_cast<std::size_t>(width_ * height_));
    scale_into(image, place_image(width_, height_, image.width, image.height),
               PixelTarget{window.data(), width_, height_, width_});
    for (std::size_t i = 0; i < window.size(); ++i) {
      rgb[3 * i] = static_cast<unsigned char>(window[i] >> 16);
      rgb[3 * i + 1] = static_cast<unsigned char>(window[i] >> 8);
      rgb[3 * i + 2] = static_cast<unsigned char>(window[i]);
    }
    return rgb;
  }
  void write(std::size_t index, const char* suffix, const std::vector<unsigned char>& frame) const {
    char name[32];
    std::snprintf(name, sizeof name, "/%03zu%s.rgb", index, suffix);
    write_file(folder_ + name, frame);
  }
  static void write_file(const std::string& path, const std::vector<unsigned char>& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }

  HeadlessDevice inner_;
  int width_;
  int height_;
  std::string folder_;
  const TextScreen* shown_ = nullptr;
};

// UTF-8 to code page 437 bytes: what typing the text on the keyboard gives.
std::string typed_bytes(const std::string& utf8) {
  std::string out;
  for (const char32_t value : decode_utf8(utf8)) {
    if (value == 0x2400) {
      out += '\0';  // ␀: a key without a character code
    } else if (value == 0x2403) {
      out += '\x7f';  // ␃: Ctrl+Break, turned into a break below
    } else if (value == '\n') {
      out += '\r';
    } else if (value < 0x20) {
      out += static_cast<char>(value);  // RETURN, Backspace, Escape, Tab, Ctrl+letter
    } else if (const auto byte = unicode_to_cp437(value)) {
      out += static_cast<char>(*byte);
    }
  }
  return out;
}

int expect(const std::string& flow, int width, int height, const std::string& folder,
           const std::string& keys) {
  RecordingDevice device(width, height, folder);
  for (const char byte : typed_bytes(keys)) {
    if (byte == '\x7f') {
      device.keys().press_break();
    } else {
      device.keys().press(Key::character(static_cast<std::uint8_t>(byte)));
    }
  }
  TextScreen screen(device);
  std::vector<std::string> lines;
  try {
    if (flow == "program") {
      run_program(screen);
    } else {
      run_demo(screen, lines);
    }
  } catch (const ScriptExhausted&) {
    // The keys are used up: the frames up to here are what the test compares.
  }
  return 0;
}

int demo() {
  std::vector<std::string> lines;
  {
    std::unique_ptr<Device> device = open_sdl_window_device();
    if (!device) {
      std::fputs("no graphical display\n", stderr);
      return 77;
    }
    TextScreen screen(*device);
    run_demo(screen, lines);
  }
  for (const std::string& line : lines) {
    std::printf("line");
    for (const char byte : line) std::printf(" %02x", static_cast<unsigned char>(byte));
    std::printf("\n");
  }
  return 0;
}

}  // namespace
}  // namespace tavo

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() == 1 && args[0] == "demo") return tavo::demo();
  if (args.size() == 6 && args[0] == "expect") {
    return tavo::expect(args[1], std::atoi(args[2].c_str()), std::atoi(args[3].c_str()), args[4],
                        args[5]);
  }
  std::fputs("usage: window_check demo | expect demo|program WIDTH HEIGHT FOLDER KEYS\n", stderr);
  return 2;
}
