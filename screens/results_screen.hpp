// The element table with its header, drawn row by row as the series is computed, then a
// RETURN wait.
#pragma once

#include "console/session.hpp"
#include "design/design_types.hpp"

namespace tavo {

void show_results_screen(Session& session, const DesignParameters& parameters,
                         DesignResult& result);

}  // namespace tavo
