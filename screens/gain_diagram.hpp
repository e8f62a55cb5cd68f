// The first screen: the gain diagram in the graphics mode, then a RETURN wait.
#pragma once

#include "console/text_screen.hpp"

namespace tavo {

void show_gain_diagram(TextScreen& screen);

}  // namespace tavo
