#include "app/device_choice.hpp"

#include <unistd.h>

#include <cstdlib>

#include "app/front_end_loader.hpp"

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
  if constexpr (!window_built) return nullptr;
  // Here only X11 and Wayland are real displays, and neither is reachable without its variable
  // (an empty one names none): without one the window's libraries are not even loaded.
  auto named = [](const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
  };
  if (!named("DISPLAY") && !named("WAYLAND_DISPLAY")) return nullptr;
  return load_front_end(FrontEndKind::window);
}

std::unique_ptr<Device> try_terminal(const Surroundings& surroundings) {
  if (surroundings.terminal != TerminalFit::usable) return nullptr;
  if constexpr (!terminal_built) return nullptr;
  return load_front_end(FrontEndKind::terminal);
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
