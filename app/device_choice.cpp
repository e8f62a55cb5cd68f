#include "app/device_choice.hpp"

#include <unistd.h>

#include <cstdlib>

#ifdef TAVO_HAVE_SDL_WINDOW
#include "platform/sdl_window.hpp"
#endif
#ifdef TAVO_HAVE_TERMINAL
#include "platform/terminal.hpp"
#endif

namespace tavo {
namespace {

#ifdef TAVO_HAVE_SDL_WINDOW
constexpr bool window_built = true;
#else
constexpr bool window_built = false;
#endif
#ifdef TAVO_HAVE_TERMINAL
constexpr bool terminal_built = true;
#else
constexpr bool terminal_built = false;
#endif

Surroundings look_around() {
  const bool streams_are_terminal = ::isatty(STDIN_FILENO) == 1 && ::isatty(STDOUT_FILENO) == 1;
  const char* term = std::getenv("TERM");
  return {window_built, terminal_built,
          terminal_fit(streams_are_terminal,
                       term == nullptr ? std::nullopt : std::optional<std::string_view>(term))};
}

std::unique_ptr<Device> try_window() {
#ifdef TAVO_HAVE_SDL_WINDOW
  return open_sdl_window_device();
#else
  return nullptr;
#endif
}

std::unique_ptr<Device> try_terminal(const Surroundings& surroundings) {
  if (surroundings.terminal != TerminalFit::usable) return nullptr;
#ifdef TAVO_HAVE_TERMINAL
  return open_terminal_device();
#else
  return nullptr;
#endif
}

}  // namespace

DeviceChoice open_device(FrontEnd choice) {
  const Surroundings surroundings = look_around();
  DeviceChoice chosen;
  if (choice != FrontEnd::terminal) chosen.device = try_window();
  if (!chosen.device && choice != FrontEnd::window) chosen.device = try_terminal(surroundings);
  if (!chosen.device) chosen.why_none = no_front_end_message(choice, surroundings);
  return chosen;
}

}  // namespace tavo
