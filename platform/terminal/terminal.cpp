#include "platform/terminal/terminal.hpp"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "console/text_screen.hpp"
#include "platform/terminal/terminal_charset.hpp"
#include "platform/terminal/terminal_graphics.hpp"
#include "platform/terminal/terminal_keys.hpp"
#include "platform/terminal/terminal_output.hpp"
#include "platform/terminal/terminal_picture.hpp"
#include "platform/terminal/terminal_size.hpp"
#include "platform/terminal/terminal_tty.hpp"

namespace tavo {

namespace {

// How long the terminal's answer to the attributes request may take; the screens are drawn
// meanwhile with what is known, and switch to pictures when the answer says sixel.
constexpr auto answer_wait = std::chrono::seconds(2);

TerminalSize reported_size() {
  winsize ws{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) return TerminalSize{};
  return TerminalSize{ws.ws_col, ws.ws_row, ws.ws_xpixel, ws.ws_ypixel};
}

TerminalSize current_size() {
  return usable_size(reported_size(), std::getenv("LINES"), std::getenv("COLUMNS"));
}

bool starts_with(const char* text, std::string_view prefix) {
  return text != nullptr && std::string_view(text).substr(0, prefix.size()) == prefix;
}

// The kitty terminal itself (not a multiplexer running inside it) draws kitty graphics.
bool kitty_graphics_terminal() {
  const char* term = std::getenv("TERM");
  if (std::getenv("TMUX") != nullptr || starts_with(term, "screen") || starts_with(term, "tmux")) {
    return false;
  }
  return starts_with(term, "xterm-kitty");
}

bool rgb_colour_terminal() {
  const char* colour_term = std::getenv("COLORTERM");
  return colour_term != nullptr &&
         (std::string_view(colour_term) == "truecolor" || std::string_view(colour_term) == "24bit");
}

// ---- The locale's character set. ----

bool names_utf8(std::string_view name) {
  std::string lower;
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

// The character set of the locale that the environment names (LC_ALL, LC_CTYPE, LANG), as the C
// library calls it. A locale that is not installed still tells UTF-8 by its name; anything else
// unknown is taken as ASCII, which every terminal shows.
std::string locale_character_set() {
  if (const locale_t chosen = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr))) {
    std::string name = ::nl_langinfo_l(CODESET, chosen);
    ::freelocale(chosen);
    return name;
  }
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return names_utf8(value) ? "UTF-8" : "ANSI_X3.4-1968";
  }
  return "ANSI_X3.4-1968";
}

// One character through the C library's conversion; nothing where the target set lacks it.
std::optional<std::string> convert(iconv_t converter, std::string input) {
  ::iconv(converter, nullptr, nullptr, nullptr, nullptr);
  std::array<char, 16> output{};
  char* in = input.data();
  std::size_t in_left = input.size();
  char* out = output.data();
  std::size_t out_left = output.size();
  if (::iconv(converter, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1) ||
      ::iconv(converter, nullptr, nullptr, &out, &out_left) == static_cast<std::size_t>(-1)) {
    return std::nullopt;
  }
  return std::string(output.data(), static_cast<std::size_t>(out - output.data()));
}

std::string utf32(char32_t c) {
  std::string bytes;
  for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((c >> shift) & 0xFF);
  return bytes;
}

struct TerminalLocale {
  CharacterSet output;
  std::optional<HighBytes> typed;  // nothing: typed text is UTF-8
};

TerminalLocale terminal_locale() {
  const std::string name = locale_character_set();
  if (names_utf8(name)) return {};
  TerminalLocale locale;
  std::vector<std::pair<char32_t, std::string>> converted;
  if (const iconv_t to_set = ::iconv_open(name.c_str(), "UTF-32LE");
      to_set != reinterpret_cast<iconv_t>(-1)) {
    for (char32_t c : screen_characters()) {
      if (std::optional<std::string> bytes = convert(to_set, utf32(c))) {
        converted.emplace_back(c, std::move(*bytes));
      }
    }
    ::iconv_close(to_set);
  }
  locale.output = CharacterSet(std::move(converted));
  HighBytes typed{};
  if (const iconv_t from_set = ::iconv_open("UTF-32LE", name.c_str());
      from_set != reinterpret_cast<iconv_t>(-1)) {
    for (std::size_t i = 0; i < typed.size(); ++i) {
      const std::optional<std::string> bytes =
          convert(from_set, std::string(1, static_cast<char>(0x80 + i)));
      if (bytes && bytes->size() == 4) {
        char32_t c = 0;
        for (int b = 3; b >= 0; --b)
          c = (c << 8) | static_cast<std::uint8_t>((*bytes)[static_cast<std::size_t>(b)]);
        typed[i] = c;
      }
    }
    ::iconv_close(from_set);
  }
  locale.typed = typed;
  return locale;
}

// ---- The device. ----

class TerminalDevice final : public Device {
 public:
  explicit TerminalDevice(TerminalLocale locale) : charset_(std::move(locale.output)) {
    if (locale.typed) decoder_.read_single_bytes(*locale.typed);
    if (!tty::enter_raw_mode()) {
      // Ended before the terminal was ours: nothing is shown, the run ends as by the break key.
      staged_.request_break();
      return;
    }
    size_ = current_size();
    kitty_ = kitty_graphics_terminal();
    rgb_colours_ = rgb_colour_terminal();
    // The answer to the attributes request tells whether sixel graphics can be drawn; nothing
    // waits for it.
    std::string ask{sequence::ask_attributes};
    send(ask);
    decoder_.expect_answer(TerminalKeyDecoder::Clock::now() + answer_wait);
  }

  ~TerminalDevice() override { tty::release(); }

  TerminalDevice(const TerminalDevice&) = delete;
  TerminalDevice& operator=(const TerminalDevice&) = delete;

  void present(const TextScreen& screen) override {
    screen_ = &screen;
    take_in();
    if (redraw_needed_) forget_shown();
    draw(screen);
  }

  void pump(Keyboard& keyboard) override {
    take_in();
    if (redraw_needed_) forget_shown();
    hand_over(keyboard);
  }

  void wait(Keyboard& keyboard) override {
    for (;;) {
      take_in();
      hand_over(keyboard);
      if (keyboard.has_key() || keyboard.break_requested()) return;
      if (redraw_needed_ && screen_ != nullptr) {
        forget_shown();
        draw(*screen_);
        continue;
      }
      block_for_input();
    }
  }

  void finish(const TextScreen& screen, EndReason) override {
    if (!tty::raw()) return;
    take_in();
    if (redraw_needed_) forget_shown();
    std::string out;
    if (shown_ == Shown::picture && kitty_) out += sequence::kitty_delete_images;
    TerminalFrame frame = placed(text_frame(screen), area());
    const int last_row = last_visible_row(frame);
    if (last_row == 0) {
      // The cleared start-up screen: the terminal cleared, the shell prompt at the top.
      out += sequence::reset_colours;
      out += sequence::cursor_home;
      out += sequence::clear_screen;
    } else {
      // What stands on the screen stays; the shell prompt follows below it.
      frame.cursor_visible = false;
      out += encode_frame(shown_ == Shown::text ? &shown_frame_ : nullptr, frame, charset_);
      out += sequence::reset_colours;
      append_move(out, frame.top + last_row, 1);
      out += "\r\n";
    }
    out += sequence::show_cursor;
    out += sequence::keypad_numeric;
    tty::give_back(out);
    shown_ = Shown::nothing;
  }

 private:
  enum class Shown { nothing, text, symbols, picture, size_message };

  // Standard input while keys can come from it: not once it is closed, and not while the terminal
  // is not ours (a job in the background that reads is stopped by the kernel).
  int input_fd() const { return input_closed_ || !tty::raw() ? -1 : STDIN_FILENO; }

  // The terminal draws the graphics screens as pictures (else as symbols).
  bool pictures() const { return (sixel_ || kitty_) && picture_layout(size_).columns > 0; }
  ScreenArea area() const { return screen_area(pictures()); }

  // A frame put at its place: the screen area centred on the terminal.
  TerminalFrame placed(TerminalFrame frame, const ScreenArea& in) const {
    const AreaOrigin origin = area_origin(size_, in);
    frame.top = origin.top;
    frame.left = origin.left;
    return frame;
  }

  // Sends bytes to the terminal. While it takes nothing, what it sends is taken in; a break or
  // a signal gives up the rest, since the run is ending, and whatever it shows then is drawn
  // again in full.
  void send(std::string_view bytes) {
    if (setup_pending_) {
      setup_pending_ = false;
      std::string setup{sequence::hide_cursor};
      setup += sequence::keypad_application;
      send(setup);
    }
    while (!bytes.empty() && !output_gone_) {
      const tty::Written written = tty::write_some(bytes, !input_closed_);
      bytes.remove_prefix(written.bytes);
      if (written.gone) {
        output_gone_ = true;
        staged_.request_break();
      } else if (written.bytes == 0) {
        take_in();
        if (staged_.break_requested()) {
          redraw_needed_ = true;
          return;
        }
      }
    }
  }

  // Reads what the terminal has sent; false when it is gone.
  bool read_input() {
    std::array<std::uint8_t, 256> bytes{};
    const ssize_t count = ::read(STDIN_FILENO, bytes.data(), bytes.size());
    if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN)) {
      input_closed_ = true;
      staged_.request_break();
      return false;
    }
    const auto now = TerminalKeyDecoder::Clock::now();
    for (ssize_t i = 0; i < count; ++i) {
      decoder_.feed(bytes[static_cast<std::size_t>(i)], now, staged_);
    }
    if (!answer_known_ && decoder_.sixel_reported()) {
      // The answer has come: with sixel, the pictures replace what is shown.
      answer_known_ = true;
      sixel_ = *decoder_.sixel_reported();
      if (sixel_ && shown_ != Shown::nothing) redraw_needed_ = true;
    }
    return true;
  }

  // Takes in, without blocking, what the terminal and the signal handlers have sent.
  void take_in() {
    for (;;) {
      std::array<pollfd, 2> fds{pollfd{tty::signal_pipe(), POLLIN, 0},
                                pollfd{input_fd(), POLLIN, 0}};
      if (::poll(fds.data(), fds.size(), 0) <= 0) break;
      if ((fds[0].revents & POLLIN) != 0) take_signals();
      if ((fds[1].revents & POLLIN) != 0) {
        read_input();
      } else if ((fds[1].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        input_closed_ = true;
        staged_.request_break();
      }
      if ((fds[0].revents & POLLIN) == 0 && (fds[1].revents & POLLIN) == 0) break;
    }
    decoder_.expire(TerminalKeyDecoder::Clock::now(), staged_);
  }

  void take_signals() {
    std::array<char, 64> events{};
    const ssize_t count = ::read(tty::signal_pipe(), events.data(), events.size());
    for (ssize_t i = 0; i < count; ++i) {
      switch (events[static_cast<std::size_t>(i)]) {
        case tty::signal_break:
          // SIGINT, SIGTERM, SIGHUP: ended from outside, as by the break key.
          staged_.request_break();
          break;
        case tty::signal_continued:
          // Continued after a stop: the terminal is ours again.
          if (!tty::enter_raw_mode()) staged_.request_break();
          setup_pending_ = true;
          [[fallthrough]];
        case tty::signal_resized:
          size_ = current_size();
          redraw_needed_ = true;
          break;
        default:
          break;
      }
    }
  }

  // Blocks until the terminal or a signal has something, or a pending Escape is due.
  void block_for_input() {
    int timeout = -1;
    if (const auto due = decoder_.deadline()) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(*due - TerminalKeyDecoder::Clock::now());
      timeout = static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
    }
    std::array<pollfd, 2> fds{pollfd{tty::signal_pipe(), POLLIN, 0}, pollfd{input_fd(), POLLIN, 0}};
    ::poll(fds.data(), fds.size(), timeout);
  }

  void hand_over(Keyboard& keyboard) {
    while (staged_.has_key()) keyboard.press(staged_.take_key());
    if (staged_.break_requested()) {
      staged_.take_break();
      keyboard.request_break();
    }
  }

  void forget_shown() {
    redraw_needed_ = false;
    if (shown_ == Shown::picture && kitty_) send(sequence::kitty_delete_images);
    shown_ = Shown::nothing;
  }

  // Shows the model; while the terminal is too small, says so and waits for a larger one (keys
  // typed meanwhile stay in type-ahead, a break ends the wait).
  void draw(const TextScreen& screen) {
    if (!tty::raw()) return;  // the terminal is not ours (the run ends)
    while (!screen_fits(size_, screen.mode(), pictures())) {
      if (shown_ != Shown::size_message || message_size_.columns != size_.columns ||
          message_size_.rows != size_.rows) {
        show_size_message();
      }
      if (staged_.break_requested()) return;
      block_for_input();
      take_in();
    }
    if (shown_ == Shown::size_message) shown_ = Shown::nothing;
    redraw_needed_ = false;
    if (screen.mode() == DisplayMode::text_80x25) {
      draw_text(screen);
    } else {
      draw_graphics(screen);
    }
  }

  void show_size_message() {
    std::string out;
    if (shown_ == Shown::picture && kitty_) out += sequence::kitty_delete_images;
    out += sequence::hide_cursor;
    out += sequence::reset_colours;
    out += sequence::cursor_home;
    out += sequence::clear_screen;
    for (char32_t c : size_message(screen_area(pictures()), size_)) charset_.append(out, c);
    shown_ = Shown::size_message;
    message_size_ = size_;
    tty::set_content_rows(1);
    send(out);
  }

  void draw_text(const TextScreen& screen) {
    TerminalFrame frame = placed(text_frame(screen), area());
    std::string out;
    if (shown_ == Shown::picture && kitty_) out += sequence::kitty_delete_images;
    out += encode_frame(shown_ == Shown::text ? &shown_frame_ : nullptr, frame, charset_);
    const int last_row = last_visible_row(frame);
    tty::set_content_rows(last_row == 0 ? 0 : frame.top + last_row);
    shown_frame_ = std::move(frame);
    shown_ = Shown::text;
    if (!out.empty()) send(out);
  }

  // The graphics mode through the picture, which sends only the cell rows that changed since
  // it was last shown; as symbols, the screen area centred (a picture centres its own cells).
  void draw_graphics(const TextScreen& screen) {
    if (shown_ != Shown::symbols && shown_ != Shown::picture) picture_.forget();
    const AreaOrigin origin = pictures() ? AreaOrigin{} : area_origin(size_, area());
    // A picture goes out while it is encoded, its first part as soon as that is ready.
    PictureOutput out;
    // A pseudo terminal hands written bytes on through a kernel worker that runs on this
    // processor only when the encoder gives way: sleeping the shortest while after the first
    // part lets the terminal read it while the rest is encoded.
    bool first_part = true;
    out.write = [this, &first_part](std::string_view bytes) {
      send(bytes);
      if (first_part) {
        const timespec moment{0, 1000};
        ::nanosleep(&moment, nullptr);
      }
      first_part = false;
    };
    picture_.show(screen,
                  PictureTerminal{size_, sixel_, kitty_, rgb_colours_, origin.top, origin.left},
                  charset_, out);
    shown_ = picture_.in_picture_protocol() ? Shown::picture : Shown::symbols;
    tty::set_content_rows(picture_.bottom());
    out.flush();
  }

  CharacterSet charset_;
  TerminalKeyDecoder decoder_;
  Keyboard staged_;
  TerminalSize size_;
  TerminalSize message_size_;
  bool sixel_ = false;
  bool answer_known_ = false;
  bool kitty_ = false;
  bool rgb_colours_ = false;
  bool input_closed_ = false;
  bool output_gone_ = false;
  bool setup_pending_ = true;
  bool redraw_needed_ = false;
  const TextScreen* screen_ = nullptr;
  Shown shown_ = Shown::nothing;
  TerminalFrame shown_frame_;
  TerminalPicture picture_;
};

}  // namespace

std::unique_ptr<Device> open_terminal_device() {
  TerminalLocale locale = terminal_locale();
  if (!tty::take()) return nullptr;
  return std::make_unique<TerminalDevice>(std::move(locale));
}

}  // namespace tavo
