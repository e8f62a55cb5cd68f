// The check as a picture: SWR, gain and front-to-back ratio against frequency, and the pattern
// in the plane of the elements at mid-band, as one SVG file. Pure: returns the file's text.
#pragma once

#include <string>
#include <vector>

#include "nec/check.hpp"

namespace tavo::nec {

std::string plot_svg(const Geometry& geometry, const std::vector<CheckRow>& rows,
                     const FrequencyResult& mid_band);

}  // namespace tavo::nec
