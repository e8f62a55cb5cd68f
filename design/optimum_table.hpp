// The built-in table of the optimum spacing factor and the gain for each shortening factor.
#pragma once

#include <span>

#include "design/design_types.hpp"

namespace tavo {

std::span<const OptimumRow> optimum_table();

// Fills optimum_spacing_factor and gain_dbd of the result for the shortening factor.
void look_up_optimum(float shortening_factor, DesignResult& result);

}  // namespace tavo
