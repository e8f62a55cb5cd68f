#include "platform/terminal/terminal_tty.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>

#include "platform/terminal/terminal_output.hpp"

namespace tavo::tty {

namespace {

// ---- What the signal handlers need: plain values, written before the handlers are set. ----

termios saved_termios{};
int signal_pipe_read = -1;
int signal_pipe_write = -1;
// Where the screen is written: the terminal opened once more, a file description of our own that
// never blocks (standard output's is shared with the shell, which must find it as it left it).
int output = -1;
// Where the terminal cannot be opened once more (its device belongs to another user, as after
// su), standard output is written to, made non-blocking while the terminal is ours: these are
// its flags as found, -1 while they are as found.
volatile sig_atomic_t shared_output_flags = -1;
// Raw mode is in force and the terminal shows our screen.
volatile sig_atomic_t terminal_taken = 0;
volatile sig_atomic_t content_rows = 0;
// The keyboard protocol's flag is pushed on the terminal.
volatile sig_atomic_t keyboard_protocol = 0;
// A break signal has come; a job waiting in the background for the terminal then waits no more.
volatile sig_atomic_t break_arrived = 0;
// How often the process has been continued after a stop.
volatile sig_atomic_t continue_count = 0;

// The break signals (INT, TERM, HUP), the job-control ones (WINCH, CONT, TSTP), and then every
// signal whose default action ends the process, with or without a core dump: for those the
// terminal is given back before the signal takes its course.
constexpr std::array handled_signals = {SIGINT,  SIGTERM, SIGHUP,  SIGWINCH, SIGCONT,   SIGTSTP,
                                        SIGSEGV, SIGABRT, SIGBUS,  SIGFPE,   SIGILL,    SIGQUIT,
                                        SIGTRAP, SIGSYS,  SIGXCPU, SIGXFSZ,  SIGUSR1,   SIGUSR2,
                                        SIGALRM, SIGPROF, SIGPIPE, SIGPOLL,  SIGVTALRM, SIGPWR};
std::array<struct sigaction, handled_signals.size()> previous_actions{};

// The crash handlers run on a stack of their own: a stack overflow leaves none to run on.
alignas(16) std::array<char, std::size_t{64} * 1024> crash_stack{};
stack_t previous_stack{};
bool crash_stack_set = false;

// How long the last bytes may take to reach a terminal that has stopped reading.
constexpr int farewell_wait_ms = 250;

// Writes what the terminal takes within `wait_ms`; safe in a signal handler.
void write_within(const char* bytes, std::size_t length, int wait_ms) {
  const int fd = output >= 0 ? output : STDOUT_FILENO;
  while (length > 0) {
    const ssize_t written = ::write(fd, bytes, length);
    if (written > 0) {
      bytes += written;
      length -= static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EAGAIN && wait_ms > 0) {
      pollfd out{fd, POLLOUT, 0};
      if (::poll(&out, 1, wait_ms) <= 0) return;
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else {
      return;  // the terminal is gone or takes nothing more
    }
  }
}

// Standard output, where it is written to, does not block from now on.
void own_shared_output() {
  if (output >= 0 || shared_output_flags >= 0) return;
  const int flags = ::fcntl(STDOUT_FILENO, F_GETFL);
  if (flags < 0 || (flags & O_NONBLOCK) != 0) return;
  if (::fcntl(STDOUT_FILENO, F_SETFL, flags | O_NONBLOCK) == 0) shared_output_flags = flags;
}

// Standard output's flags as found; safe in a signal handler.
void restore_shared_output() {
  const int flags = shared_output_flags;
  if (flags < 0) return;
  shared_output_flags = -1;
  ::fcntl(STDOUT_FILENO, F_SETFL, flags);
}

void append(char* bytes, std::size_t& length, std::string_view text) {
  for (char c : text) bytes[length++] = c;
}

// Gives the terminal back as it was found: colours, cursor, keypad and line mode. Safe in a
// signal handler: only write(), poll() and tcsetattr(), the cursor position formatted by hand.
// A terminal that no longer reads gets what it takes at once.
void give_back_now() {
  if (!terminal_taken) return;
  terminal_taken = 0;
  char bytes[64];
  std::size_t length = 0;
  append(bytes, length, sequence::reset_colours);
  append(bytes, length, sequence::show_cursor);
  append(bytes, length, sequence::keypad_numeric);
  if (keyboard_protocol) append(bytes, length, sequence::pop_keyboard_protocol);
  const int rows = content_rows;
  if (rows > 0) {
    char digits[12];
    int count = 0;
    for (int value = rows; value > 0 && count < 10; value /= 10) {
      digits[count++] = static_cast<char>('0' + value % 10);
    }
    append(bytes, length, sequence::csi);
    while (count > 0) bytes[length++] = digits[--count];
    append(bytes, length, ";1H\r\n");
  } else {
    append(bytes, length, sequence::cursor_home);
  }
  write_within(bytes, length, 0);
  restore_shared_output();
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_termios);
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
  break_arrived = 1;
  tell_main_flow(signal_break);
}
void on_resize(int) {
  tell_main_flow(signal_resized);
}
void on_continue(int) {
  continue_count = continue_count + 1;
  tell_main_flow(signal_continued);
}

void on_stop(int) {
  const int saved_errno = errno;
  give_back_now();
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
  tell_main_flow(signal_continued);
  errno = saved_errno;
}

void on_crash(int signal_number) {
  give_back_now();
  set_action(signal_number, SIG_DFL);
  ::raise(signal_number);
}

// A signal after the terminal is given back: the run is ending already, and ends with exit code 0.
void on_late_signal(int) {}

void give_back_at_exit() {
  give_back_now();
}

void install_handlers() {
  stack_t stack{};
  stack.ss_sp = crash_stack.data();
  stack.ss_size = crash_stack.size();
  crash_stack_set = ::sigaltstack(&stack, &previous_stack) == 0;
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
        action.sa_flags = static_cast<int>(SA_RESETHAND | SA_ONSTACK);
        break;
    }
    ::sigaction(signal_number, &action, &previous_actions[i]);
  }
}

// The handlers found at start again; but where one of them would end or stop the process, a
// signal that the keyboard or a closed terminal sends (Ctrl+C, Ctrl+\, Ctrl+Z in the line mode
// just given back, the hangup, a SIGTERM) stays caught until the process has ended, so that the
// run ends as it was ending, with exit code 0.
void remove_handlers() {
  for (std::size_t i = 0; i < handled_signals.size(); ++i) {
    const int signal_number = handled_signals[i];
    const bool late = signal_number == SIGINT || signal_number == SIGQUIT ||
                      signal_number == SIGTSTP || signal_number == SIGTERM ||
                      signal_number == SIGHUP;
    if (late && previous_actions[i].sa_handler == SIG_DFL) {
      set_action(signal_number, on_late_signal);
    } else {
      ::sigaction(signal_number, &previous_actions[i], nullptr);
    }
  }
  if (crash_stack_set) ::sigaltstack(&previous_stack, nullptr);
  crash_stack_set = false;
}

constexpr int output_flags = O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;

// A pseudo terminal (the terminal of nearly every session) opened by its number in /dev/pts, and
// kept only when it is the very device of standard output (the same inode of the same file
// system: /dev/pts may be another instance than the one the terminal belongs to). That is a
// quarter of the time that the way through /proc takes in a process just started, which first
// has to make its own entries there. -1 where it is not.
int open_pseudo_terminal() {
  struct stat shown {};
  if (::fstat(STDOUT_FILENO, &shown) != 0 || !S_ISCHR(shown.st_mode)) return -1;
  // The slaves of the pseudo terminals have the device majors 136 to 143, 256 numbers each.
  const unsigned major_number = major(shown.st_rdev);
  if (major_number < 136 || major_number > 143) return -1;
  std::array<char, 32> path{"/dev/pts/"};
  constexpr std::size_t folder_length = sizeof "/dev/pts/" - 1;
  // Room for any number: the path ends with its zero from the initialisation.
  (void)std::to_chars(path.data() + folder_length, path.data() + path.size() - 1,
                      (major_number - 136) * 256 + minor(shown.st_rdev));
  const int fd = ::open(path.data(), output_flags);
  if (fd < 0) return -1;
  struct stat opened {};
  if (::fstat(fd, &opened) == 0 && opened.st_dev == shown.st_dev && opened.st_ino == shown.st_ino) {
    return fd;
  }
  ::close(fd);
  return -1;
}

// The terminal of standard output opened once more, for writes that never block; where it cannot
// be, standard output itself, made non-blocking while the terminal is ours. A pseudo terminal
// by its number; any other terminal through standard output's own link in /proc: the device
// itself, its name not looked up; by its name where /proc is not mounted.
int open_output() {
  static_assert(STDOUT_FILENO == 1);
  if (const int pseudo = open_pseudo_terminal(); pseudo >= 0) return pseudo;
  const int reopened = ::open("/proc/self/fd/1", output_flags);
  if (reopened >= 0) return reopened;
  const char* name = ::ttyname(STDOUT_FILENO);
  if (name != nullptr) {
    const int fd = ::open(name, output_flags);
    if (fd >= 0) return fd;
  }
  return -1;
}

// A job in the background of its terminal stops here, as at any change of the terminal's settings,
// until the shell brings it to the foreground. The stop is our own rather than the kernel's, which
// would try the change again after every continue: a job ended while it waits (a shell's `kill`
// sends SIGTERM and SIGCONT) would stop again at once and never end.
bool wait_for_foreground() {
  for (;;) {
    if (break_arrived) return false;
    const pid_t foreground = ::tcgetpgrp(STDIN_FILENO);
    if (foreground < 0 || foreground == ::getpgrp()) return true;
    const sig_atomic_t continued = continue_count;
    ::kill(0, SIGTTOU);
    // Not stopped: the signal is ignored, or the process group has no shell to continue it; the
    // kernel decides at the change itself.
    if (continue_count == continued) return true;
  }
}

}  // namespace

bool take() {
  if (signal_pipe_write >= 0) return false;  // the terminal is taken already
  if (!::isatty(STDIN_FILENO) || !::isatty(STDOUT_FILENO)) return false;
  if (::tcgetattr(STDIN_FILENO, &saved_termios) != 0) return false;
  std::array<int, 2> pipe_ends{};
  if (::pipe2(pipe_ends.data(), O_NONBLOCK | O_CLOEXEC) != 0) return false;
  signal_pipe_read = pipe_ends[0];
  signal_pipe_write = pipe_ends[1];
  output = open_output();
  keyboard_protocol = 0;
  break_arrived = 0;
  static const bool at_exit_registered = std::atexit(give_back_at_exit) == 0;
  (void)at_exit_registered;
  install_handlers();
  return true;
}

void release() {
  if (terminal_taken) give_back_now();
  restore_shared_output();
  remove_handlers();
  ::close(signal_pipe_read);
  ::close(signal_pipe_write);
  signal_pipe_read = signal_pipe_write = -1;
  if (output >= 0) ::close(output);
  output = -1;
}

bool enter_raw_mode() {
  if (!wait_for_foreground()) return false;
  termios raw = saved_termios;
  raw.c_iflag &=
      ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
  raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
  raw.c_cflag |= CS8;
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (::tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return false;
  own_shared_output();
  terminal_taken = 1;
  return true;
}

bool raw() {
  return terminal_taken != 0;
}

void give_back(std::string_view farewell) {
  if (!terminal_taken) return;
  terminal_taken = 0;
  write_within(farewell.data(), farewell.size(), farewell_wait_ms);
  restore_shared_output();
  // The line mode given back makes signals of Ctrl+C, Ctrl+\ and Ctrl+Z again: from here on they
  // neither end nor stop the run that is ending.
  for (const int signal_number : {SIGINT, SIGQUIT, SIGTSTP}) {
    set_action(signal_number, on_late_signal);
  }
  keyboard_protocol = 0;  // the farewell pops it
  // At once, not after the output has drained: a terminal that no longer reads never drains.
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_termios);
  ::tcflush(STDIN_FILENO, TCIFLUSH);
}

void set_keyboard_protocol(bool pushed) {
  keyboard_protocol = pushed ? 1 : 0;
}

void set_content_rows(int rows) {
  content_rows = rows;
}

int signal_pipe() {
  return signal_pipe_read;
}

Written write_some(std::string_view bytes, bool watch_input) {
  const int fd = output >= 0 ? output : STDOUT_FILENO;
  for (;;) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written >= 0) return Written{static_cast<std::size_t>(written), false};
    if (errno == EINTR) continue;
    if (errno != EAGAIN) return Written{0, true};
    std::array<pollfd, 3> fds{pollfd{fd, POLLOUT, 0}, pollfd{signal_pipe_read, POLLIN, 0},
                              pollfd{watch_input ? STDIN_FILENO : -1, POLLIN, 0}};
    if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR) return Written{0, true};
    if ((fds[1].revents | fds[2].revents) != 0) return Written{0, false};
  }
}

}  // namespace tavo::tty
