#include "console/number_parse.hpp"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace tavo {

namespace {

// Reads a line from left to right; past the end every character reads as 0, which no rule of
// the number grammar accepts.
class Reader {
 public:
  explicit Reader(std::string_view line) : line_(line) {}

  char peek(std::size_t ahead = 0) const {
    return position_ + ahead < line_.size() ? line_[position_ + ahead] : '\0';
  }
  void advance() { ++position_; }
  bool accept(char wanted) {
    if (peek() != wanted) return false;
    advance();
    return true;
  }
  void skip_blanks() {
    while (position_ < line_.size() &&
           (line_[position_] == ' ' || line_[position_] == '\t' || line_[position_] == '\n')) {
      advance();
    }
  }
  std::size_t position() const { return position_; }

 private:
  std::string_view line_;
  std::size_t position_ = 0;
};

bool is_decimal_digit(char c) {
  return c >= '0' && c <= '9';
}

// The value of c as a digit of `base`, or -1.
int digit_value(char c, unsigned base) {
  int value = -1;
  if (c >= '0' && c <= '9') {
    value = c - '0';
  } else if (c >= 'A' && c <= 'F') {
    value = c - 'A' + 10;
  } else if (c >= 'a' && c <= 'f') {
    value = c - 'a' + 10;
  }
  return value >= 0 && static_cast<unsigned>(value) < base ? value : -1;
}

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// An integer after "&": &H hexadecimal, &O and &Q octal, &B binary, "&" alone octal. Small
// values with the sign bit of a 16-bit or 32-bit integer set read as negative two's-complement
// numbers unless a leading 0 or a type mark says otherwise.
long double parse_radix(Reader& reader) {
  unsigned base = 8;
  switch (upper(reader.peek())) {
    case 'B':
      base = 2;
      reader.advance();
      break;
    case 'H':
      base = 16;
      reader.advance();
      break;
    case 'O':
    case 'Q':
      reader.advance();
      break;
    default:
      break;  // the character is not consumed: "&17" is octal
  }

  std::uint64_t value = 0;
  bool any_digit = false;
  bool too_wide = false;
  const bool leading_zero = reader.peek() == '0';
  for (int digit = digit_value(reader.peek(), base); digit >= 0;
       digit = digit_value(reader.peek(), base)) {
    reader.advance();
    any_digit = true;
    const auto d = static_cast<std::uint64_t>(digit);
    if (value > (std::numeric_limits<std::uint64_t>::max() - d) / base) too_wide = true;
    value = value * base + d;
  }
  if (!any_digit || too_wide) return 0;

  // One type mark: "%", "&", "&&" or one to three "?".
  bool long_mark = false;       // "&": a 32-bit integer
  bool very_long_mark = false;  // "&&": a 64-bit integer
  bool unsigned_mark = false;   // "?"
  if (reader.accept('&')) {
    very_long_mark = reader.accept('&');
    long_mark = !very_long_mark;
  } else if (reader.accept('%')) {
    // a 16-bit integer: the same reading as no mark
  } else if (reader.accept('?')) {
    unsigned_mark = true;
    if (reader.accept('?')) reader.accept('?');
  }

  if (!leading_zero && !unsigned_mark) {
    if (value < 0x10000 && (value & 0x8000) != 0 && !long_mark && !very_long_mark) {
      return static_cast<long double>(static_cast<std::int64_t>(value) - 0x10000);
    }
    if (value >= 0x10000 && value < 0x100000000 && (value & 0x80000000) != 0 && !very_long_mark) {
      return static_cast<long double>(static_cast<std::int64_t>(value) - 0x100000000);
    }
  }
  return static_cast<long double>(value);
}

// 10^e in extended precision for e ≥ 0; exact up to 10^27, where 5^e still fits the 64-bit
// significand.
long double power_of_ten(int e) {
  if (e >= 0 && e <= 27) {
    long double power = 1;
    for (int i = 0; i < e; ++i) power *= 10;
    return power;
  }
  return std::pow(10.0L, static_cast<long double>(e));
}

// A decimal number: sign, digits with at most one point, an exponent after E, e, D or d.
long double parse_decimal(Reader& reader) {
  constexpr int mantissa_digits = 18;
  constexpr int exponent_limit = 9999;
  constexpr std::int64_t magnitude_limit = 4933;

  bool negative = false;
  if (reader.accept('-')) {
    negative = true;
  } else {
    reader.accept('+');
  }

  std::uint64_t mantissa = 0;
  int significant = 0;         // digits in the mantissa, at most 18
  std::int64_t magnitude = 0;  // position of the point relative to the first significant digit
  bool point_seen = false;
  bool any_significant = false;
  for (;;) {
    const char c = reader.peek();
    if (c == '.' && !point_seen) {
      point_seen = true;
    } else if (is_decimal_digit(c)) {
      if (c != '0' || any_significant) {
        any_significant = true;
        if (significant < mantissa_digits) {
          mantissa = mantissa * 10 + static_cast<std::uint64_t>(c - '0');
          ++significant;
        }
        if (!point_seen) ++magnitude;
      } else if (point_seen) {
        --magnitude;  // a zero between the point and the first significant digit
      }
    } else {
      break;
    }
    reader.advance();
  }

  int exponent = 0;
  const char letter = reader.peek();
  if (letter == 'E' || letter == 'e' || letter == 'D' || letter == 'd') {
    reader.advance();
    bool exponent_negative = false;
    if (reader.accept('-')) {
      exponent_negative = true;
    } else {
      reader.accept('+');
    }
    while (is_decimal_digit(reader.peek())) {
      exponent = exponent * 10 + (reader.peek() - '0');
      if (exponent > exponent_limit) exponent = exponent_limit;
      reader.advance();
    }
    if (exponent_negative) exponent = -exponent;
  }

  if (!any_significant) return 0;
  magnitude += exponent;
  if (magnitude >= magnitude_limit) return std::ldexp(1.0L, 127);
  if (magnitude <= -magnitude_limit) return 0;

  // value = 0.d1 d2 … dk × 10^magnitude = mantissa × 10^(magnitude − k)
  const auto scale = static_cast<int>(magnitude - significant);
  long double value = static_cast<long double>(mantissa);
  if (scale >= 0) {
    value *= power_of_ten(scale);
  } else if (scale >= -4900) {
    value /= power_of_ten(-scale);
  } else {
    // 10^4950 is beyond the extended range: divide in two steps.
    value /= power_of_ten(4900);
    value /= power_of_ten(-scale - 4900);
  }
  return negative ? -value : value;
}

}  // namespace

long double parse_number(std::string_view line) {
  Reader reader(line);
  reader.skip_blanks();
  if (reader.accept('&')) return parse_radix(reader);
  return parse_decimal(reader);
}

std::string parse_text(std::string_view line) {
  Reader reader(line);
  reader.skip_blanks();
  const std::string_view rest = line.substr(reader.position());
  if (!rest.empty() && rest.front() == '"') {
    const std::string_view quoted = rest.substr(1);
    return std::string(quoted.substr(0, quoted.find('"')));
  }
  return std::string(rest.substr(0, rest.find(',')));
}

}  // namespace tavo
