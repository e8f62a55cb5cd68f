// The bytes that the terminal front end writes for the screens of the typical session: at the
// first wait of every typed line, what the encoder sends to bring the terminal from the screen
// shown before to this one, what it sends for the same screen on a cleared terminal, and what a
// second present of the unchanged screen sends. The graphics screens are counted as the block
// symbols of an 80×25 terminal without image protocol.
//
//   tavo_terminal_screens [DIR]
//
// With DIR, the cells of the first entry screen and of the results screen are written there
// (entry_screen.txt, results_screen.txt, as TextScreen::to_text) for the bare program to show.

#include <chrono>
#include <cstdio>
#include <deque>
#include <fstream>
#include <stdexcept>
#include <string>

#include "app/program_flow.hpp"
#include "console/device.hpp"
#include "console/text_screen.hpp"
#include "platform/terminal/symbol_picture.hpp"
#include "platform/terminal/terminal_graphics.hpp"
#include "platform/terminal/terminal_output.hpp"
#include "platform/terminal/terminal_picture.hpp"
#include "tools/typical_lines.hpp"

namespace {

constexpr const char* line_screens[] = {
    "gain diagram",   "construction 1", "construction 2", "entry 1", "entry 2",
    "entry 3",        "entry 4",        "entry summary",  "results", "menu",
    "spacing prompt", "results again",  "menu again",     "closing"};
constexpr int entry_line = 3;
constexpr int results_line = 8;

// Keys from the script; every present is encoded as the terminal front end encodes it.
class EncodingDevice final : public tavo::Device {
 public:
  explicit EncodingDevice(std::string dump_folder) : dump_folder_(std::move(dump_folder)) {
    for (const char c : tavo::typical_run::keys(true)) {
      keys_.push_back(tavo::Key::character(static_cast<std::uint8_t>(c)));
    }
  }

  void present(const tavo::TextScreen& screen) override {
    const bool text = screen.mode() == tavo::DisplayMode::text_80x25;
    const tavo::SymbolLayout layout = tavo::symbol_layout(tavo::TerminalSize{80, 25, 0, 0});
    tavo::TerminalFrame frame =
        text ? tavo::text_frame(screen)
             : tavo::symbol_frame(screen, layout.columns, layout.rows, false);
    const bool comparable = shown_text_ == text && shown_.rows > 0;
    const std::size_t written = tavo::encode_frame(comparable ? &shown_ : nullptr, frame).size();
    if (first_present_of_line_) {
      first_present_of_line_ = false;
      const std::size_t full = tavo::encode_frame(nullptr, frame).size();
      const std::size_t unchanged = tavo::encode_frame(&frame, frame).size();
      std::printf("%-15s %-8s %8zu %8zu %10zu\n", line_screens[line_], text ? "text" : "graphics",
                  written, full, unchanged);
      if (text && !dump_folder_.empty() && (line_ == entry_line || line_ == results_line)) {
        std::ofstream(dump_folder_ +
                      (line_ == entry_line ? "/entry_screen.txt" : "/results_screen.txt"))
            << screen.to_text();
      }
      if (line_ == results_line) time_full_encoding(frame);
      if (line_ == 0) time_key_at_graphics_wait(screen);
      if (line_ == entry_line) time_key_at_text_wait(screen);
    }
    shown_ = std::move(frame);
    shown_text_ = text;
  }
  void pump(tavo::Keyboard&) override {}
  void wait(tavo::Keyboard& keyboard) override {
    if (keys_.empty()) throw std::runtime_error("script exhausted");
    const tavo::Key key = keys_.front();
    keys_.pop_front();
    keyboard.press(key);
    if (key.code == tavo::key_return) {
      ++line_;
      first_present_of_line_ = true;
    }
  }
  void finish(const tavo::TextScreen&, tavo::EndReason reason) override {
    ended_normally = reason == tavo::EndReason::normal_end && keys_.empty();
  }

  bool ended_normally = false;
  double full_encoding_us = 0;

 private:
  // A key typed at the gain diagram's wait (its echo in row 29, then taken back, in turn): the
  // time from the changed model to the bytes, and the bytes, for symbols at 80×30, sixel and
  // kitty at 1920×1080 (192×54 cells of 10×20 pixels).
  static void time_key_at_graphics_wait(const tavo::TextScreen& shown) {
    struct Kind {
      const char* name;
      tavo::PictureTerminal terminal;
    };
    const tavo::TerminalSize full_hd{192, 54, 1920, 1080};
    const Kind kinds[] = {
        {"symbols 80x30", {tavo::TerminalSize{80, 30, 0, 0}, false, false, false}},
        {"sixel 1920x1080", {full_hd, true, false, false}},
        {"kitty 1920x1080", {full_hd, false, true, false}}};
    for (const Kind& kind : kinds) {
      tavo::TextScreen screen = shown;
      tavo::TextScreen typed = shown;
      if (!typed.set_cursor(29, 79)) return;
      typed.put_text("7");
      tavo::TerminalPicture picture;
      const std::size_t first = picture.show(screen, kind.terminal).size();
      constexpr int repetitions = 200;
      std::size_t bytes = 0;
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < repetitions; ++i) {
        bytes += picture.show(i % 2 == 0 ? typed : screen, kind.terminal).size();
      }
      const std::chrono::duration<double, std::micro> spent =
          std::chrono::steady_clock::now() - start;
      std::printf("key at the gain diagram, %-16s %8.1f us %8zu bytes (whole picture %zu bytes)\n",
                  kind.name, spent.count() / repetitions, bytes / repetitions, first);
      // The whole picture afresh, as the first show of a graphics screen encodes it.
      constexpr int wholes = 40;
      const auto whole_start = std::chrono::steady_clock::now();
      for (int i = 0; i < wholes; ++i) {
        picture.forget();
        bytes += picture.show(screen, kind.terminal).size();
      }
      const std::chrono::duration<double, std::micro> whole_spent =
          std::chrono::steady_clock::now() - whole_start;
      std::printf("whole gain diagram, %-21s %8.1f us %8zu bytes\n", kind.name,
                  whole_spent.count() / wholes, first);
    }
    // The two halves of the whole symbols picture: the cells worked out from the screen, and
    // their bytes for a cleared terminal.
    {
      constexpr int wholes = 400;
      std::size_t cells = 0;
      const auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < wholes; ++i)
        cells += tavo::symbol_frame(shown, 80, 30, false).cells.size();
      const std::chrono::duration<double, std::micro> framing =
          std::chrono::steady_clock::now() - start;
      const tavo::TerminalFrame frame = tavo::symbol_frame(shown, 80, 30, false);
      std::size_t bytes = 0;
      const auto encode_start = std::chrono::steady_clock::now();
      for (int i = 0; i < wholes; ++i) bytes += tavo::encode_frame(nullptr, frame).size();
      const std::chrono::duration<double, std::micro> encoding =
          std::chrono::steady_clock::now() - encode_start;
      std::printf("whole gain diagram, symbol frame 80x30     %8.1f us %8zu cells\n",
                  framing.count() / wholes, cells / wholes);
      std::printf("whole gain diagram, symbols encoded        %8.1f us %8zu bytes\n",
                  encoding.count() / wholes, bytes / wholes);
    }
    // The kitty picture at the source's resolution, a candidate that the terminal would have
    // to enlarge (kitty smooths what it scales): its bytes and its time.
    const tavo::PictureLayout source = tavo::picture_layout(tavo::TerminalSize{80, 31, 640, 496});
    constexpr int wholes = 40;
    std::size_t bytes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < wholes; ++i) {
      bytes = tavo::encode_picture_rows(shown.surface(), source, tavo::RowRange{0, source.rows},
                                        tavo::ImageProtocol::kitty)
                  .size();
    }
    const std::chrono::duration<double, std::micro> spent =
        std::chrono::steady_clock::now() - start;
    std::printf("whole gain diagram, kitty 640x480 source  %8.1f us %8zu bytes\n",
                spent.count() / wholes, bytes);
  }

  // A key typed at the first entry screen's wait, the same way: the text frame and its bytes.
  static void time_key_at_text_wait(const tavo::TextScreen& shown) {
    tavo::TextScreen typed = shown;
    typed.put_text("7");
    tavo::TerminalFrame frame = tavo::text_frame(shown);
    constexpr int repetitions = 2000;
    std::size_t bytes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repetitions; ++i) {
      tavo::TerminalFrame next = tavo::text_frame(i % 2 == 0 ? typed : shown);
      bytes += tavo::encode_frame(&frame, next).size();
      frame = std::move(next);
    }
    const std::chrono::duration<double, std::micro> spent =
        std::chrono::steady_clock::now() - start;
    std::printf("key at the first entry screen, text  %8.1f us %8zu bytes\n",
                spent.count() / repetitions, bytes / repetitions);
  }

  // The time to encode the whole results screen for a cleared terminal.
  void time_full_encoding(const tavo::TerminalFrame& frame) {
    constexpr int repetitions = 20000;
    std::size_t bytes = 0;
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < repetitions; ++i) bytes += tavo::encode_frame(nullptr, frame).size();
    const std::chrono::duration<double, std::micro> spent =
        std::chrono::steady_clock::now() - start;
    full_encoding_us = spent.count() / repetitions;
    if (bytes == 0) full_encoding_us = -1;
  }

  std::string dump_folder_;
  std::deque<tavo::Key> keys_;
  tavo::TerminalFrame shown_;
  bool shown_text_ = false;
  int line_ = 0;
  bool first_present_of_line_ = true;
};

}  // namespace

int main(int argc, char** argv) {
  EncodingDevice device(argc > 1 ? argv[1] : "");
  std::printf("%-15s %-8s %8s %8s %10s\n", "screen", "mode", "written", "afresh", "unchanged");
  {
    tavo::Session session(device);
    tavo::run_program(session);
  }
  std::printf("results screen encoded afresh: %.2f us\n", device.full_encoding_us);
  if (!device.ended_normally) {
    std::fprintf(stderr, "the session did not end normally\n");
    return 1;
  }
  return 0;
}
