#include "platform/terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "console/text_screen.hpp"
#include "platform/terminal_graphics.hpp"
#include "platform/terminal_keys.hpp"
#include "platform/terminal_output.hpp"
#include "platform/terminal_picture.hpp"

namespace tavo {

namespace {

// ---- What the signal handlers need: plain values, written before the handlers are set. ----

termios saved_termios{};
int signal_pipe_read = -1;
int signal_pipe_write = -1;
// Raw mode is in force and the terminal shows our screen.
volatile sig_atomic_t terminal_taken = 0;
// The last row of the terminal that shows anything of ours (0: none); the shell goes below it.
volatile sig_atomic_t content_rows = 0;

// The break signals (INT, TERM, HUP), the job-control ones (WINCH, CONT, TSTP), and then every
// signal whose default action ends the process, with or without a core dump: for those the
// terminal is given back before the signal takes its course.
constexpr std::array handled_signals = {SIGINT,  SIGTERM, SIGHUP,  SIGWINCH, SIGCONT,   SIGTSTP,
                                        SIGSEGV, SIGABRT, SIGBUS,  SIGFPE,   SIGILL,    SIGQUIT,
                                        SIGTRAP, SIGSYS,  SIGXCPU, SIGXFSZ,  SIGUSR1,   SIGUSR2,
                                        SIGALRM, SIGPROF, SIGPIPE, SIGPOLL,  SIGVTALRM, SIGPWR};
std::array<struct sigaction, handled_signals.size()> previous_actions{};

void write_all(const char* bytes, std::size_t length) {
  while (length > 0) {
    const ssize_t written = ::write(STDOUT_FILENO, bytes, length);
    if (written > 0) {
      bytes += written;
      length -= static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EAGAIN) {
      pollfd out{STDOUT_FILENO, POLLOUT, 0};
      ::poll(&out, 1, 100);
    } else if (written < 0 && errno != EINTR) {
      return;  // the terminal is gone: nothing more can be shown
    }
  }
}

void write_all(std::string_view bytes) {
  write_all(bytes.data(), bytes.size());
}

// Gives the terminal back as it was found: colours, cursor and line mode. Safe in a signal
// handler: only write() and tcsetattr(), and the cursor position formatted by hand.
void give_back_terminal() {
  if (!terminal_taken) return;
  terminal_taken = 0;
  char bytes[48] = "\x1b[0m\x1b[?25h";
  std::size_t length = std::strlen(bytes);
  const int rows = content_rows;
  if (rows > 0) {
    char digits[12];
    int count = 0;
    for (int value = rows; value > 0 && count < 10; value /= 10) {
      digits[count++] = static_cast<char>('0' + value % 10);
    }
    bytes[length++] = '\x1b';
    bytes[length++] = '[';
    while (count > 0) bytes[length++] = digits[--count];
    for (char c : {';', '1', 'H', '\r', '\n'}) bytes[length++] = c;
  } else {
    for (char c : {'\x1b', '[', 'H'}) bytes[length++] = c;
  }
  write_all(bytes, length);
  ::tcsetattr(STDIN_FILENO, TCSADRAIN, &saved_termios);
}

void tell_main_flow(char what) {
  const int saved_errno = errno;
  if (signal_pipe_write >= 0) {
    [[maybe_unused]] const ssize_t ignored = ::write(signal_pipe_write, &what, 1);
  }
  errno = saved_errno;
}

void set_action(int signal_number, void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(signal_number, &action, nullptr);
}

void on_break_signal(int) {
  tell_main_flow('B');
}
void on_resize(int) {
  tell_main_flow('W');
}
void on_continue(int) {
  tell_main_flow('C');
}

void on_stop(int) {
  const int saved_errno = errno;
  give_back_terminal();
  // Stop as the default action would, and take the signal again once continued.
  set_action(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  ::raise(SIGTSTP);
  // Continued, or never stopped (a process group without a shell's job control ignores the
  // stop): either way the terminal is taken again in the main flow.
  set_action(SIGTSTP, on_stop);
  tell_main_flow('C');
  errno = saved_errno;
}

void on_crash(int signal_number) {
  give_back_terminal();
  set_action(signal_number, SIG_DFL);
  ::raise(signal_number);
}

void give_back_at_exit() {
  give_back_terminal();
}

void install_handlers() {
  for (std::size_t i = 0; i < handled_signals.size(); ++i) {
    const int signal_number = handled_signals[i];
    struct sigaction action {};
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    switch (signal_number) {
      case SIGINT:
      case SIGTERM:
      case SIGHUP:
        action.sa_handler = on_break_signal;
        break;
      case SIGWINCH:
        action.sa_handler = on_resize;
        break;
      case SIGCONT:
        action.sa_handler = on_continue;
        break;
      case SIGTSTP:
        action.sa_handler = on_stop;
        break;
      default:
        action.sa_handler = on_crash;
        action.sa_flags = static_cast<int>(SA_RESETHAND);
        break;
    }
    ::sigaction(signal_number, &action, &previous_actions[i]);
  }
}

void remove_handlers() {
  for (std::size_t i = 0; i < handled_signals.size(); ++i) {
    ::sigaction(handled_signals[i], &previous_actions[i], nullptr);
  }
}

// Line mode off, echo off, Ctrl+C and Ctrl+Z as characters, no output processing.
void enter_raw_mode() {
  termios raw = saved_termios;
  raw.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  terminal_taken = 1;
}

TerminalSize query_size() {
  winsize ws{};
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) != 0) return TerminalSize{80, 25, 0, 0};
  return TerminalSize{ws.ws_col, ws.ws_row, ws.ws_xpixel, ws.ws_ypixel};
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

constexpr std::string_view kitty_delete_images = "\x1b_Ga=d,d=A,q=2\x1b\\";
constexpr auto attributes_timeout = std::chrono::milliseconds(200);

class TerminalDevice final : public Device {
 public:
  TerminalDevice() {
    enter_raw_mode();
    size_ = query_size();
    kitty_ = kitty_graphics_terminal();
    rgb_colours_ = rgb_colour_terminal();
    // The answer to the attributes request tells whether sixel graphics can be drawn; it is
    // awaited only when the first picture is due.
    write_all("\x1b[?25l\x1b[c");
    attributes_asked_ = std::chrono::steady_clock::now();
  }

  ~TerminalDevice() override {
    if (terminal_taken) give_back_terminal();
    remove_handlers();
    ::close(signal_pipe_read);
    ::close(signal_pipe_write);
    signal_pipe_read = signal_pipe_write = -1;
  }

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
    if (!terminal_taken) return;
    take_in();
    std::string out;
    if (shown_ == Shown::picture && kitty_) out += kitty_delete_images;
    const TerminalFrame frame = text_frame(screen);
    const int last_row = last_visible_row(frame);
    if (last_row == 0) {
      // The cleared start-up screen: the terminal cleared, the shell prompt at the top.
      out += "\x1b[0m\x1b[H\x1b[2J";
    } else {
      // What stands on the screen stays; the shell prompt follows below it.
      const TerminalFrame blank_cursor = [&] {
        TerminalFrame f = frame;
        f.cursor_visible = false;
        return f;
      }();
      out += encode_frame(shown_ == Shown::text ? &shown_frame_ : nullptr, blank_cursor);
      out += "\x1b[0m\x1b[";
      out += std::to_string(last_row);
      out += ";1H\r\n";
    }
    out += "\x1b[?25h";
    write_all(out);
    terminal_taken = 0;
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved_termios);
    shown_ = Shown::nothing;
  }

 private:
  enum class Shown { nothing, text, symbols, picture, size_message };

  bool too_small() const { return size_.columns < screen_columns || size_.rows < text_rows; }

  // Takes the answer to the attributes request through the key decoder (keys typed meanwhile
  // are kept); a terminal that does not answer in time draws no sixel graphics.
  void await_attributes() {
    if (attributes_awaited_) return;
    attributes_awaited_ = true;
    const auto deadline = attributes_asked_ + attributes_timeout;
    while (!decoder_.sixel_reported() && !input_closed_) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd in{STDIN_FILENO, POLLIN, 0};
      if (::poll(&in, 1, static_cast<int>(left.count()) + 1) <= 0) continue;
      if (!read_input()) break;
    }
    sixel_ = decoder_.sixel_reported().value_or(false);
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
    return true;
  }

  // Takes in, without blocking, what the terminal and the signal handlers have sent.
  void take_in() {
    for (;;) {
      std::array<pollfd, 2> fds{pollfd{signal_pipe_read, POLLIN, 0},
                                pollfd{input_closed_ ? -1 : STDIN_FILENO, POLLIN, 0}};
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
    const ssize_t count = ::read(signal_pipe_read, events.data(), events.size());
    for (ssize_t i = 0; i < count; ++i) {
      switch (events[static_cast<std::size_t>(i)]) {
        case 'B':
          // SIGINT, SIGTERM, SIGHUP: ended from outside, as by the break key.
          staged_.request_break();
          break;
        case 'C':
          // Continued after a stop: the terminal is ours again.
          enter_raw_mode();
          write_all("\x1b[?25l");
          [[fallthrough]];
        case 'W':
          size_ = query_size();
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
    std::array<pollfd, 2> fds{pollfd{signal_pipe_read, POLLIN, 0},
                              pollfd{input_closed_ ? -1 : STDIN_FILENO, POLLIN, 0}};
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
    if (shown_ == Shown::picture && kitty_) write_all(kitty_delete_images);
    shown_ = Shown::nothing;
  }

  // Shows the model; while the terminal is too small, says so and waits for a larger one (keys
  // typed meanwhile stay in type-ahead, a break ends the wait).
  void draw(const TextScreen& screen) {
    while (too_small()) {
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
    if (shown_ == Shown::picture && kitty_) out += kitty_delete_images;
    out += "\x1b[?25l\x1b[0m\x1b[H\x1b[2J";
    out += "Das Terminal ist zu klein: TAVO braucht 80\u00D725 Zeichen (jetzt ";
    out += std::to_string(size_.columns);
    out += "\u00D7";
    out += std::to_string(size_.rows);
    out += ").";
    write_all(out);
    shown_ = Shown::size_message;
    message_size_ = size_;
    content_rows = 1;
  }

  void draw_text(const TextScreen& screen) {
    TerminalFrame frame = text_frame(screen);
    std::string out;
    if (shown_ == Shown::picture && kitty_) out += kitty_delete_images;
    out += encode_frame(shown_ == Shown::text ? &shown_frame_ : nullptr, frame);
    if (!out.empty()) write_all(out);
    content_rows = last_visible_row(frame);
    shown_frame_ = std::move(frame);
    shown_ = Shown::text;
  }

  // The graphics mode through the picture, which sends only the cell rows that changed since
  // it was last shown.
  void draw_graphics(const TextScreen& screen) {
    await_attributes();
    if (shown_ != Shown::symbols && shown_ != Shown::picture) picture_.forget();
    const std::string out =
        picture_.show(screen, PictureTerminal{size_, sixel_, kitty_, rgb_colours_});
    if (!out.empty()) write_all(out);
    shown_ = picture_.in_picture_protocol() ? Shown::picture : Shown::symbols;
    content_rows = picture_.rows();
  }

  TerminalKeyDecoder decoder_;
  Keyboard staged_;
  TerminalSize size_;
  TerminalSize message_size_;
  bool sixel_ = false;
  bool kitty_ = false;
  bool rgb_colours_ = false;
  std::chrono::steady_clock::time_point attributes_asked_;
  bool attributes_awaited_ = false;
  bool input_closed_ = false;
  bool redraw_needed_ = false;
  const TextScreen* screen_ = nullptr;
  Shown shown_ = Shown::nothing;
  TerminalFrame shown_frame_;
  TerminalPicture picture_;
};

}  // namespace

std::unique_ptr<Device> open_terminal_device() {
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) return nullptr;
  const char* term = std::getenv("TERM");
  if (term != nullptr && std::string_view(term) == "dumb") return nullptr;
  if (signal_pipe_write >= 0) return nullptr;  // the terminal is taken already
  if (::tcgetattr(STDIN_FILENO, &saved_termios) != 0) return nullptr;
  std::array<int, 2> pipe_ends{};
  if (::pipe2(pipe_ends.data(), O_NONBLOCK | O_CLOEXEC) != 0) return nullptr;
  signal_pipe_read = pipe_ends[0];
  signal_pipe_write = pipe_ends[1];
  static const bool at_exit_registered = std::atexit(give_back_at_exit) == 0;
  (void)at_exit_registered;
  install_handlers();
  return std::make_unique<TerminalDevice>();
}

}  // namespace tavo
