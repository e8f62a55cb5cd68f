/*
 * Narrows higher-precision results to float or whole numbers, and refuses those that do not fit.
 * The quotient, product and sum helpers all end in store, which writes the target only after both
 * checks pass. A refusal is noted in the caller's PendingFailure, where an earlier code stays.
 */
#include "console/arithmetic.hpp"

#include <cmath>
#include <limits>

namespace tavo {

bool store(PendingFailure& failures, float& target, long double value) {
  if (std::isnan(value)) {
    failures.record(failure_invalid_argument);
    return false;
  }
  const float rounded = static_cast<float>(value);
  if (!std::isfinite(rounded)) {
    failures.record(failure_overflow);
    return false;
  }
  target = rounded;
  return true;
}

bool store_quotient(PendingFailure& failures, float& target, long double dividend,
                    long double divisor) {
  // Tested before dividing, so 0/0 records 11 rather than reaching store as not-a-number and
  // recording 5.
  if (divisor == 0) {
    failures.record(failure_division_by_zero);
    return false;
  }
  return store(failures, target, dividend / divisor);
}

bool store_product(PendingFailure& failures, float& target, float a, float b) {
  return store(failures, target, static_cast<long double>(a) * static_cast<long double>(b));
}

bool store_sum(PendingFailure& failures, float& target, float a, float b) {
  return store(failures, target, static_cast<long double>(a) + static_cast<long double>(b));
}

std::optional<std::int32_t> to_int32(PendingFailure& failures, long double value) {
  const long double rounded = std::nearbyint(value);  // the default rounding: ties to even
  // Negated so that not-a-number, which fails both comparisons, is refused too. The range applies
  // after rounding: 2147483647.5 becomes 2147483648 and overflows.
  if (!(rounded >= static_cast<long double>(std::numeric_limits<std::int32_t>::min()) &&
        rounded <= static_cast<long double>(std::numeric_limits<std::int32_t>::max()))) {
    failures.record(failure_overflow);
    return std::nullopt;
  }
  return static_cast<std::int32_t>(rounded);
}

}  // namespace tavo
