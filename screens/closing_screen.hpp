// The farewell banner in the graphics mode, then a RETURN wait.
#pragma once

#include "console/text_screen.hpp"

namespace tavo {

void show_closing_screen(TextScreen& screen);

}  // namespace tavo
