// Feeds arbitrary typed lines to the conversion of a line into a number and into a text.
// Whatever the line, the stored value is finite, the only failure is the overflow of a number
// beyond single precision (and then the target keeps its value), and the text is a piece of
// the line. A stored value shown in free format and typed in again is within the seven digits of
// the display, and from then on showing and typing it again changes nothing. (Typing the digits
// shown need not give back the value itself: just above a power of ten, seven digits are too
// few to tell neighbouring values apart, e.g. 1.0000002E+28 shows as 1E+28.)
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "console/arithmetic.hpp"
#include "console/failure.hpp"
#include "console/line_input.hpp"
#include "console/number_format.hpp"
#include "console/number_parse.hpp"
#include "fuzz_target.hpp"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

// The number as the program shows it, read back as a typed line.
float typed_as_shown(float value) {
  tavo::PendingFailure failures;
  float again = 0;
  require(tavo::store(failures, again, tavo::parse_number(tavo::format_free(value))));
  require(failures.code() == 0);
  return again;
}

void require_round_trip(float value) {
  const float again = typed_as_shown(value);
  const long double difference =
      std::fabs(static_cast<long double>(again) - static_cast<long double>(value));
  require(difference <= 6e-7L * std::fabs(static_cast<long double>(value)) + 0x1p-149L);
  require(typed_as_shown(again) == again);
  require(tavo::format_free(typed_as_shown(again)) == tavo::format_free(again));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // A typed line holds at most 255 characters.
  const std::string_view line(reinterpret_cast<const char*>(data),
                              std::min(size, tavo::max_line_length));

  tavo::PendingFailure failures;
  constexpr float before = 1.5f;
  float target = before;
  const long double value = tavo::parse_number(line);
  const bool stored = tavo::store(failures, target, value);
  const int failure = failures.take();
  require(std::isfinite(target));
  if (stored) {
    require(failure == 0);
    require_round_trip(target);
  } else {
    require(failure == tavo::failure_overflow);
    require(target == before);
  }

  const std::string text = tavo::parse_text(line);
  require(line.find(text) != std::string_view::npos);
  return 0;
}
