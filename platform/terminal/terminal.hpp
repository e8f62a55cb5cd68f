// The terminal front end: TAVO on the terminal it was started in, the 80×25 text mode as the
// terminal's own character cells, the graphics mode as a picture or as block symbols.
#pragma once

#include <memory>

#include "console/device.hpp"

namespace tavo {

// The terminal of standard input and output, taken over until finish(); nothing when either
// is not a terminal.
std::unique_ptr<Device> open_terminal_device();

}  // namespace tavo
