// The four entry screens for the design values and the final RETURN wait.
#pragma once

#include "console/text_screen.hpp"
#include "design/design_types.hpp"

namespace tavo {

void show_parameter_entry(TextScreen& screen, DesignParameters& parameters);

}  // namespace tavo
