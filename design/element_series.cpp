#include "design/element_series.hpp"

#include "console/arithmetic.hpp"

namespace tavo {

// Each quotient is rounded once when stored; a zero frequency records failure 11 and an overflow
// failure 6, and the field then keeps the value it held.
void derive_lengths(const DesignParameters& parameters, DesignResult& result,
                    PendingFailure& failures) {
  store_quotient(failures, result.longest_half_length_cm, 7400,
                 static_cast<long double>(parameters.lower_frequency_mhz));
  store_quotient(failures, result.shortest_element_cm, 5900,
                 static_cast<long double>(parameters.upper_frequency_mhz));
  store_quotient(failures, result.stop_length_cm, 5940,
                 static_cast<long double>(parameters.upper_frequency_mhz));
}

void ElementSeries::begin(const DesignParameters& parameters, float longest_half_length_cm,
                          float stop_length_cm, PendingFailure& failures) {
  shortening_factor_ = parameters.shortening_factor;
  stop_length_cm_ = stop_length_cm;
  half_length_cm_ = longest_half_length_cm;
  // The first spacing is multiplied out in extended precision, in this order, and rounded once.
  store(failures, spacing_cm_,
        static_cast<long double>(parameters.spacing_factor) *
            static_cast<long double>(longest_half_length_cm) *
            static_cast<long double>(parameters.shortening_factor) * 4);
  boom_length_cm_ = spacing_cm_;
  element_number_ = 1;
}

ElementRow ElementSeries::current_row() const {
  return {element_number_, half_length_cm_, spacing_cm_, boom_length_cm_};
}

bool ElementSeries::above_stop() const {
  return stop_length_cm_ <= half_length_cm_;
}

// Each value is accumulated from the one before, one single-precision operation each; a value
// that overflows keeps its last value and the series goes on with it.
void ElementSeries::advance(PendingFailure& failures) {
  store_product(failures, half_length_cm_, shortening_factor_, half_length_cm_);
  store_product(failures, spacing_cm_, shortening_factor_, spacing_cm_);
  store_sum(failures, boom_length_cm_, spacing_cm_, boom_length_cm_);
  ++element_number_;
}

}  // namespace tavo
