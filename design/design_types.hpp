// The records that the design calculation and the screens share.
#pragma once

#include <cstdint>

namespace tavo {

// The four values the user types on the entry screens.
struct DesignParameters {
  float lower_frequency_mhz = 0;
  float upper_frequency_mhz = 0;
  float shortening_factor = 0;  // tau
  float spacing_factor = 0;     // sigma
};

// One element of the series: half-length, spacing to the next element and the boom length from
// element 1 to the next element, in centimetres.
struct ElementRow {
  int element_number = 0;
  float half_length_cm = 0;
  float spacing_cm = 0;
  float boom_length_cm = 0;
};

// The result of one calculation.
struct DesignResult {
  float longest_half_length_cm = 0;
  float shortest_element_cm = 0;
  float stop_length_cm = 0;
  float optimum_spacing_factor = 0;
  float gain_dbd = 0;
  // True when the series ended with a terminating row within 21 elements.
  bool computable = false;
};

enum class ThresholdCondition : std::uint8_t { at_most, at_least };

// One row of the built-in optimum table.
struct OptimumRow {
  float shortening_threshold;
  ThresholdCondition condition;
  float optimum_spacing_factor;
  float gain_dbd;
};

}  // namespace tavo
