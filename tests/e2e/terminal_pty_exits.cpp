// Ways out of TAVO in a terminal that need a pseudo terminal of the test's own:
//
// - Ctrl+C and Ctrl+\ typed while the run ends: the break key ends the run, and from then on
//   both are typed as fast as the terminal takes them, so that some arrive after the line mode
//   (in which they are signals) has been given back. The run must still end with exit code 0,
//   every time of many.
// - A terminal that stopped reading: nothing reads what TAVO writes, the screen is drawn again
//   until its writes stall, then SIGTERM must end it within 1 s with exit code 0. Once as the
//   user who owns the terminal (it can be opened once more), once as another user, as after su:
//   the terminal's device belongs to root, TAVO runs as nobody and has only the descriptors it
//   was given; their file description, shared as with a shell, must not be left non-blocking.
//   That row needs root and is skipped otherwise.
//
//   terminal_pty_exits PROGRAM

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#include <utmp.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr uid_t nobody = 65534;
constexpr gid_t nogroup = 65534;

// The break key as kitty sends it (Ctrl+Pause).
constexpr std::string_view ctrl_pause = "\x1b[57362;5u";

struct Run {
  pid_t pid = -1;
  int master = -1;
  // The terminal's own side as the program's standard streams have it: the same file
  // description, shared as with a shell, whose flags must be as they were once the program ends.
  int shared = -1;
};

Run start(const std::string& program, std::optional<uid_t> as_user) {
  Run run;
  winsize size{30, 80, 0, 0};
  int terminal = -1;
  if (::openpty(&run.master, &terminal, nullptr, nullptr, &size) != 0) return run;
  run.pid = ::fork();
  if (run.pid == 0) {
    ::close(run.master);
    if (::login_tty(terminal) != 0) ::_exit(125);
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("TMUX");
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_CTYPE");
    ::setenv("LANG", "C.UTF-8", 1);
    ::setenv("TERM", "xterm-256color", 1);
    if (as_user) {
      if (::setgroups(0, nullptr) != 0 || ::setgid(nogroup) != 0 || ::setuid(*as_user) != 0) {
        ::_exit(126);
      }
    }
    ::execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  run.shared = terminal;
  ::fcntl(run.master, F_SETFL, ::fcntl(run.master, F_GETFL) | O_NONBLOCK);
  return run;
}

void drain(const Run& run) {
  char bytes[65536];
  while (::read(run.master, bytes, sizeof bytes) > 0) {
  }
}

// The exit status once the program has ended within `limit`, else nothing.
std::optional<int> ended_within(Run& run, Clock::duration limit, bool draining) {
  const auto until = Clock::now() + limit;
  for (;;) {
    int status = 0;
    if (::waitpid(run.pid, &status, WNOHANG) == run.pid) return status;
    if (Clock::now() > until) return std::nullopt;
    if (draining) drain(run);
    std::this_thread::sleep_for(200us);
  }
}

void end(Run& run) {
  if (run.pid > 0 && ::kill(run.pid, 0) == 0) {
    ::kill(run.pid, SIGKILL);
    ::waitpid(run.pid, nullptr, 0);
  }
  if (run.master >= 0) ::close(run.master);
  if (run.shared >= 0) ::close(run.shared);
  run = Run{};
}

// Until the program has put the terminal into raw mode (the master sees the terminal's settings).
bool raw_within(Run& run, Clock::duration limit, bool draining) {
  const auto until = Clock::now() + limit;
  while (Clock::now() < until) {
    termios settings{};
    if (::tcgetattr(run.master, &settings) == 0 && (settings.c_lflag & ICANON) == 0) return true;
    if (draining) drain(run);
    std::this_thread::sleep_for(200us);
  }
  return false;
}

std::string describe(int status) {
  if (WIFEXITED(status)) return "exit code " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return "status " + std::to_string(status);
}

int failures = 0;

void fail(const std::string& what) {
  std::printf("FAIL: %s\n", what.c_str());
  ++failures;
}

// Ctrl+C and Ctrl+\ while the run ends, `tries` times.
void interrupt_the_end(const std::string& program, int tries) {
  int passed = 0;
  for (int i = 0; i < tries; ++i) {
    Run run = start(program, std::nullopt);
    if (!raw_within(run, 10s, true)) {
      fail("keys during the end: the terminal was never in raw mode");
      end(run);
      return;
    }
    [[maybe_unused]] const ssize_t sent = ::write(run.master, ctrl_pause.data(), ctrl_pause.size());
    std::optional<int> status;
    const auto until = Clock::now() + 10s;
    while (!status && Clock::now() < until) {
      const char keys[] = {'\x03', '\x1c'};
      [[maybe_unused]] const ssize_t typed = ::write(run.master, keys, sizeof keys);
      drain(run);
      int got = 0;
      if (::waitpid(run.pid, &got, WNOHANG) == run.pid) status = got;
    }
    if (!status) {
      fail("keys during the end: the program did not end");
    } else if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
      fail("keys during the end, try " + std::to_string(i + 1) + ": " + describe(*status));
    } else {
      ++passed;
    }
    end(run);
    if (passed <= i) break;  // one failure tells enough
  }
  if (passed == tries) {
    std::printf("ok: Ctrl+C and Ctrl+\\ while the run ends: exit code 0 in %d of %d runs\n", passed,
                tries);
  }
}

// The program copied, with the window's module where the build has one, into a folder of its own
// that every user may read (the build's folder may be closed to others).
std::optional<std::string> copy_for_everyone(const std::filesystem::path& program,
                                             std::string& folder) {
  namespace fs = std::filesystem;
  std::string pattern = (fs::temp_directory_path() / "tavo-pty-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return std::nullopt;
  folder = pattern;
  std::error_code error;
  fs::permissions(folder, fs::perms(0755), error);
  if (fs::exists(program.parent_path() / "tavo-window.so")) {
    fs::copy_file(program.parent_path() / "tavo-window.so", fs::path(folder) / "tavo-window.so",
                  error);
  }
  const fs::path copy = fs::path(folder) / program.filename();
  fs::copy_file(program, copy, error);
  if (error) return std::nullopt;
  return copy.string();
}

// Nobody reads the terminal; the screen is drawn again until the writes stall; then SIGTERM.
void stalled_terminal(const std::string& program, std::optional<uid_t> as_user,
                      std::string_view name) {
  Run run = start(program, as_user);
  if (!raw_within(run, 10s, true)) {
    fail(std::string(name) + ": the terminal was never in raw mode");
    end(run);
    return;
  }
  if (as_user) {
    struct stat device {};
    const char* device_name = ::ptsname(run.master);
    if (device_name == nullptr || ::stat(device_name, &device) != 0 || device.st_uid == *as_user ||
        (device.st_mode & S_IWOTH) != 0) {
      std::printf("SKIPPED: %s: the terminal's device is open to its user\n", name.data());
      end(run);
      return;
    }
  }
  std::this_thread::sleep_for(300ms);
  for (int i = 0; i < 40; ++i) {
    ::kill(run.pid, SIGWINCH);
    std::this_thread::sleep_for(10ms);
  }
  std::this_thread::sleep_for(200ms);
  const auto sent = Clock::now();
  ::kill(run.pid, SIGTERM);
  const std::optional<int> status = ended_within(run, 2s, false);
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - sent);
  if (!status) {
    fail(std::string(name) + ": still running 2 s after SIGTERM");
  } else if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
    fail(std::string(name) + ": " + describe(*status));
  } else if (took > 1s) {
    fail(std::string(name) + ": took " + std::to_string(took.count()) + " ms to end");
  } else if ((::fcntl(run.shared, F_GETFL) & O_NONBLOCK) != 0) {
    fail(std::string(name) + ": the terminal's file description was left non-blocking");
  } else {
    std::printf("ok: %s: SIGTERM ended it in %lld ms with exit code 0\n", name.data(),
                static_cast<long long>(took.count()));
  }
  end(run);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: terminal_pty_exits PROGRAM\n");
    return 2;
  }
  const std::string program = argv[1];
  ::signal(SIGPIPE, SIG_IGN);

  interrupt_the_end(program, 100);
  stalled_terminal(program, std::nullopt, "stalled terminal, its owner");
  if (::geteuid() != 0) {
    std::printf("SKIPPED: stalled terminal of another user: needs root to run TAVO as nobody\n");
  } else {
    std::string folder;
    if (const std::optional<std::string> copy = copy_for_everyone(program, folder)) {
      stalled_terminal(*copy, nobody, "stalled terminal of another user (TAVO as nobody)");
    } else {
      fail("the program could not be copied for nobody");
    }
    std::error_code error;
    std::filesystem::remove_all(folder, error);
  }
  if (failures > 0) {
    std::printf("%d check(s) failed\n", failures);
    return 1;
  }
  std::printf("all passed\n");
  return 0;
}
