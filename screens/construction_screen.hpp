// The sketch of the two booms with two pages of building notes, each ending with a RETURN wait.
#pragma once

#include "console/text_screen.hpp"

namespace tavo {

void show_construction_screen(TextScreen& screen);

}  // namespace tavo
