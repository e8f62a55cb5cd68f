// The window front end: the console shown in a window of its own on a graphical display
// (X11, Wayland, Windows, macOS), through SDL2.
#pragma once

#include <memory>

#include "console/device.hpp"

namespace tavo {

// Opens the window "TAVO". Nothing when no real graphical display is reachable (SDL's
// invisible offscreen driver and the bare-console KMSDRM driver do not count): the caller
// then tries another front end.
std::unique_ptr<Device> open_sdl_window_device();

}  // namespace tavo
