#include "console/arithmetic.hpp"

#include <cassert>
#include <cmath>
#include <limits>

#include "console/failure.hpp"

namespace tavo {

bool store(float& target, long double value) {
  if (std::isnan(value)) {
    record_failure(failure_invalid_argument);
    return false;
  }
  const float rounded = static_cast<float>(value);
  if (!std::isfinite(rounded)) {
    record_failure(failure_overflow);
    return false;
  }
  assert(std::isfinite(rounded));
  target = rounded;
  return true;
}

bool store_quotient(float& target, long double dividend, long double divisor) {
  if (divisor == 0) {
    record_failure(failure_division_by_zero);
    return false;
  }
  return store(target, dividend / divisor);
}

bool store_product(float& target, float a, float b) {
  return store(target, static_cast<long double>(a) * static_cast<long double>(b));
}

bool store_sum(float& target, float a, float b) {
  return store(target, static_cast<long double>(a) + static_cast<long double>(b));
}

namespace {

template <typename Integer>
std::optional<Integer> to_integer(long double value) {
  const long double rounded = std::nearbyint(value);  // the default rounding: ties to even
  if (!(rounded >= static_cast<long double>(std::numeric_limits<Integer>::min()) &&
        rounded <= static_cast<long double>(std::numeric_limits<Integer>::max()))) {
    record_failure(failure_overflow);
    return std::nullopt;
  }
  return static_cast<Integer>(rounded);
}

}  // namespace

std::optional<std::int16_t> to_int16(long double value) {
  return to_integer<std::int16_t>(value);
}
std::optional<std::int32_t> to_int32(long double value) {
  return to_integer<std::int32_t>(value);
}

}  // namespace tavo
