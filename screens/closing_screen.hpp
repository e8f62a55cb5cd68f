// The farewell banner in the graphics mode, then a RETURN wait.
#pragma once

#include "console/session.hpp"

namespace tavo {

void show_closing_screen(Session& session);

}  // namespace tavo
