#include "platform/terminal/terminal.hpp"

#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "console/break_looks.hpp"
#include "console/text_screen.hpp"
#include "platform/terminal/terminal_charset.hpp"
#include "platform/terminal/terminal_graphics.hpp"
#include "platform/terminal/terminal_keys.hpp"
#include "platform/terminal/terminal_locale.hpp"
#include "platform/terminal/terminal_output.hpp"
#include "platform/terminal/terminal_picture.hpp"
#include "platform/terminal/terminal_size.hpp"
#include "platform/terminal/terminal_tty.hpp"

namespace tavo {

namespace {

// How long the terminal's answers to the questions at start may take; the screens are drawn
// meanwhile with what is known, and drawn again when an answer changes how (sixel pictures,
// UTF-8 after all).
constexpr auto answer_wait = std::chrono::seconds(2);

// The probe of a terminal under a locale that is not UTF-8: a character of two bytes in UTF-8
// written in the top left corner. A terminal that decodes UTF-8 moves its cursor by one column.
constexpr std::string_view utf8_probe = "\xC3\xA4";  // ä
constexpr int column_after_utf8_probe = 2;

// The key that ends TAVO at the size notice, in every terminal: Ctrl+C.
constexpr std::uint8_t notice_end_key = 3;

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
    traits_.kitty_graphics = kitty_graphics_terminal();
    traits_.rgb_colours = rgb_colour_terminal();
    // The questions, the attributes last (every terminal answers those, so their answer ends
    // the wait for the others): whether the terminal speaks the keyboard protocol, where the
    // UTF-8 probe left the cursor, and whether it draws sixel graphics. Nothing waits for them.
    std::string ask;
    if (!locale.utf8()) {
      utf8_probe_ = Probe::awaited;
      ask += sequence::cursor_home;
      ask += utf8_probe;
      ask += sequence::ask_cursor_position;
    }
    ask += sequence::ask_keyboard_protocol;
    ask += sequence::ask_attributes;
    set_modes();
    send(ask);
    decoder_.expect_answer(TerminalKeyDecoder::Clock::now() + answer_wait);
  }

  ~TerminalDevice() override { tty::release(); }

  TerminalDevice(const TerminalDevice&) = delete;
  TerminalDevice& operator=(const TerminalDevice&) = delete;

  void present(const TextScreen& screen) override {
    screen_ = &screen;
    take_in();
    if (shown_is_ == Validity::stale) forget_shown();
    draw(screen);
  }

  void pump(Keyboard& keyboard) override {
    // The terminal is looked at only when a look is due, but every time while its answers are
    // awaited (the first picture's kind depends on them).
    if (answers_ == Answers::awaited) {
      looks_.taken();
    } else if (!looks_.due()) {
      hand_over(keyboard);
      return;
    }
    take_in();
    if (shown_is_ == Validity::stale) forget_shown();
    hand_over(keyboard);
  }

  void wait(Keyboard& keyboard) override {
    for (;;) {
      take_in();
      looks_.taken();
      hand_over(keyboard);
      if (keyboard.has_key() || keyboard.break_requested()) return;
      if (shown_is_ == Validity::stale && screen_ != nullptr) {
        forget_shown();
        draw(*screen_);
        continue;
      }
      set_modes();
      block_for_input();
    }
  }

  void finish(const TextScreen& screen, EndReason) override {
    if (!tty::raw()) return;
    take_in();
    if (shown_is_ == Validity::stale) forget_shown();
    std::string out;
    if (shown_ == Shown::picture && traits_.kitty_graphics) out += sequence::kitty_delete_images;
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
    if (traits_.keyboard_protocol) out += sequence::pop_keyboard_protocol;
    tty::give_back(out);
    shown_ = Shown::nothing;
  }

 private:
  // The states of the device, one enum for each concern. Their changes are made in one place
  // each: line_lost(), take_answers(), send() for the modes, show()/forget_shown() for what
  // the terminal shows.

  // The way to the terminal: open; input closed (nothing more can be read); output gone
  // (nothing more can be written). Either loss ends the run as the break key does.
  enum class Line { open, input_closed, output_gone };
  // The terminal's modes of ours (cursor hidden, keypad in application mode, the keyboard
  // protocol where it is spoken): to be set, at start and after a stop; only the keyboard
  // protocol to be pushed, once the terminal has said it speaks it; or set (set_modes()).
  enum class Modes { to_set, protocol_to_push, set };
  // The terminal's answers to the questions at start: awaited, or in (or never to come). The
  // UTF-8 probe (under a locale of another set): not sent, its cursor position awaited, or
  // answered; once the answers are in, an unanswered probe counts as not UTF-8.
  enum class Answers { awaited, in };
  enum class Probe { not_sent, awaited, answered };
  // What the terminal shows, and whether that is still what the model showed when it was
  // drawn (stale after a resize, a stop, or an answer that changes how screens are drawn).
  enum class Shown { nothing, text, symbols, picture, size_notice };
  enum class Validity { current, stale };

  // What the terminal can do, from its environment and its answers.
  struct Traits {
    bool sixel = false;
    bool kitty_graphics = false;
    bool rgb_colours = false;
    bool keyboard_protocol = false;
  };

  // Standard input while keys can come from it: not once it is closed, and not while the terminal
  // is not ours (a job in the background that reads is stopped by the kernel).
  int input_fd() const { return line_ != Line::open || !tty::raw() ? -1 : STDIN_FILENO; }

  void line_lost(Line what) {
    if (line_ != Line::output_gone) line_ = what;
    staged_.request_break();
  }

  // The terminal draws the graphics screens as pictures (else as symbols).
  bool pictures() const {
    return (traits_.sixel || traits_.kitty_graphics) && picture_layout(size_).columns > 0;
  }
  ScreenArea area() const { return screen_area(pictures()); }

  // A frame put at its place: the screen area centred on the terminal.
  TerminalFrame placed(TerminalFrame frame, const ScreenArea& in) const {
    const AreaOrigin origin = area_origin(size_, in);
    frame.top = origin.top;
    frame.left = origin.left;
    return frame;
  }

  // Sends the modes that are due, between two of the device's outputs (never inside one: a
  // picture goes out in parts).
  void set_modes() {
    if (modes_ == Modes::set) return;
    std::string setup;
    if (modes_ == Modes::to_set) {
      setup += sequence::hide_cursor;
      setup += sequence::keypad_application;
    }
    if (traits_.keyboard_protocol) {
      setup += sequence::push_keyboard_protocol;
      tty::set_keyboard_protocol(true);
    }
    modes_ = Modes::set;
    send(setup);
  }

  // Sends bytes to the terminal. While it takes nothing, what it sends is taken in; a break or
  // a signal gives up the rest, since the run is ending, and whatever it shows then is drawn
  // again in full.
  void send(std::string_view bytes) {
    while (!bytes.empty() && line_ != Line::output_gone) {
      const tty::Written written = tty::write_some(bytes, line_ == Line::open);
      bytes.remove_prefix(written.bytes);
      if (written.gone) {
        line_lost(Line::output_gone);
      } else if (written.bytes == 0) {
        take_in();
        if (staged_.break_requested()) {
          shown_is_ = Validity::stale;
          return;
        }
      }
    }
  }

  // Reads what the terminal has sent; false when it is gone. Keys go to `typed_`.
  bool read_input() {
    std::array<std::uint8_t, 256> bytes{};
    const ssize_t count = ::read(STDIN_FILENO, bytes.data(), bytes.size());
    if (count == 0 || (count < 0 && errno != EINTR && errno != EAGAIN)) {
      line_lost(Line::input_closed);
      return false;
    }
    const auto now = TerminalKeyDecoder::Clock::now();
    for (ssize_t i = 0; i < count; ++i) {
      decoder_.feed(bytes[static_cast<std::size_t>(i)], now, *typed_);
    }
    take_answers();
    return true;
  }

  // What the terminal's answers tell, once: the keyboard protocol is pushed where it is
  // spoken; with sixel the pictures, with UTF-8 after all its characters, replace what is shown.
  void take_answers() {
    if (answers_ == Answers::in) return;
    if (utf8_probe_ == Probe::awaited && decoder_.cursor_reported()) {
      utf8_probe_ = Probe::answered;
      if (decoder_.cursor_reported()->column == column_after_utf8_probe) {
        charset_ = CharacterSet();
        decoder_.read_utf8();
        if (shown_ != Shown::nothing) shown_is_ = Validity::stale;
      }
    }
    if (!decoder_.sixel_reported()) return;
    answers_ = Answers::in;
    if (decoder_.keyboard_protocol_reported()) {
      traits_.keyboard_protocol = true;
      if (modes_ == Modes::set) modes_ = Modes::protocol_to_push;
    }
    traits_.sixel = *decoder_.sixel_reported();
    if (traits_.sixel && shown_ != Shown::nothing) shown_is_ = Validity::stale;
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
        line_lost(Line::input_closed);
      }
      if ((fds[0].revents & POLLIN) == 0 && (fds[1].revents & POLLIN) == 0) break;
    }
    decoder_.expire(TerminalKeyDecoder::Clock::now(), *typed_);
    if (answers_ == Answers::awaited &&
        !decoder_.answer_awaited(TerminalKeyDecoder::Clock::now())) {
      answers_ = Answers::in;  // never to come: the terminal is taken as it is
    }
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
          modes_ = Modes::to_set;
          [[fallthrough]];
        case tty::signal_resized:
          size_ = current_size();
          shown_is_ = Validity::stale;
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
    shown_is_ = Validity::current;
    if (shown_ == Shown::picture && traits_.kitty_graphics) send(sequence::kitty_delete_images);
    shown_ = Shown::nothing;
  }

  // Shows the model; while the terminal is too small, says so and waits for a larger one. Keys
  // typed meanwhile are for the notice, not for the program: Ctrl+C there ends TAVO, as the
  // break does.
  void draw(const TextScreen& screen) {
    if (!tty::raw()) return;  // the terminal is not ours (the run ends)
    set_modes();
    if (!screen_fits(size_, screen.mode(), pictures())) {
      Keyboard notice_keys;
      typed_ = &notice_keys;
      while (!screen_fits(size_, screen.mode(), pictures()) && !staged_.break_requested()) {
        if (shown_ != Shown::size_notice || notice_size_ != size_) show_size_notice();
        block_for_input();
        take_in();
        while (notice_keys.has_key()) {
          if (notice_keys.take_key() == Key::character(notice_end_key)) staged_.request_break();
        }
        if (notice_keys.break_requested()) staged_.request_break();
      }
      typed_ = &staged_;
      if (staged_.break_requested()) return;
    }
    if (shown_ == Shown::size_notice) shown_ = Shown::nothing;
    shown_is_ = Validity::current;
    if (screen.mode() == DisplayMode::text_80x25) {
      draw_text(screen);
    } else {
      draw_graphics(screen);
    }
  }

  void show_size_notice() {
    std::string out;
    if (shown_ == Shown::picture && traits_.kitty_graphics) out += sequence::kitty_delete_images;
    out += sequence::hide_cursor;
    out += sequence::reset_colours;
    out += sequence::cursor_home;
    out += sequence::clear_screen;
    const SizeNotice notice = size_notice(screen_area(pictures()), size_);
    for (char32_t c : notice.needed) charset_.append(out, c);
    out += "\r\n";
    for (char32_t c : notice.going_on) charset_.append(out, c);
    shown_ = Shown::size_notice;
    notice_size_ = size_;
    tty::set_content_rows(2);
    send(out);
  }

  void draw_text(const TextScreen& screen) {
    TerminalFrame frame = placed(text_frame(screen), area());
    std::string out;
    if (shown_ == Shown::picture && traits_.kitty_graphics) out += sequence::kitty_delete_images;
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
                  PictureTerminal{size_, traits_.sixel, traits_.kitty_graphics, traits_.rgb_colours,
                                  origin.top, origin.left},
                  charset_, out);
    shown_ = picture_.in_picture_protocol() ? Shown::picture : Shown::symbols;
    tty::set_content_rows(picture_.bottom());
    out.flush();
  }

  BreakLooks looks_;  // the terminal's looks for a break while the program draws
  CharacterSet charset_;
  TerminalKeyDecoder decoder_;
  Keyboard staged_;
  Keyboard* typed_ = &staged_;  // where typed keys go: the program's, or the size notice's
  TerminalSize size_;
  TerminalSize notice_size_;
  Traits traits_;
  Line line_ = Line::open;
  Modes modes_ = Modes::to_set;
  Answers answers_ = Answers::awaited;
  Probe utf8_probe_ = Probe::not_sent;
  const TextScreen* screen_ = nullptr;
  Shown shown_ = Shown::nothing;
  Validity shown_is_ = Validity::current;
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
