#include <cstdio>
#include <string_view>
#include <vector>

#include "app/command_line.hpp"
#include "app/device_choice.hpp"
#include "app/program_flow.hpp"

int main(int argc, char** argv) {
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const tavo::CommandLine command_line =
      tavo::parse_command_line(arguments, {TAVO_BUILD_VERSION, TAVO_DOC_FOLDER});
  if (command_line.reply) {
    std::fputs(command_line.reply->text.c_str(),
               command_line.reply->on_error_stream ? stderr : stdout);
    return command_line.reply->exit_code;
  }
  tavo::DeviceChoice chosen = tavo::open_device(command_line.front_end);
  if (!chosen.device) {
    std::fprintf(stderr, "%s\n", chosen.why_none.c_str());
    return 1;
  }
  tavo::Session session(*chosen.device);
  tavo::run_program(session);
  return 0;
}
