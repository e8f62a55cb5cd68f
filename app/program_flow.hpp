// The program flow: the introductory screens, the design cycle and the closing session.
#pragma once

#include "console/session.hpp"

namespace tavo {

// Runs TAVO once on the console from start to end; a break or a failure report ends the run at
// whatever step it happens. The device is given back in the state found at start.
void run_program(Session& session);

}  // namespace tavo
