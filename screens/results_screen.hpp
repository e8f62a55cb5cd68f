// The element table with its header, drawn row by row as the series is computed, then a
// RETURN wait.
#pragma once

#include "console/session.hpp"
#include "design/design_types.hpp"
#include "design/element_series.hpp"

namespace tavo {

// The series is begun anew from `result`; a field whose value cannot be stored keeps the one
// it held, from the series of the screen before.
void show_results_screen(Session& session, const DesignParameters& parameters, DesignResult& result,
                         ElementSeries& series);

}  // namespace tavo
