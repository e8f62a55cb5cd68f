// The main loop: entry, calculation, results and the results menu.
#pragma once

#include "console/session.hpp"

namespace tavo {

// Returns when 1 is typed on the results menu.
void run_design_cycle(Session& session);

}  // namespace tavo
