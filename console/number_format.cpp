#include "console/number_format.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include "console/session.hpp"

namespace tavo {

namespace {

// The digits of a value, with `leading_zeros` zeros put in front, cut after `kept` digits and
// rounded half up by the digit that follows: a 5 or more adds 1 to the kept digits. Digits past
// d18 are 0. When the addition carries out of the first digit, the digits become a 1 followed by
// zeros, one more than were kept.
class RoundedDigits {
 public:
  RoundedDigits(const DecimalDigits& source, int leading_zeros, int kept)
      : source_(&source), leading_zeros_(leading_zeros) {
    if (source_digit(kept) < 5) return;
    int last = kept - 1;
    while (last >= 0 && source_digit(last) == 9) --last;
    if (last < 0) {
      carried_ = true;
    } else {
      raised_ = last;
    }
  }

  bool carried() const { return carried_; }

  char digit(int index) const {
    int value = 0;
    if (carried_) {
      value = index == 0 ? 1 : 0;
    } else if (raised_ >= 0 && index >= raised_) {
      value = index == raised_ ? source_digit(index) + 1 : 0;
    } else {
      value = source_digit(index);
    }
    return static_cast<char>('0' + value);
  }

 private:
  int source_digit(int index) const {
    const int position = index - leading_zeros_;
    if (position < 0 || position >= static_cast<int>(source_->digits.size())) return 0;
    return source_->digits[static_cast<std::size_t>(position)];
  }

  const DecimalDigits* source_;
  int leading_zeros_;
  bool carried_ = false;
  int raised_ = -1;  // the digit that the rounding raised by one; the digits after it are 0
};

void append_digits(std::string& out, const RoundedDigits& digits, int first, int end) {
  for (int index = first; index < end; ++index) out += digits.digit(index);
}

// A whole number in decimal with at least `min_digits` digits.
void append_whole(std::string& out, int value, int min_digits) {
  char buffer[12];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  const auto length = static_cast<int>(result.ptr - buffer);
  if (length < min_digits) out.append(static_cast<std::size_t>(min_digits - length), '0');
  out.append(buffer, result.ptr);
}

struct Picture {
  int integer_positions = 0;
  int fraction_positions = 0;
  int width = 0;
  bool has_point = false;
};

Picture read_picture(std::string_view picture) {
  Picture result;
  result.width = static_cast<int>(picture.size());
  const std::size_t point = picture.find('.');
  result.has_point = point != std::string_view::npos;
  result.integer_positions = static_cast<int>(result.has_point ? point : picture.size());
  result.fraction_positions = result.has_point ? result.width - result.integer_positions - 1 : 0;
  return result;
}

// Values too large for the field's digits (e + f > 19): I digits, the fraction and a
// two-digit power of ten, in a field four positions wider, always marked.
std::string format_picture_exponent(const Picture& picture, const DecimalDigits& digits,
                                    int integer_positions, int exponent) {
  const int kept = integer_positions + picture.fraction_positions;
  const RoundedDigits rounded(digits, 0, kept);
  int power = exponent - integer_positions;
  // A carry turns 9…9 into 10…0 with one digit too many: the power of ten takes it instead.
  if (rounded.carried()) ++power;

  const int magnitude = std::abs(power);
  const int power_digits = magnitude < 100 ? 2 : (magnitude < 1000 ? 3 : 4);
  const int body =
      (digits.negative ? 1 : 0) + kept + (picture.has_point ? 1 : 0) + 2 + power_digits;
  const int width = picture.width + 4;

  std::string out;
  out += '%';
  if (width > body) out.append(static_cast<std::size_t>(width - body), ' ');
  if (digits.negative) out += '-';
  append_digits(out, rounded, 0, integer_positions);
  if (picture.has_point) {
    out += '.';
    append_digits(out, rounded, integer_positions, kept);
  }
  out += 'E';
  out += power < 0 ? '-' : '+';
  append_whole(out, magnitude, 2);
  return out;
}

}  // namespace

DecimalDigits decimal_digits(float value) {
  DecimalDigits result;
  if (value == 0.0f) return result;
  result.negative = std::signbit(value);

  // Every float is exactly a double, and to_chars of a double with a precision gives the
  // correctly rounded digits of its exact value: d.ddddddddddddddddde±XX, 18 digits.
  char buffer[32];
  const double magnitude = std::fabs(static_cast<double>(value));
#ifdef __EMSCRIPTEN__
  // The WebAssembly C++ library has no floating-point to_chars; its C library's printf gives the
  // same correctly rounded digits in the same layout.
  const int length = std::snprintf(buffer, sizeof buffer, "%.17e", magnitude);
  const char* const end = buffer + length;
#else
  const char* const end =
      std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 17)
          .ptr;
#endif
  result.digits[0] = static_cast<std::uint8_t>(buffer[0] - '0');
  for (std::size_t i = 1; i < result.digits.size(); ++i) {
    result.digits[i] = static_cast<std::uint8_t>(buffer[i + 1] - '0');
  }
  // buffer[19] is 'e', buffer[20] the exponent's sign.
  int power = 0;
  std::from_chars(buffer + 21, end, power);
  if (buffer[20] == '-') power = -power;
  // d.ddd × 10^power is 0.dddd × 10^(power + 1).
  result.exponent = power + 1;
  return result;
}

std::string format_free(float value) {
  if (value == 0.0f) return " 0 ";
  const DecimalDigits digits = decimal_digits(value);
  int exponent = digits.exponent;

  // Seven digits, rounded half up by the eighth of the 18-digit expansion.
  constexpr int significant = 7;
  const RoundedDigits rounded(digits, 0, significant);
  if (rounded.carried()) ++exponent;
  int shown = significant;
  while (shown > 1 && rounded.digit(shown - 1) == '0') --shown;

  std::string out;
  out += digits.negative ? '-' : ' ';
  if (exponent >= shown && exponent <= significant) {
    // A whole number of at most seven digits.
    append_digits(out, rounded, 0, shown);
    out.append(static_cast<std::size_t>(exponent - shown), '0');
  } else if (exponent < shown && shown - exponent <= significant) {
    if (exponent <= 0) {
      // No zero in front of the point.
      out += '.';
      out.append(static_cast<std::size_t>(-exponent), '0');
      append_digits(out, rounded, 0, shown);
    } else {
      append_digits(out, rounded, 0, exponent);
      out += '.';
      append_digits(out, rounded, exponent, shown);
    }
  } else {
    // Too large, or more than seven places after the point: d1.d2…dp E±x, no leading zeros.
    out += rounded.digit(0);
    if (shown > 1) {
      out += '.';
      append_digits(out, rounded, 1, shown);
    }
    out += 'E';
    out += exponent - 1 >= 0 ? '+' : '-';
    append_whole(out, std::abs(exponent - 1), 1);
  }
  out += ' ';
  return out;
}

std::string format_picture(std::string_view picture_text, float value) {
  const Picture picture = read_picture(picture_text);
  const DecimalDigits digits = decimal_digits(value);
  int exponent = std::max(digits.exponent, -18);
  // The minus sign takes one of the integer positions.
  int integer_positions = picture.integer_positions - (digits.negative ? 1 : 0);

  if (exponent + picture.fraction_positions > 19) {
    return format_picture_exponent(picture, digits, integer_positions, exponent);
  }

  // A value below 1 has no integer digits: zeros stand between the point and its digits.
  int leading_zeros = 0;
  if (exponent <= 0) {
    leading_zeros = -exponent;
    exponent = 0;
  }
  int width = picture.width;
  bool overflow = false;
  if (exponent > integer_positions) {
    width += exponent - integer_positions;
    integer_positions = exponent;
    overflow = true;
  }

  const RoundedDigits rounded(digits, leading_zeros, exponent + picture.fraction_positions);
  if (rounded.carried()) {
    ++exponent;
    if (exponent > integer_positions) {
      ++width;
      ++integer_positions;
      overflow = true;
    }
  }

  const int body = (digits.negative ? 1 : 0) + std::max(exponent, 1) +
                   (picture.has_point ? 1 + picture.fraction_positions : 0);
  std::string out;
  if (overflow) out += '%';
  if (width > body) out.append(static_cast<std::size_t>(width - body), ' ');
  if (digits.negative) out += '-';
  if (exponent == 0) {
    out += '0';
  } else {
    append_digits(out, rounded, 0, exponent);
  }
  if (picture.has_point) {
    out += '.';
    append_digits(out, rounded, exponent, exponent + picture.fraction_positions);
  }
  return out;
}

void write_number(Session& session, float value, int position) {
  session.poll_break();
  if (const int pending = session.failures().code(); pending != 0) {
    session.report_failure(pending, position);
  }
  if (!std::isfinite(value)) session.report_failure(failure_overflow, position);
  session.write_text(format_free(value));
}

}  // namespace tavo
