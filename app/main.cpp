#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.hpp"
#include "app/device_choice.hpp"
#include "app/message_charset.hpp"
#include "app/program_flow.hpp"

namespace {

// Writes all of `text`; the errno of the write that failed, 0 when all was written.
int write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return written < 0 ? errno : EIO;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

// Until a front end takes them, SIGINT, SIGTERM and SIGHUP end the program as a break does, with
// exit code 0: nothing is shown yet that would need giving back.
void on_signal_before_front_end(int) {
  ::_exit(0);
}

void end_on_break_signals() {
  struct sigaction action {};
  action.sa_handler = on_signal_before_front_end;
  sigemptyset(&action.sa_mask);
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    ::sigaction(signal_number, &action, nullptr);
  }
}

void say(std::string_view line) {
  (void)write_all(STDERR_FILENO, tavo::in_locale_character_set(line));
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const tavo::CommandLine command_line =
      tavo::parse_command_line(arguments, {TAVO_BUILD_VERSION, TAVO_DOC_FOLDER});
  if (const auto& reply = command_line.reply) {
    if (reply->on_error_stream) {
      say(reply->text);
      return reply->exit_code;
    }
    // The help or the version that did not reach its reader is a failure.
    if (const int error = write_all(STDOUT_FILENO, tavo::in_locale_character_set(reply->text))) {
      say(tavo::unwritten_reply_message(error));
      return 1;
    }
    return reply->exit_code;
  }
  end_on_break_signals();
  tavo::DeviceChoice chosen = tavo::open_device(command_line.front_end);
  if (!chosen.device) {
    say(chosen.why_none + '\n');
    return 1;
  }
  tavo::Session session(*chosen.device);
  tavo::run_program(session);
  return 0;
}
