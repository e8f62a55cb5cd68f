// The screens of the typical antenna (144 to 146 MHz, shortening factor .94, spacing factor .1)
// as a user sees them: the whole program run on the headless device, each screen taken at the
// key wait that ends its line. The picture writer and the install check use the same run.
#pragma once

#include <string>
#include <vector>

#include "console/text_screen.hpp"

namespace tavo {

struct RunPicture {
  std::string file;     // DIAGRAM.GIF, BAUPLAN1.GIF, …
  std::string caption;  // what it shows, in German
  TextScreen screen;    // the model at that wait
};

// The pictures in the order of the run.
std::vector<RunPicture> typical_run_pictures();

}  // namespace tavo
