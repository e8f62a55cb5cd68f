// The antenna that a design gives, as the builder makes it and as NEC sees it: the elements of
// the series that the results screen shows, their places along the two booms, their diameter
// and the feeder that the two booms form. Pure: no I/O.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "design/design_types.hpp"

namespace tavo::nec {

// How the back end of the feeder (behind element 1, the longest) is finished.
enum class Termination { open, short_stub, matched };

// What the builder chooses beyond the four design values.
struct BuildChoices {
  double element_diameter_mm = 6.0;
  double boom_side_mm = 15.0;  // two square booms of this side ...
  double boom_gap_mm = 7.5;    // ... at this gap between their facing walls
  // Set: the feeder's characteristic impedance as given (--feeder-ohms) or as worked out for a
  // wanted input resistance (--feed-ohms); unset: from the booms' side and gap.
  double feeder_ohms = 0;
  double wanted_input_ohms = 0;
  Termination termination = Termination::open;
};

// Where the feeder impedance came from, for the line that states it.
enum class FeederSource { booms, given, input_resistance };

// One element: the row of the series with its place. Lengths in metres; x runs along the boom
// from element 1 (x = 0) towards the front, the side the antenna radiates to.
struct Element {
  ElementRow row;                // as the results screen shows it (centimetres)
  double half_length_m = 0;      // the row's half-length
  double position_m = 0;         // the boom length of the row before (0 for element 1)
  double spacing_to_next_m = 0;  // the row's spacing; 0 for the front (terminating) element
};

struct Geometry {
  DesignParameters parameters;
  DesignResult result;  // the derived lengths and the table's gain, as on the results screen
  std::vector<Element> elements;  // element 1 (longest, back) first
  double element_diameter_m = 0;
  double boom_side_m = 0;
  double boom_gap_m = 0;
  double boom_length_m = 0;  // from element 1 to the front element
  double feeder_ohms = 0;
  FeederSource feeder_source = FeederSource::booms;
  double mean_element_ohms = 0;  // the elements' mean characteristic impedance
  Termination termination = Termination::open;
  double stub_length_m = 0;  // the shorted stub behind element 1, when there is one
  // The band: lowest and highest frequency of the design, whichever way round they were typed.
  double lowest_mhz = 0;
  double highest_mhz = 0;
};

// A design the series cannot use, with the one German line that says why.
struct Refusal {
  std::string why;
};

// The line for an arithmetic failure (code 6 or 11), of a typed value or of the calculation.
Refusal refusal_for_failure(int code);

// Runs the calculation and the series exactly as the results screen does and turns the rows
// into the antenna; a design that fails, is not computable or cannot be built is refused.
std::variant<Geometry, Refusal> build_geometry(const DesignParameters& parameters,
                                               const BuildChoices& choices);

// The characteristic impedance of two parallel square booms of side `side` whose facing walls
// are `gap` apart: the two-conductor relation 120 · acosh(D / d) with the centre distance
// D = side + gap and the equivalent round diameter d = 1.18 · side.
double boom_feeder_ohms(double side, double gap);

// The characteristic impedance of a short dipole of this length and diameter,
// 120 · (ln(length / diameter) − 2.25).
double element_ohms(double length, double diameter);

// The standard relation between the feeder's impedance Z0, the mean element impedance Za, the
// mean spacing factor σ′ = σ / √τ and the input resistance R: R = Z0 / √(1 + Z0 / (4 σ′ Za)),
// and its inverse Z0 = R² / (8 σ′ Za) + R · √((R / (8 σ′ Za))² + 1).
double mean_spacing_factor(const DesignParameters& parameters);
double input_resistance(double feeder_ohms, double mean_element_ohms, double mean_spacing_factor);
double feeder_for_input(double input_ohms, double mean_element_ohms, double mean_spacing_factor);

// The speed of light, for wavelengths: λ in metres = 299.792458 / f in MHz.
inline constexpr double light_speed_m_mhz = 299.792458;

}  // namespace tavo::nec
