// The first screen: the gain diagram in the graphics mode, then a RETURN wait.
#pragma once

#include "console/session.hpp"

namespace tavo {

void show_gain_diagram(Session& session);

}  // namespace tavo
