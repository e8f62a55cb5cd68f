// Single-precision storage with failure checks. Every calculated value of the program is stored
// through these helpers: a result that does not fit single precision records failure 6 in
// `failures`, a zero divisor records failure 11, and in both cases the target keeps the value it
// had. So no infinite or not-a-number value is ever stored.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

#include "console/failure.hpp"

namespace tavo {

// Rounds `value` (computed in higher precision) to the nearest single-precision value and stores
// it; returns false (and records the failure) when it does not fit.
bool store(PendingFailure& failures, float& target, long double value);

// target = dividend / divisor, rounded once when stored.
bool store_quotient(PendingFailure& failures, float& target, long double dividend,
                    long double divisor);

// target = a × b and target = a + b as one single-precision operation each.
bool store_product(PendingFailure& failures, float& target, float a, float b);
bool store_sum(PendingFailure& failures, float& target, float a, float b);

// Rounds to the nearest whole number (ties to even) for a 16-bit or 32-bit integer; a value that
// does not fit records failure 6 and gives nothing. The 16-bit conversion takes the stored
// single-precision values that the screens and the drawing pass; it is defined here, so that
// the result is taken apart in registers where it is used (returned from a call, GCC builds
// it on the stack in parts and reads it back whole, a stall of some 20 cycles a call).
std::optional<std::int32_t> to_int32(PendingFailure& failures, long double value);

// `value` rounded to a whole number, to the nearest with ties to even (the rounding mode the
// program always runs in), as nearbyint rounds it, but without its save and restore of the
// floating-point environment and without the maths library: below 2^51, adding 1.5 × 2^52
// leaves no fraction bits, so the sum is rounded to a whole number, and taking it away again is
// exact; from 2^51 on a double is whole already.
inline double rounded_to_whole(double value) {
  if (std::fabs(value) < 0x1p51) {
    constexpr double shift = 0x1.8p52;
    value = (value + shift) - shift;
  }
  return value;
}

inline std::optional<std::int16_t> to_int16(PendingFailure& failures, float value) {
  const double rounded = rounded_to_whole(static_cast<double>(value));
  if (!(rounded >= std::numeric_limits<std::int16_t>::min() &&
        rounded <= std::numeric_limits<std::int16_t>::max())) {
    failures.record(failure_overflow);
    return std::nullopt;
  }
  return static_cast<std::int16_t>(rounded);
}

}  // namespace tavo
