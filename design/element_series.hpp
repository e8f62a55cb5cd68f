// The antenna's dimensions: the derived lengths and the element series, one row at a time.
#pragma once

#include "console/failure.hpp"
#include "design/design_types.hpp"

namespace tavo {

inline constexpr int max_element_rows = 21;

// Fills longest_half_length_cm, shortest_element_cm and stop_length_cm, in that order; a field
// whose value cannot be stored keeps the value it held.
void derive_lengths(const DesignParameters& parameters, DesignResult& result,
                    PendingFailure& failures);

class ElementSeries {
 public:
  void begin(const DesignParameters& parameters, float longest_half_length_cm, float stop_length_cm,
             PendingFailure& failures);
  ElementRow current_row() const;
  // True while the current half-length is not below the stop length.
  bool above_stop() const;
  void advance(PendingFailure& failures);
  int element_number() const { return element_number_; }

 private:
  int element_number_ = 1;
  float half_length_cm_ = 0;
  float spacing_cm_ = 0;
  float boom_length_cm_ = 0;
  float shortening_factor_ = 0;
  float stop_length_cm_ = 0;
};

}  // namespace tavo
