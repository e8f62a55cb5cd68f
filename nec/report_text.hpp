// Pieces of text that the deck, the cut list and the check share. Pure.
#pragma once

#include <string>
#include <string_view>

#include "nec/geometry.hpp"

namespace tavo::nec {

// The version of the build, the project's own.
extern const std::string_view project_version;

// A number in TAVO's free format without its sign position and trailing blank: "144", ".94".
std::string trimmed_free(float value);

// "144 bis 146 MHz, Tau .94, Sigma .1", the four values as the results screen writes them.
std::string design_summary(const DesignParameters& parameters);

// "5 Elemente", "1 Element".
std::string element_count(const Geometry& geometry);

// Where the feeder's impedance comes from; `utf8` false writes plain ASCII (for the deck).
std::string feeder_origin(const Geometry& geometry, bool utf8);

// What closes the back end of the feeder.
std::string termination_text(const Geometry& geometry, bool utf8);

// A length in centimetres, rounded as the results screen rounds it to two decimals, in tenths
// of a millimetre.
long long screen_tenths_of_mm(float centimetres);

// The columns that a UTF-8 text takes (one for each character).
std::size_t display_width(std::string_view text);

// The text broken between words into lines of at most 80 columns, each ending with '\n';
// the lines after the first indented by two blanks.
std::string wrapped(std::string_view text);

// A number with a fixed count of decimals.
std::string fixed(double value, int decimals);

}  // namespace tavo::nec
