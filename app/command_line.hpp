// The command line of the installed program: help, version, and the choice of the front end.
// Pure: the caller prints the reply and ends, or opens the chosen front end.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tavo {

// Which front end shows TAVO: the best the machine offers, or the one the user named.
enum class FrontEnd { best, window, terminal };

// What the program prints instead of running, and how it ends then.
struct CommandLineReply {
  std::string text;      // whole lines, each ending with '\n'
  bool on_error_stream;  // stderr (a wrong command line) or stdout (help, version)
  int exit_code;
};

struct CommandLine {
  FrontEnd front_end = FrontEnd::best;
  // Set when the program only prints and ends.
  std::optional<CommandLineReply> reply;
};

// What the replies tell of this build.
struct BuildFacts {
  std::string_view version;     // the second line of --version
  std::string_view doc_folder;  // where TAVO_DOC and the pictures are installed
};

// The arguments after the program's name, taken in their order: the first that decides (help,
// version or a wrong one) decides alone.
CommandLine parse_command_line(std::span<const std::string_view> arguments, BuildFacts build);

// An argument as a message shows it: printable ASCII as it is, the backslash doubled, every other
// byte (control characters, 0x7F and 0x80-0xFF) escaped as in C (\e, \t, \x9b ...), so that
// nothing typed reaches the terminal as a control sequence.
std::string shown_argument(std::string_view argument);

// The line on standard error when the help or the version could not be written to standard
// output: `error` is the errno of the failed write.
std::string unwritten_reply_message(int error);

}  // namespace tavo
