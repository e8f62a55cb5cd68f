// What a typed line means as a number or as a text. Nothing is ever refused.
#pragma once

#include <string>
#include <string_view>

namespace tavo {

// The value of the number at the start of the line (after blanks), to be rounded to single
// precision when it is stored; 0 when the line holds no number. A decimal number is its exact
// value rounded once to the extended format (a 64-bit significand, to nearest, ties to even),
// worked out with integers: the same on every build, whatever its long double and its pow.
long double parse_number(std::string_view line);

// The text of the line: up to the first comma, or, when it starts with a double quote (after
// blanks), up to the next double quote.
std::string parse_text(std::string_view line);

}  // namespace tavo
