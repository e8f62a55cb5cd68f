// No control byte reaches the terminal from the screen: TAVO runs on a pseudo terminal of this
// test's own, every character code that a key can give is typed at a graphics wait, at the first
// entry screen and on the results menu (which then scrolls), and everything the program writes is
// recorded. The record may hold control characters only as the ESC that begins one of the front
// end's own well-formed sequences (CSI, OSC, DCS, APC); the rest is UTF-8 text without C0 or C1
// control characters. The one exception is the line end that puts the shell's prompt below the
// screen when the terminal is given back, at the very end.
//
//   terminal_control_bytes PROGRAM
//
// The run is made three times: as a terminal that draws no pictures (the graphics screens as
// symbols), as one that answers the attributes request with sixel graphics, and as kitty. Then
// the typical run twice more: in the C locale (ASCII only), and on a terminal that says it has
// no size.

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/cp437.hpp"
#include "tools/typical_lines.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// ---- The check of the record. ----

// Where the record first breaks the rule, or nothing when it keeps it.
struct Violation {
  std::size_t offset;
  std::string what;
};

bool printable_ascii(std::uint8_t byte) {
  return byte >= 0x20 && byte <= 0x7E;
}

// The length of a well-formed UTF-8 character at `at` that is not a C1 control character, or 0.
std::size_t utf8_character(std::string_view bytes, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[at + i]); };
  const std::uint8_t lead = byte(0);
  std::size_t length = 0;
  char32_t value = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    value = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    value = lead & 0x07;
  } else {
    return 0;
  }
  if (at + length > bytes.size()) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return 0;
    value = (value << 6) | (byte(i) & 0x3F);
  }
  const char32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < smallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return 0;
  }
  if (value >= 0x80 && value <= 0x9F) return 0;  // a C1 control character
  return length;
}

std::optional<Violation> first_violation(std::string_view bytes) {
  // The terminal given back: the prompt goes on the line below the screen.
  if (bytes.ends_with("\r\n")) bytes.remove_suffix(2);
  std::size_t at = 0;
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); };
  while (at < bytes.size()) {
    const std::uint8_t lead = byte(at);
    if (lead == 0x1B) {
      if (at + 1 >= bytes.size()) return Violation{at, "ESC at the end"};
      const std::uint8_t kind = byte(at + 1);
      std::size_t i = at + 2;
      if (kind == '[') {
        while (i < bytes.size() && byte(i) >= 0x30 && byte(i) <= 0x3F) ++i;  // parameters
        while (i < bytes.size() && byte(i) >= 0x20 && byte(i) <= 0x2F) ++i;  // intermediates
        if (i >= bytes.size() || byte(i) < 0x40 || byte(i) > 0x7E) {
          return Violation{at, "CSI without its final byte"};
        }
        at = i + 1;
      } else if (kind == ']' || kind == 'P' || kind == '_') {
        // A string up to the string terminator (ESC \), for OSC also BEL; printable inside.
        for (;;) {
          if (i >= bytes.size()) return Violation{at, "string sequence not terminated"};
          if (byte(i) == 0x1B && i + 1 < bytes.size() && bytes[i + 1] == '\\') {
            at = i + 2;
            break;
          }
          if (kind == ']' && byte(i) == 0x07) {
            at = i + 1;
            break;
          }
          if (!printable_ascii(byte(i))) return Violation{i, "control byte inside a string"};
          ++i;
        }
      } else if (kind == '=' || kind == '>') {
        at += 2;  // the keypad's application mode, on and off
      } else {
        return Violation{at, "ESC not introducing CSI, OSC, DCS, APC or a keypad mode"};
      }
    } else if (lead < 0x20 || lead == 0x7F) {
      return Violation{at, "C0 control byte " + std::to_string(lead)};
    } else if (lead < 0x80) {
      ++at;
    } else if (const std::size_t length = utf8_character(bytes, at); length > 0) {
      at += length;
    } else {
      return Violation{at, "C1 control character or broken UTF-8"};
    }
  }
  return std::nullopt;
}

// The check must find what it is there for.
bool check_finds_faults() {
  const char* good[] = {"\x1b[0;93;41mA\xE2\x98\xBA\x1b[?25h",
                        "\x1b]0;x\x07",
                        "\x1bPq#0!9~\x1b\\",
                        "\x1b_Ga=d\x1b\\",
                        "\x1b=\x1b>",
                        "text\r\n"};
  const char* bad[] = {"a\rb",           "\x07", "\x1b(", "\x1b[12",     "\xC2\x85",
                       "\x1bPq\n\x1b\\", "\xC3", "\x7f",  "\x1b[1;\x08m"};
  for (const char* sample : good) {
    if (first_violation(sample)) return false;
  }
  for (const char* sample : bad) {
    if (!first_violation(sample)) return false;
  }
  return true;
}

// ---- The program on a pseudo terminal. ----

enum class TerminalKind { symbols, sixel, kitty };

// The pseudo terminal: 80×30 cells of 10×20 pixels unless said otherwise, UTF-8. How it answers
// the program's questions besides the attributes: the keyboard protocol's flags (as kitty does)
// or nothing, and the cursor position, in the column where the UTF-8 probe (a character of two
// bytes) leaves a UTF-8 terminal (2) or one that shows each byte (3), or no answer (0).
struct PtySetting {
  winsize size{30, 80, 800, 600};
  const char* lang = "C.UTF-8";
  bool keyboard_protocol = false;
  int probe_column = 0;
};

// What TAVO sends about the keyboard protocol: the question, the push of its flag, the pop.
constexpr std::string_view protocol_question = "\x1b[?u";
constexpr std::string_view protocol_push = "\x1b[>1u";
constexpr std::string_view protocol_pop = "\x1b[<u";

class PtySession {
 public:
  PtySession(const char* program, TerminalKind kind, PtySetting setting = {})
      : kind_(kind), setting_(setting) {
    winsize size = setting.size;
    pid_ = ::forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      // No graphical display, so that the terminal is the front end.
      ::unsetenv("DISPLAY");
      ::unsetenv("WAYLAND_DISPLAY");
      ::unsetenv("TMUX");
      ::unsetenv("COLORTERM");
      ::unsetenv("LC_ALL");
      ::unsetenv("LC_CTYPE");
      ::unsetenv("LINES");
      ::unsetenv("COLUMNS");
      ::setenv("LANG", setting.lang, 1);
      ::setenv("TERM", kind == TerminalKind::kitty ? "xterm-kitty" : "xterm-256color", 1);
      ::execl(program, program, static_cast<char*>(nullptr));
      std::_Exit(127);
    }
  }
  ~PtySession() {
    if (pid_ > 0 && !exited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
  }
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  bool started() const { return pid_ > 0 && master_ >= 0; }
  void signal(int number) const { ::kill(pid_, number); }
  const std::string& output() const { return output_; }

  void type(std::string_view bytes) {
    while (!bytes.empty()) {
      const ssize_t written = ::write(master_, bytes.data(), bytes.size());
      if (written <= 0) return;
      bytes.remove_prefix(static_cast<std::size_t>(written));
    }
  }

  // Records output until the program has written nothing for `quiet` (at most `longest`).
  void settle(std::chrono::milliseconds quiet = 250ms, std::chrono::seconds longest = 20s) {
    const auto give_up = Clock::now() + longest;
    auto last = Clock::now();
    while (Clock::now() < give_up && Clock::now() - last < quiet) {
      if (read_some(50)) last = Clock::now();
      if (input_closed_) return;
    }
  }

  // Waits for the program's end; its exit status, or nothing when it did not end in time.
  std::optional<int> wait_for_end(std::chrono::seconds longest = 20s) {
    const auto give_up = Clock::now() + longest;
    while (Clock::now() < give_up) {
      read_some(50);
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        exited_ = true;
        while (read_some(50)) {
        }
        return status;
      }
    }
    return std::nullopt;
  }

 private:
  bool read_some(int timeout_ms) {
    if (input_closed_) return false;
    pollfd in{master_, POLLIN, 0};
    if (::poll(&in, 1, timeout_ms) <= 0) return false;
    char bytes[4096];
    const ssize_t count = ::read(master_, bytes, sizeof bytes);
    if (count <= 0) {
      input_closed_ = true;  // EIO: the program has closed the terminal
      return false;
    }
    output_.append(bytes, static_cast<std::size_t>(count));
    // The terminal's answers, in the order of the questions: the cursor position, the keyboard
    // protocol's flags, the primary device attributes.
    if (!answered_ && output_.find("\x1b[c") != std::string::npos) {
      answered_ = true;
      std::string answers;
      if (setting_.probe_column > 0 && output_.find("\x1b[6n") != std::string::npos) {
        answers += "\x1b[1;" + std::to_string(setting_.probe_column) + "R";
      }
      if (setting_.keyboard_protocol && output_.find(protocol_question) != std::string::npos) {
        answers += "\x1b[?0u";
      }
      answers += kind_ == TerminalKind::sixel ? "\x1b[?62;4;22c" : "\x1b[?62;22c";
      type(answers);
    }
    return true;
  }

  TerminalKind kind_;
  PtySetting setting_;
  int master_ = -1;
  pid_t pid_ = -1;
  std::string output_;
  bool answered_ = false;
  bool exited_ = false;
  bool input_closed_ = false;
};

// Every character code a key gives in a terminal, as the terminal sends it: the control
// characters but those of RETURN (13, also 10), Backspace (8) and Escape (27) as their bytes,
// the printable ones as themselves, 128-255 as the UTF-8 of their glyphs.
std::string every_typed_character() {
  std::string keys;
  for (int code = 1; code < 256; ++code) {
    if (code == 8 || code == 10 || code == 13 || code == 27 || code == 127) continue;
    if (code < 128) {
      keys += static_cast<char>(code);
    } else {
      tavo::append_utf8(keys, tavo::cp437_to_unicode(static_cast<std::uint8_t>(code)));
    }
  }
  return keys;
}

const char* kind_name(TerminalKind kind) {
  switch (kind) {
    case TerminalKind::symbols:
      return "symbols";
    case TerminalKind::sixel:
      return "sixel";
    case TerminalKind::kitty:
      return "kitty";
  }
  return "";
}

// One whole run; returns the number of failed checks.
int run_once(const char* program, TerminalKind kind) {
  PtySession session(program, kind, PtySetting{.keyboard_protocol = kind == TerminalKind::kitty});
  if (!session.started()) {
    std::printf("FAIL %s: the program could not be started on a pseudo terminal\n",
                kind_name(kind));
    return 1;
  }
  const std::string keys = every_typed_character();
  session.settle();
  // The gain diagram: the characters are echoed into the graphics screen.
  session.type(keys);
  session.settle();
  session.type("\r");
  session.settle();
  session.type("\r");
  session.settle();
  session.type("\r");
  session.settle();
  // The first entry screen: every character, Backspace (both bytes), the Left arrow, a key
  // without a code (Up), then a lone Escape that takes back the whole line.
  session.type(keys);
  session.settle();
  session.type("\x08\x7f\x1b[D\x1b[A");
  session.settle();
  session.type("\x1b");
  session.settle(400ms);
  // The typical run's values and the RETURN at the end of the entry.
  std::string values;
  bool in_entry = false;
  for (const tavo::typical_run::Line& line : tavo::typical_run::lines(false)) {
    in_entry = in_entry || line.wait == "lower_frequency";
    if (in_entry) values += std::string(line.typed) + "\r";
    if (line.wait == "entry_end") break;
  }
  session.type(values);
  session.settle();
  session.type("\r");
  session.settle();
  // The results menu: the line wraps past the bottom row and scrolls the screen.
  session.type(keys);
  session.settle();
  session.type("\x1b");
  session.settle(400ms);
  session.type("1\r");
  session.settle();
  session.type("\r");
  const std::optional<int> status = session.wait_for_end();

  int failed = 0;
  const std::string& output = session.output();
  if (!status) {
    std::printf("FAIL %s: the program did not end\n", kind_name(kind));
    ++failed;
  } else if (!WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
    std::printf("FAIL %s: the program ended with status %d\n", kind_name(kind), *status);
    ++failed;
  }
  if (const std::optional<Violation> violation = first_violation(output)) {
    const std::size_t from = violation->offset >= 24 ? violation->offset - 24 : 0;
    std::string context;
    for (std::size_t i = from; i < output.size() && i < violation->offset + 24; ++i) {
      const auto byte = static_cast<unsigned char>(output[i]);
      char hex[8];
      std::snprintf(hex, sizeof hex, printable_ascii(byte) ? "%c" : "<%02X>", byte);
      context += hex;
    }
    std::printf("FAIL %s: %s at byte %zu of %zu: %s\n", kind_name(kind), violation->what.c_str(),
                violation->offset, output.size(), context.c_str());
    ++failed;
  }
  // Each typed character has reached the screen: its glyph is in the record.
  int missing = 0;
  for (int code = 1; code < 256; ++code) {
    if (code == 8 || code == 10 || code == 13 || code == 27 || code == 127) continue;
    std::string glyph;
    tavo::append_utf8(glyph, tavo::cp437_to_unicode(static_cast<std::uint8_t>(code)));
    if (output.find(glyph) == std::string::npos) {
      if (missing++ == 0)
        std::printf("FAIL %s: the glyph of %d never shown\n", kind_name(kind), code);
    }
  }
  if (missing > 0) ++failed;
  // The run went the whole way: the results menu, and the graphics screens in the form of
  // this terminal (on a terminal without pictures the closing screen's text as characters).
  std::vector<std::string_view> shown = {"LOGPERIODIC ANT.", "1 = ENDE"};
  if (kind == TerminalKind::symbols) shown.push_back("Anschauliche Darstellungen");
  if (kind == TerminalKind::sixel) shown.push_back("\x1bP");
  if (kind == TerminalKind::kitty) shown.push_back("\x1b_G");
  for (std::string_view text : shown) {
    if (output.find(text) == std::string::npos) {
      std::printf("FAIL %s: '%s' never shown\n", kind_name(kind),
                  std::string(text.substr(text[0] == 0x1B ? 1 : 0)).c_str());
      ++failed;
    }
  }
  // The keyboard protocol: pushed only where the terminal answered its question, and popped
  // at the end.
  const std::size_t push = output.find(protocol_push);
  if (kind == TerminalKind::kitty &&
      (push == std::string::npos || output.rfind(protocol_pop) == std::string::npos ||
       output.rfind(protocol_pop) < output.rfind(protocol_push))) {
    std::printf("FAIL %s: the keyboard protocol was not pushed and popped\n", kind_name(kind));
    ++failed;
  }
  if (kind != TerminalKind::kitty &&
      (push != std::string::npos || output.find(protocol_pop) != std::string::npos)) {
    std::printf("FAIL %s: the keyboard protocol was pushed where it went unanswered\n",
                kind_name(kind));
    ++failed;
  }
  if (failed == 0) {
    std::printf(
        "ok %s: %zu bytes written, no control character outside the front end's own "
        "sequences\n",
        kind_name(kind), output.size());
  }
  return failed;
}

// The break in the keyboard protocol's form (Ctrl+Pause), or a signal (`signal_number`, 0 for
// the key), at the gain diagram or at the first entry screen of a terminal that speaks the
// protocol: the run ends (exit code 0, or the crash's signal), the protocol popped.
int run_break(const char* program, const char* name, int returns_before, int signal_number = 0) {
  PtySession session(program, TerminalKind::symbols, PtySetting{.keyboard_protocol = true});
  if (!session.started()) {
    std::printf("FAIL %s: the program could not be started on a pseudo terminal\n", name);
    return 1;
  }
  session.settle();
  for (int i = 0; i < returns_before; ++i) {
    session.type("\r");
    session.settle();
  }
  if (signal_number == 0) {
    session.type("\x1b[57362;5u");
  } else {
    session.signal(signal_number);
  }
  const std::optional<int> status = session.wait_for_end(5s);
  int failed = 0;
  const std::string& output = session.output();
  // A crash takes its course once the terminal is given back (from the signal handler); every
  // other way ends with exit code 0.
  const bool crash = signal_number == SIGSEGV;
  if (!status || (crash ? !WIFSIGNALED(*status) || WTERMSIG(*status) != SIGSEGV
                        : !WIFEXITED(*status) || WEXITSTATUS(*status) != 0)) {
    std::printf("FAIL %s: the run did not end as it should\n", name);
    ++failed;
  }
  const std::size_t push = output.find(protocol_push);
  if (push == std::string::npos || output.rfind(protocol_pop) == std::string::npos ||
      output.rfind(protocol_pop) < push) {
    std::printf("FAIL %s: the keyboard protocol was not pushed and popped\n", name);
    ++failed;
  }
  if (failed == 0) std::printf("ok %s: the break ended the run, the protocol popped\n", name);
  return failed;
}

// The typical run on a terminal set up otherwise; returns the number of failed checks.
//   ascii: LANG=C, whose character set is ASCII, on a terminal that shows the probe's two bytes
//     as two characters: not a byte above 0x7F is written but the probe's.
//   utf8_under_c: LANG=C on a terminal that decodes UTF-8 (the probe moved the cursor by one
//     column): the screens in UTF-8, umlauts and ß included.
//   no_size: a terminal that says it has 0×0 cells (a serial line): the run goes on as on 80×30.
int run_typical(const char* program, const char* name, PtySetting setting, bool ascii_only) {
  PtySession session(program, TerminalKind::symbols, setting);
  if (!session.started()) {
    std::printf("FAIL %s: the program could not be started on a pseudo terminal\n", name);
    return 1;
  }
  // The typical run, a line at a time once the screen before it is drawn.
  for (const tavo::typical_run::Line& line : tavo::typical_run::lines(false)) {
    session.settle();
    session.type(std::string(line.typed) + "\r");
  }
  const std::optional<int> status = session.wait_for_end();
  int failed = 0;
  const std::string& output = session.output();
  if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
    std::printf("FAIL %s: the program did not end with exit code 0\n", name);
    ++failed;
  }
  if (const std::optional<Violation> violation = first_violation(output)) {
    std::printf("FAIL %s: %s at byte %zu\n", name, violation->what.c_str(), violation->offset);
    ++failed;
  }
  if (ascii_only) {
    // The probe of the terminal at start is the one character beyond ASCII.
    const std::size_t probe = output.find("\x1b[H\xC3\xA4\x1b[6n");
    for (std::size_t i = 0; i < output.size(); ++i) {
      if (probe != std::string::npos && i >= probe && i < probe + 5) continue;
      if (static_cast<std::uint8_t>(output[i]) >= 0x80) {
        std::printf("FAIL %s: byte %02X at %zu of %zu\n", name,
                    static_cast<std::uint8_t>(output[i]), i, output.size());
        ++failed;
        break;
      }
    }
  }
  const std::vector<std::string_view> shown = {
      "Geben Sie die untere Grenzfrequenz",
      "LOGPERIODIC ANT.",
      "1 = ENDE",
      ascii_only ? "Element-Verkurzungsfaktor" : "Element-Verkürzungsfaktor",
      ascii_only ? "=====" : "═════",
      ascii_only ? "Dunne, weise" : "Dünne, weiße",
      ascii_only ? "kurzeste" : "daß"};
  for (std::string_view text : shown) {
    if (output.find(text) == std::string::npos) {
      std::printf("FAIL %s: '%s' never shown\n", name, std::string(text).c_str());
      ++failed;
    }
  }
  if (failed == 0)
    std::printf("ok %s: %zu bytes written, the whole run shown\n", name, output.size());
  return failed;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: terminal_control_bytes PROGRAM\n");
    return 2;
  }
  if (!check_finds_faults()) {
    std::printf("FAIL: the check of the record does not tell faults from well-formed output\n");
    return 1;
  }
  int failed = 0;
  for (TerminalKind kind : {TerminalKind::symbols, TerminalKind::sixel, TerminalKind::kitty}) {
    failed += run_once(argv[1], kind);
  }
  failed += run_typical(argv[1], "ascii", PtySetting{.lang = "C", .probe_column = 3}, true);
  failed += run_typical(argv[1], "ascii_unanswered", PtySetting{.lang = "C"}, true);
  failed += run_typical(argv[1], "utf8_under_c", PtySetting{.lang = "C", .probe_column = 2}, false);
  failed += run_break(argv[1], "break_gain_diagram", 0);
  failed += run_break(argv[1], "break_entry", 3);
  failed += run_break(argv[1], "sigterm_entry", 3, SIGTERM);
  failed += run_break(argv[1], "sighup_gain_diagram", 0, SIGHUP);
  failed += run_break(argv[1], "crash_entry", 3, SIGSEGV);
  failed += run_typical(argv[1], "no_size", PtySetting{.size = winsize{}}, false);
  return failed == 0 ? 0 : 1;
}
