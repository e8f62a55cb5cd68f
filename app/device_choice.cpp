#include "app/device_choice.hpp"

#ifdef TAVO_HAVE_SDL_WINDOW
#include "platform/sdl_window.hpp"
#endif
#ifdef TAVO_HAVE_TERMINAL
#include "platform/terminal.hpp"
#endif

namespace tavo {

std::unique_ptr<Device> open_best_device() {
#ifdef TAVO_HAVE_SDL_WINDOW
  if (std::unique_ptr<Device> window = open_sdl_window_device()) return window;
#endif
#ifdef TAVO_HAVE_TERMINAL
  if (std::unique_ptr<Device> terminal = open_terminal_device()) return terminal;
#endif
  return nullptr;
}

}  // namespace tavo
