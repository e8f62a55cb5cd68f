#include "app/device_choice.hpp"

#include <unistd.h>

#include <cstdlib>
#include <utility>
#include <vector>

#include "app/front_end_loader.hpp"

namespace tavo {
namespace {

#ifdef TAVO_HAVE_SDL_WINDOW
constexpr bool window_built = true;
#else
constexpr bool window_built = false;
#endif
// The terminal front end is linked into every build of the program.
constexpr bool terminal_built = true;

Surroundings look_around() {
  const bool streams_are_terminal = ::isatty(STDIN_FILENO) == 1 && ::isatty(STDOUT_FILENO) == 1;
  const char* term = std::getenv("TERM");
  return {window_built, terminal_built,
          terminal_fit(streams_are_terminal,
                       term == nullptr ? std::nullopt : std::optional<std::string_view>(term))};
}

LoadedFrontEnd try_window() {
  if constexpr (!window_built) return {};
  // Here only X11 and Wayland are real displays, and neither is reachable without its variable
  // (an empty one names none): without one the window's libraries are not even loaded.
  auto named = [](const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
  };
  if (!named("DISPLAY") && !named("WAYLAND_DISPLAY")) return {};
  return load_front_end(FrontEndKind::window);
}

LoadedFrontEnd try_terminal(const Surroundings& surroundings) {
  if (surroundings.terminal != TerminalFit::usable) return {};
  return load_front_end(FrontEndKind::terminal);
}

}  // namespace

// A window module that cannot be used is passed over for the terminal; where none can show TAVO,
// the module's fault is the news.
DeviceChoice open_device(FrontEnd choice) {
  const Surroundings surroundings = look_around();
  DeviceChoice chosen;
  std::vector<std::string> faults;
  for (const FrontEnd kind : {FrontEnd::window, FrontEnd::terminal}) {
    if (chosen.device || (choice != FrontEnd::best && choice != kind)) continue;
    LoadedFrontEnd loaded = kind == FrontEnd::window ? try_window() : try_terminal(surroundings);
    chosen.device = std::move(loaded.device);
    if (!loaded.fault.empty()) faults.push_back(std::move(loaded.fault));
  }
  if (!chosen.device) {
    chosen.why_none =
        faults.empty() ? no_front_end_message(choice, surroundings) : module_fault_message(faults);
  }
  return chosen;
}

}  // namespace tavo
