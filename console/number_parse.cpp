#include "console/number_parse.hpp"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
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

// The extended format in which a typed number is scaled: a 64-bit significand, and the least
// quantum of its subnormal values, 2^-16445. A value in it is held in a long double, which holds
// every value of that format exactly (the 80-bit format itself, or the 128-bit one).
constexpr int extended_significand_bits = 64;
constexpr int extended_least_exponent = -16445;
static_assert(std::numeric_limits<long double>::digits >= extended_significand_bits &&
              std::numeric_limits<long double>::max_exponent >= 16384 &&
              std::numeric_limits<long double>::min_exponent <= -16381);

// An unsigned integer of 32-bit limbs, least significant first, with room for the widest value
// the scaling forms: a mantissa below 10^18 times 5^4931 (11,509 bits), or a mantissa shifted
// left for a quotient of at least 66 bits by 5^4950 (about 11,560 bits).
class WideInteger {
 public:
  explicit WideInteger(std::uint64_t value) {
    limbs_[0] = static_cast<std::uint32_t>(value);
    limbs_[1] = static_cast<std::uint32_t>(value >> 32);
    size_ = limbs_[1] != 0 ? 2 : 1;
  }

  void multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::size_t i = 0; i < size_; ++i) {
      const std::uint64_t product = std::uint64_t{limbs_[i]} * factor + carry;
      limbs_[i] = static_cast<std::uint32_t>(product);
      carry = product >> 32;
    }
    if (carry != 0) limbs_[size_++] = static_cast<std::uint32_t>(carry);
  }

  // Replaces the value by its quotient; true when the division left a remainder. The divisor
  // is a constant, so that the compiler divides by multiplying.
  template <std::uint32_t divisor>
  bool divide() {
    std::uint64_t remainder = 0;
    for (std::size_t i = size_; i-- > 0;) {
      const std::uint64_t dividend = (remainder << 32) | limbs_[i];
      limbs_[i] = static_cast<std::uint32_t>(dividend / divisor);
      remainder = dividend % divisor;
    }
    while (size_ > 1 && limbs_[size_ - 1] == 0) --size_;
    return remainder != 0;
  }

  void shift_left(int bits) {
    const auto whole = static_cast<std::size_t>(bits / 32);
    const int part = bits % 32;
    std::uint32_t spill = 0;
    if (part != 0) {
      for (std::size_t i = 0; i < size_; ++i) {
        const std::uint32_t limb = limbs_[i];
        limbs_[i] = (limb << part) | spill;
        spill = limb >> (32 - part);
      }
    }
    if (spill != 0) limbs_[size_++] = spill;
    if (whole != 0) {
      for (std::size_t i = size_; i-- > 0;) limbs_[i + whole] = limbs_[i];
      for (std::size_t i = 0; i < whole; ++i) limbs_[i] = 0;
      size_ += whole;
    }
  }

  int bit_length() const {
    return static_cast<int>(size_) * 32 - std::countl_zero(limbs_[size_ - 1]);
  }

  bool bit(int position) const {
    const auto limb = static_cast<std::size_t>(position / 32);
    return limb < size_ && ((limbs_[limb] >> (position % 32)) & 1U) != 0;
  }

  // The 64 bits from `position` upwards (bits beyond the top read as 0).
  std::uint64_t bits_from(int position) const {
    std::uint64_t value = 0;
    for (int taken = 0; taken < 64; taken += 32) {
      const auto limb = static_cast<std::size_t>((position + taken) / 32);
      const int part = (position + taken) % 32;
      std::uint64_t piece = limb < size_ ? limbs_[limb] >> part : 0;
      if (part != 0 && limb + 1 < size_) piece |= std::uint64_t{limbs_[limb + 1]} << (32 - part);
      value |= (piece & 0xFFFFFFFFU) << taken;
    }
    return value;
  }

  // Whether any bit below `position` is set.
  bool any_below(int position) const {
    const auto limb = static_cast<std::size_t>(position / 32);
    for (std::size_t i = 0; i < limb && i < size_; ++i) {
      if (limbs_[i] != 0) return true;
    }
    const int part = position % 32;
    return limb < size_ && part != 0 && (limbs_[limb] & ((1U << part) - 1)) != 0;
  }

 private:
  std::array<std::uint32_t, 372> limbs_;
  std::size_t size_;
};

constexpr std::uint32_t five_to_13 = 1220703125;  // the largest power of five in 32 bits

// significand × 2^exponent, a value of the extended format, exact. Where the long double is the
// x87 80-bit format itself its fields are written directly; elsewhere (a 128-bit long double)
// the value is scaled by a power of two, which needs no rounding there.
long double times_power_of_two(std::uint64_t significand, int exponent) {
  if (significand == 0) return 0;
#if defined(__x86_64__) || defined(__i386__)
  if constexpr (std::numeric_limits<long double>::digits == 64) {
    // Normalized to the top bit, as far as the least exponent allows; below it the value is
    // subnormal, with the exponent field 0.
    const int lead = std::min(std::countl_zero(significand), exponent - extended_least_exponent);
    significand <<= lead;
    exponent -= lead;
    const auto biased =
        static_cast<std::uint16_t>((significand >> 63) != 0 ? exponent + 63 + 16383 : 0);
    long double value = 0;
    std::memcpy(&value, &significand, sizeof significand);
    std::memcpy(reinterpret_cast<unsigned char*>(&value) + sizeof significand, &biased,
                sizeof biased);
    return value;
  }
#endif
  return std::ldexp(static_cast<long double>(significand), exponent);
}

std::uint32_t five_to(int e) {
  std::uint32_t power = 1;
  for (int i = 0; i < e; ++i) power *= 5;
  return power;
}

// Divides by 5^e for e from 0 to 13, a divisor of 32 bits whose division the compiler turns
// into multiplications; true when the division left a remainder.
template <typename Value>
bool divide_by_five_to(Value& value, int e) {
  switch (e) {
    case 1:
      return value.template divide<5>();
    case 2:
      return value.template divide<25>();
    case 3:
      return value.template divide<125>();
    case 4:
      return value.template divide<625>();
    case 5:
      return value.template divide<3125>();
    case 6:
      return value.template divide<15625>();
    case 7:
      return value.template divide<78125>();
    case 8:
      return value.template divide<390625>();
    case 9:
      return value.template divide<1953125>();
    case 10:
      return value.template divide<9765625>();
    case 11:
      return value.template divide<48828125>();
    case 12:
      return value.template divide<244140625>();
    case 13:
      return value.template divide<five_to_13>();
    default:
      return false;
  }
}

// value × 2^exponent, and below it something non-zero when `inexact`, rounded once to the
// extended format: to nearest, ties to even, subnormal below 2^-16382.
long double round_to_extended(const WideInteger& value, int exponent, bool inexact) {
  const int length = value.bit_length();
  const int lowest =
      std::max(exponent + length - extended_significand_bits, extended_least_exponent);
  const int shift = lowest - exponent;
  if (shift <= 0) {  // exact: the value has no more than 64 bits
    return times_power_of_two(value.bits_from(0), exponent);
  }
  std::uint64_t significand = value.bits_from(shift);
  int least = lowest;
  const bool half = value.bit(shift - 1);
  const bool beyond_half = inexact || value.any_below(shift - 1);
  if (half && (beyond_half || (significand & 1U) != 0)) {
    ++significand;
    if (significand == 0) {  // carried out of the 64 bits: 2^64
      significand = std::uint64_t{1} << 63;
      ++least;
    }
  }
  return times_power_of_two(significand, least);
}

// 5^0 … 5^27, the powers of five within 64 bits.
constexpr std::array<std::uint64_t, 28> powers_of_five = [] {
  std::array<std::uint64_t, 28> powers{};
  std::uint64_t power = 1;
  for (std::uint64_t& p : powers) {
    p = power;
    power *= 5;
  }
  return powers;
}();

// A 128-bit unsigned integer as four 32-bit limbs, most significant first: the quotient of the
// short divisions below.
struct Limbs128 {
  std::array<std::uint32_t, 4> limbs;

  // Number of limbs from the top that are divided; with 3 the lowest stays 0 and the value is a
  // 96-bit one times 2^32.
  std::size_t used = 4;

  // Divides by a constant (the compiler divides by multiplying); true on a remainder.
  template <std::uint32_t divisor>
  bool divide() {
    std::uint64_t remainder = 0;
    for (std::size_t i = 0; i < used; ++i) {
      const std::uint64_t dividend = (remainder << 32) | limbs[i];
      limbs[i] = static_cast<std::uint32_t>(dividend / divisor);
      remainder = dividend % divisor;
    }
    return remainder != 0;
  }
};

// mantissa / 10^divisions for 1 to 26 divisions, the common case of a typed line, in 128 bits:
// the mantissa shifted to the top of 128 bits, divided by 5^divisions, leaves a quotient of at
// least 66 bits (up to 5^13, dividing the top 96 bits leaves at least 65); the values lie far
// inside the normal range.
long double divide_by_small_power_of_ten(std::uint64_t mantissa, int divisions) {
  const int shift = 64 + std::countl_zero(mantissa);
  const std::uint64_t top = mantissa << (shift - 64);
  Limbs128 value{{static_cast<std::uint32_t>(top >> 32), static_cast<std::uint32_t>(top), 0, 0},
                 divisions > 13 ? 4U : 3U};
  bool inexact = false;
  if (divisions > 13) {
    inexact = value.divide<five_to_13>();
    inexact = divide_by_five_to(value, divisions - 13) || inexact;
  } else {
    inexact = divide_by_five_to(value, divisions);
  }
  const std::uint64_t high = (std::uint64_t{value.limbs[0]} << 32) | value.limbs[1];
  const std::uint64_t low = (std::uint64_t{value.limbs[2]} << 32) | value.limbs[3];
  const int excess = 64 - std::countl_zero(high);  // bits below the top 64, 1 to 64
  std::uint64_t significand = excess == 64 ? high : (high << (64 - excess)) | (low >> excess);
  const bool half = ((low >> (excess - 1)) & 1U) != 0;
  const std::uint64_t below_half = excess == 1 ? 0 : low & ((std::uint64_t{1} << (excess - 1)) - 1);
  int least = excess - shift - divisions;
  if (half && (inexact || below_half != 0 || (significand & 1U) != 0)) {
    ++significand;
    if (significand == 0) {
      significand = std::uint64_t{1} << 63;
      ++least;
    }
  }
  return times_power_of_two(significand, least);
}

// mantissa × 10^scale rounded once to the extended format, by integer arithmetic: for a scale
// of 0 or more the exact product mantissa × 5^scale; below 0 the quotient of the mantissa,
// shifted left, by 5^-scale, to at least 66 bits, with whether it left a remainder.
long double scale_by_power_of_ten(std::uint64_t mantissa, int scale) {
  if (scale >= 0 && scale < static_cast<int>(powers_of_five.size()) &&
      mantissa <= ~std::uint64_t{0} / powers_of_five[static_cast<std::size_t>(scale)]) {
    // mantissa × 5^scale fits 64 bits: exact.
    return times_power_of_two(mantissa * powers_of_five[static_cast<std::size_t>(scale)], scale);
  }
  if (scale < 0 && scale >= -26) return divide_by_small_power_of_ten(mantissa, -scale);
  WideInteger value(mantissa);
  if (scale >= 0) {
    int left = scale;
    for (; left >= 13; left -= 13) value.multiply(five_to_13);
    if (left > 0) value.multiply(five_to(left));
    return round_to_extended(value, scale, false);
  }
  const int divisions = -scale;
  // 5^n has at most floor(n × log2 5) + 1 bits.
  const auto five_bits =
      static_cast<int>(static_cast<std::int64_t>(divisions) * 2321928095 / 1000000000) + 1;
  const int shift = std::max(0, five_bits + 67 - value.bit_length());
  value.shift_left(shift);
  bool inexact = false;
  int left = divisions;
  for (; left >= 13; left -= 13) inexact = value.divide<five_to_13>() || inexact;
  inexact = divide_by_five_to(value, left) || inexact;
  return round_to_extended(value, scale - shift, inexact);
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
  const long double value =
      scale_by_power_of_ten(mantissa, static_cast<int>(magnitude - significant));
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
