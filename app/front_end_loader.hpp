// The front ends that are modules of their own (the window, the terminal), and how the program
// loads the one it chooses.
#pragma once

#include <memory>

#include "console/device.hpp"

namespace tavo {

enum class FrontEndKind { window, terminal };

// The front end's device, from its module: nothing when the module is not there or cannot be
// loaded, or when the front end cannot show TAVO here.
std::unique_ptr<Device> load_front_end(FrontEndKind kind);

}  // namespace tavo
