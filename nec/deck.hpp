// The NEC-2 card deck of an antenna and the builder's cut list. Pure: each returns its text.
#pragma once

#include <string>

#include "nec/geometry.hpp"

namespace tavo::nec {

// Frequencies start, start + step, …: `count` of them, in MHz.
struct Sweep {
  double start_mhz = 0;
  double step_mhz = 0;
  int count = 0;
  double last_mhz() const { return start_mhz + step_mhz * (count - 1); }
};

// The check's frequencies: `points` (odd) from the lowest to the highest frequency of the band,
// so that the band edges and the middle are among them; one frequency when the band has no
// width.
Sweep band_sweep(const Geometry& geometry, int points);

// The builder's deck: the band and 10 % beyond on both sides, on the grid of the 21-point band
// sweep where that takes at most 401 frequencies, else 401 frequencies evenly over that range.
Sweep wide_sweep(const Geometry& geometry);

struct DeckOptions {
  Sweep sweep;
  // The pattern in the plane of the elements at every frequency in steps of this many degrees;
  // 180 gives only the forward and the backward direction.
  double pattern_step_degrees = 5;
  bool print_currents = true;
  // When set, one more frequency (MHz) with the whole pattern in steps of 2 degrees.
  double pattern_mhz = 0;
};

// The deck that --check runs: the band sweep of `points` frequencies with only the forward and
// the backward direction, no currents printed; with `plot`, one more frequency at mid-band with
// the whole pattern.
DeckOptions check_deck_options(const Geometry& geometry, int points, bool plot);

// Segments of a wire of this length: odd, at least 3, none longer than a twentieth of the
// wavelength at `highest_mhz`.
int segments_for(double length_m, double highest_mhz);

// The whole deck: comments naming the design, one GW per element across the boom axis, GE,
// one TL per neighbouring pair (crossed), the termination, EX at the front element's centre, FR,
// RP, EN. Free space. Every card is in the fixed columns of NEC-2 and its fields are also apart
// by blanks, so that programs of either reading take it.
std::string write_deck(const Geometry& geometry, const DeckOptions& options);

// The tag of the wire that ends the shorted stub, far behind the antenna (0 when there is none).
int stub_wire_tag(const Geometry& geometry);

struct CutListOptions {
  bool csv = false;
  bool inch = false;
};

// The cut list: element, half-length, tip-to-tip length, the piece to cut for each half when the
// element goes through its boom, spacing to the next element and position from the front
// element. Millimetres with the results screen's rounding (0.1 mm), or inches.
std::string write_cut_list(const Geometry& geometry, const CutListOptions& options);

}  // namespace tavo::nec
