// The sketch of the two booms with two pages of building notes, each ending with a RETURN wait.
#pragma once

#include "console/session.hpp"

namespace tavo {

void show_construction_screen(Session& session);

}  // namespace tavo
