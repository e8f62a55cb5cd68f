// Which front end shows TAVO: a real window where a graphical display is reachable, else the
// terminal when standard input and output are one that can place the cursor; or the one that
// the user chose on the command line.
#pragma once

#include <memory>
#include <string>

#include "app/command_line.hpp"
#include "app/device_fit.hpp"
#include "console/device.hpp"

namespace tavo {

// The front end that `choice` asks for (the window before the terminal where either will do), or
// nothing and the line that says why.
struct DeviceChoice {
  std::unique_ptr<Device> device;
  std::string why_none;
};

DeviceChoice open_device(FrontEnd choice);

}  // namespace tavo
