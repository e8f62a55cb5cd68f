// The four entry screens for the design values and the final RETURN wait.
#pragma once

#include "console/session.hpp"
#include "design/design_types.hpp"

namespace tavo {

void show_parameter_entry(Session& session, DesignParameters& parameters);

}  // namespace tavo
