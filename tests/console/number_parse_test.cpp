#include "console/number_parse.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <ostream>
#include <string>
#include <string_view>

#include "console/arithmetic.hpp"
#include "console/failure.hpp"

namespace tavo::testing {
namespace {

using namespace std::string_view_literals;

constexpr float sentinel = 77.0f;
const float two_to_127 = std::ldexp(1.0f, 127);

class NumberParseTest : public ::testing::Test {
 protected:
  PendingFailure failures;
};

// A typed line as the number it is stored as. A case with `overflow` set leaves the target at
// its previous value and makes failure 6 pending.
struct NumberCase {
  const char* name;
  std::string_view line;
  float expected;
  bool overflow = false;
};

std::ostream& operator<<(std::ostream& out, const NumberCase& c) {
  return out << c.name;
}

class StoredNumber : public NumberParseTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(StoredNumber, IsTheNumberAtTheStartOfTheLine) {
  const NumberCase& c = GetParam();
  float target = sentinel;
  EXPECT_EQ(store(failures, target, parse_number(c.line)), !c.overflow);
  if (c.overflow) {
    EXPECT_EQ(target, sentinel);
    EXPECT_EQ(failures.code(), failure_overflow);
  } else {
    EXPECT_EQ(target, c.expected);
    EXPECT_EQ(failures.code(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Decimal, StoredNumber,
    ::testing::Values(
        NumberCase{"empty", "", 0.0f}, NumberCase{"only_blanks", " \t\n ", 0.0f},
        NumberCase{"blanks_before", "\t\n 42", 42.0f},
        // A comma, a blank, a letter, a second point or a character 0 ends the number.
        NumberCase{"decimal_comma", "144,5", 144.0f}, NumberCase{"comma_below_one", "0,95", 0.0f},
        NumberCase{"one_comma_five", "1,5", 1.0f}, NumberCase{"letters", "12abc", 12.0f},
        NumberCase{"inner_blank", "1 000", 1.0f}, NumberCase{"second_point", "1.2.3", 1.2f},
        NumberCase{"character_0",
                   "4\0"
                   "2"sv,
                   4.0f},
        NumberCase{"blanks_around", "  -3.5E2  ", -350.0f}, NumberCase{"plus", "+7", 7.0f},
        NumberCase{"point_first", ".94", 0.94f}, NumberCase{"point_last", "5.", 5.0f},
        NumberCase{"typical", "144", 144.0f}, NumberCase{"tenth", ".1", 0.1f},
        // No digit at all.
        NumberCase{"lone_point", ".", 0.0f}, NumberCase{"lone_minus", "-", 0.0f},
        NumberCase{"word", "abc", 0.0f}, NumberCase{"sign_then_blank", "- 5", 0.0f},
        // Exponents: E, e, D, d, with or without sign and digits.
        NumberCase{"e_without_digits", "1e", 1.0f}, NumberCase{"e_sign_only", "3E-", 3.0f},
        NumberCase{"e_plus", "1e+2", 100.0f}, NumberCase{"d_exponent", "2.5D3", 2500.0f},
        NumberCase{"d_negative", "2.5d-1", 0.25f}, NumberCase{"exponent_ends", "2E1E1", 20.0f},
        // Leading zeros are not significant digits.
        NumberCase{"leading_zeros", "000000000000000000000123.5", 123.5f},
        NumberCase{"zeros_after_point", "0.000000000000000000000012", 1.2e-23f},
        // The limits of single precision and of the decimal magnitude.
        NumberCase{"largest_float", "3.4028235E38", FLT_MAX},
        NumberCase{"beyond_float", "3.4028236E38", 0.0f, true},
        NumberCase{"one_e_39", "1E39", 0.0f, true},
        NumberCase{"magnitude_4932", "1E4931", 0.0f, true},
        NumberCase{"magnitude_4933", "1E4932", two_to_127},
        NumberCase{"fraction_magnitude_4933", "0.1E4933", two_to_127},
        NumberCase{"one_e_5000", "1E5000", two_to_127},
        NumberCase{"huge_exponent", "1E99999999999999999999", two_to_127},
        NumberCase{"zero_huge_exponent", "0E5000", 0.0f}, NumberCase{"tiny", "1E-50", 0.0f},
        NumberCase{"subnormal", "1E-45", 1e-45f},
        NumberCase{"magnitude_minus_4933", "1E-4934", 0.0f},
        NumberCase{"huge_negative_exponent", "1E-99999999999999999999", 0.0f}),
    [](const auto& test) { return std::string(test.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Radix, StoredNumber,
    ::testing::Values(
        NumberCase{"hex", "&H1F", 31.0f}, NumberCase{"hex_lower_case", "&h1f", 31.0f},
        NumberCase{"binary", "&B101", 5.0f}, NumberCase{"bare_octal", "&17", 15.0f},
        NumberCase{"octal_o", "&O17", 15.0f}, NumberCase{"octal_q", "&q17", 15.0f},
        NumberCase{"octal_stops_at_8", "&18", 1.0f}, NumberCase{"after_blanks", "  &H10,", 16.0f},
        // 16-bit and 32-bit two's complement.
        NumberCase{"hex_ffff", "&HFFFF", -1.0f}, NumberCase{"bit_15", "&H8000", -32768.0f},
        NumberCase{"below_bit_15", "&H7FFF", 32767.0f},
        NumberCase{"leading_zero", "&H0FFFF", 65535.0f},
        NumberCase{"long_mark", "&HFFFF&", 65535.0f},
        NumberCase{"very_long_mark_16", "&HFFFF&&", 65535.0f},
        NumberCase{"integer_mark", "&HFFFF%", -1.0f},
        NumberCase{"unsigned_mark", "&HFFFF?", 65535.0f},
        NumberCase{"three_unsigned_marks", "&HFFFF???", 65535.0f},
        NumberCase{"seventeen_bits", "&H10000", 65536.0f},
        NumberCase{"hex_ffffffff", "&HFFFFFFFF", -1.0f},
        NumberCase{"bit_31", "&H80000000", -2147483648.0f},
        NumberCase{"bit_31_long_mark", "&H80000000&", -2147483648.0f},
        NumberCase{"bit_31_very_long_mark", "&H80000000&&", 2147483648.0f},
        NumberCase{"bit_31_leading_zero", "&H080000000", 2147483648.0f},
        NumberCase{"sixty_four_bits", "&HFFFFFFFFFFFFFFFF", 18446744073709551615.0f},
        NumberCase{"sixty_five_bits", "&H10000000000000000", 0.0f},
        NumberCase{"sixty_five_binary_digits",
                   "&B11111111111111111111111111111111111111111111111111111111111111111", 0.0f},
        // No digit at all.
        NumberCase{"ampersand_only", "&", 0.0f}, NumberCase{"hex_without_digits", "&H", 0.0f},
        NumberCase{"blank_after_base", "&H FF", 0.0f}, NumberCase{"not_a_base", "&X1", 0.0f},
        NumberCase{"sign_before_ampersand", "-&H10", 0.0f}),
    [](const auto& test) { return std::string(test.param.name); });

// Beyond 18 significant digits the digits only move the point.
TEST_F(NumberParseTest, DigitsAfterTheEighteenthCountOnlyTowardsThePoint) {
  const long double first_18 = parse_number("123456789012345678");
  EXPECT_EQ(first_18, 123456789012345678.0L);
  EXPECT_EQ(parse_number("12345678901234567890"), first_18 * 100);
  EXPECT_EQ(parse_number("12345678901234567899"), first_18 * 100);
  EXPECT_EQ(parse_number("0.0012345678901234567899"), parse_number("0.00123456789012345678"));
}

// Numbers are scaled in extended precision and rounded only when stored.
TEST_F(NumberParseTest, KeepsExtendedPrecisionUntilStored) {
  EXPECT_EQ(parse_number("0.5"), 0.5L);
  EXPECT_EQ(parse_number("1E4931"), 1E4931L);
  EXPECT_GT(parse_number("1E-4900"), 0.0L);
  EXPECT_EQ(parse_number("16777217"), 16777217.0L);
}

// The exact value mantissa × 10^k rounded once to the 64-bit significand, whatever the scale:
// far exponents too, where a power of ten taken in floating point and a second rounding would
// land on the other side of a halfway point of single precision.
INSTANTIATE_TEST_SUITE_P(
    ExactScaling, StoredNumber,
    ::testing::Values(
        NumberCase{"thirty_places", "909494864403254111E-30", 0x1.000004p-40f},
        NumberCase{"eighteen_digits_below_one", "0.500001758337020874", 0x1.00003cp-1f},
        NumberCase{"below_halfway_28", "971281631512166399E-28", 0x1.ab2c96p-34f},
        NumberCase{"below_halfway_37", "620223222154785258E-37", 0x1.24e462p-64f},
        NumberCase{"subnormal_56", "166725300181672059E-56", 0x1.227ap-129f},
        NumberCase{"forty_digits", "1234567890123456789012345678901234567890E-10", 1.2345679e29f},
        NumberCase{"exponent_400", "1234567890123456789012345678901234567890E-400", 0.0f},
        NumberCase{"least_subnormal", "1.40129846E-45", 0x1p-149f},
        NumberCase{"below_half_the_least_subnormal", "7.0064923216240853546E-46", 0.0f}),
    [](const auto& test) { return std::string(test.param.name); });

// Halfway between two values of the 64-bit significand: 737869762948382065 × 25 is 2^64 + 9,
// which rounds to the even 2^63 + 4 (times 2); 737869762948382067 × 25, 2^64 + 59, to the even
// 2^63 + 30. The exponent's 2^2 only moves the point.
TEST_F(NumberParseTest, HalfwayBetweenExtendedValuesRoundsToEven) {
  EXPECT_EQ(parse_number("737869762948382065E2"), 0x1.0000000000000008p+66L);
  EXPECT_EQ(parse_number("737869762948382067E2"), 0x1.000000000000003Cp+66L);
  EXPECT_EQ(parse_number("-737869762948382065E2"), -0x1.0000000000000008p+66L);
}

// Below 2^-16382 the extended format is subnormal, with its least quantum 2^-16445.
TEST_F(NumberParseTest, ExtendedSubnormalsKeepTheirLeastQuantum) {
  const long double value = parse_number("1E-4932");
  EXPECT_GT(value, 0.0L);
  EXPECT_LT(value, 0x1p-16382L);
  const long double quantum = 0x1p-16445L;
  EXPECT_EQ(std::fmod(value, quantum), 0.0L);
  EXPECT_LT(std::fabs(value - 1E-4932L), quantum);
}

struct TextCase {
  const char* name;
  std::string_view line;
  std::string_view text;
};

std::ostream& operator<<(std::ostream& out, const TextCase& c) {
  return out << c.name;
}

class ParsedText : public ::testing::TestWithParam<TextCase> {};

TEST_P(ParsedText, IsTheTextOfTheLine) {
  EXPECT_EQ(parse_text(GetParam().line), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Lines, ParsedText,
                         ::testing::Values(TextCase{"empty", "", ""}, TextCase{"comma", "1,5", "1"},
                                           TextCase{"comma_first", ",x", ""},
                                           TextCase{"trailing_blanks_kept", " \t abc  ", "abc  "},
                                           TextCase{"quoted", "\"a,b\" rest", "a,b"},
                                           TextCase{"quote_not_closed", "  \"open, end",
                                                    "open, end"},
                                           TextCase{"empty_quotes", "\"\"x", ""},
                                           TextCase{"quote_inside", "a\"b,c", "a\"b"},
                                           TextCase{"character_0", "a\0b"sv, "a\0b"sv}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace tavo::testing
