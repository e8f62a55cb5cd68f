// Numbers as the screens show them: free format and pictures of "#" positions with a point.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "console/session.hpp"

namespace tavo {

// The magnitude of a finite value as 0.d1 d2 … d18 × 10^exponent, rounded to 18 significant digits
// (to nearest, a tie to the even digit). Zero of either sign: all digits 0, exponent 1, not
// negative.
struct DecimalDigits {
  bool negative = false;
  std::array<std::uint8_t, 18> digits{};
  int exponent = 1;
};

DecimalDigits decimal_digits(float value);

// Sign position, up to seven significant digits, one trailing blank: " 144 ", "-.5 ", " 1E-8 ".
std::string format_free(float value);

// Right-aligned in the field of the picture ("##", "#####.##", "####.##", "##.###"); a value
// that does not fit gets the mark "%" in front and a wider field.
std::string format_picture(std::string_view picture, float value);

// Writes the value in free format at the cursor, after the break poll; a pending arithmetic
// failure is reported here instead, at `position`.
void write_number(Session& session, float value, int position);

}  // namespace tavo
