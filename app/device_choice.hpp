// Which front end shows TAVO: a real window where a graphical display is reachable, else the
// terminal when standard input and output are one.
#pragma once

#include <memory>

#include "console/device.hpp"

namespace tavo {

// Nothing when neither a window nor a terminal is available.
std::unique_ptr<Device> open_best_device();

}  // namespace tavo
