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
#include "platform/headless/headless.hpp"
#include "platform/pixels/screen_pixels.hpp"
#include "platform/window/sdl_window.hpp"

namespace tavo {
namespace {

// A stand-in for the line editor: echoes every key until RETURN, in the colours in force.
std::string read_line(Session& session) {
  std::string line;
  Keyboard& keyboard = session.keyboard();
  for (;;) {
    session.device().present(session.screen());
    session.device().wait(keyboard);
    session.poll_break();
    const Key key = keyboard.take_key();
    if (key == Key::character(key_return)) {
      session.end_line();
      return line;
    }
    if (key.left_arrow) continue;
    line += static_cast<char>(key.code);
    session.put_text(std::string(1, static_cast<char>(key.code)));
  }
}

void demo_flow(Session& session, std::vector<std::string>& lines) {
  // Graphics: the 16 colours as bars, text painted over them, then palette entry 0 turned blue.
  session.clear_screen();
  session.select_mode(DisplayMode::graphics_640x480);
  for (int colour = 0; colour < 16; ++colour) {
    for (int y = 100; y < 200; ++y) {
      for (int x = 40 * colour; x < 40 * colour + 40; ++x) {
        session.screen().drawing_surface().at(x, y) = static_cast<std::uint8_t>(colour);
      }
    }
  }
  session.set_colours(14, 0);
  session.set_cursor(2, 30);
  session.write_text("TAVO Fenster-Test");
  session.set_cursor(7, 5);
  session.write_text("\xDB\xDC\xDF\xDD \x84\x94\x81\xE1\xCD");
  session.set_colours(15, 1);
  session.set_cursor(29, 2);
  session.write_text("Taste: ");
  lines.push_back(read_line(session));

  // Text: every foreground on a background, and an input with the text cursor.
  session.clear_screen();
  session.select_mode(DisplayMode::text_80x25);
  session.set_colours(15, 1);
  session.clear_screen();
  session.set_cursor(1, 30);
  session.write_text("Textmodus 80x25");
  for (int colour = 0; colour < 16; ++colour) {
    session.set_cursor(3 + colour, 4);
    session.set_colours(colour, 7 - colour % 8);
    session.write_text(" Farbe " + std::to_string(colour) + " ");
  }
  session.set_colours(14, 1);
  session.set_cursor(21, 2);
  session.write_text("Eingabe: ");
  session.screen().show_text_cursor(true);
  lines.push_back(read_line(session));
  session.write_text("Noch einmal: ");
  lines.push_back(read_line(session));
  session.screen().show_text_cursor(false);

  // Blinking characters.
  session.set_colours(16 + 12, 1);
  session.set_cursor(24, 2);
  session.write_text("BLINKT");
  session.set_colours(15, 1);
  session.write_text("  <RETURN>");
  lines.push_back(read_line(session));

  // The last screen: text that stays in the window until a key.
  session.set_colours(7, 0);
  session.clear_screen();
  session.write_text("Ende des Tests.");
  session.end_program(EndReason::normal_end);
}

void run_demo(Session& session, std::vector<std::string>& lines) {
  try {
    demo_flow(session, lines);
  } catch (const ProgramEnded& ended) {
    session.device().finish(session.screen(), ended.reason);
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
  Session session(device);
  std::vector<std::string> lines;
  try {
    if (flow == "program") {
      run_program(session);
    } else {
      run_demo(session, lines);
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
    Session session(*device);
    run_demo(session, lines);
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
