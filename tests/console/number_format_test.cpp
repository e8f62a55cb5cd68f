/*
 * Checks how a float becomes text, from its decimal digits through the free format and the
 * pictures to the cells on the screen. The digit tests fix the sign, digits and exponent of a
 * value, and the format tests fix the rounding, the width and the change to the exponent form. The
 * last tests write numbers through a session, where the place on the row, a pending failure and a
 * break also decide what appears.
 */
#include "console/number_format.hpp"

#include <cfloat>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "tests/support.hpp"

namespace tavo::testing {
namespace {

// The 18 digits as text, for readable comparisons.
std::string digit_text(const DecimalDigits& digits) {
  std::string out;
  // The digits are numbers from 0 to 9, so each is shifted to its character.
  for (const auto digit : digits.digits) out += static_cast<char>('0' + digit);
  return out;
}

struct DigitsCase {
  // Also becomes part of the test's name, where GoogleTest takes only letters, digits and
  // underscores; hence point_94 and not 0.94.
  const char* name;
  float value;
  bool negative;
  const char* digits;
  // The point stands before the first digit: 144 is .144 * 10^3 and has exponent 3, 0.05 has -1.
  int exponent;
};

// Lets GoogleTest print a failing case by its name instead of by its bytes.
std::ostream& operator<<(std::ostream& out, const DigitsCase& c) {
  return out << c.name;
}

class DecimalDigitsOf : public ::testing::TestWithParam<DigitsCase> {};

TEST_P(DecimalDigitsOf, GivesSignDigitsAndExponent) {
  const DigitsCase& c = GetParam();
  const DecimalDigits result = decimal_digits(c.value);
  EXPECT_EQ(result.negative, c.negative);
  EXPECT_EQ(digit_text(result), c.digits);
  EXPECT_EQ(result.exponent, c.exponent);
}

// Zero has no leading digit and is given as all zeros with exponent 1; a negative zero loses its
// sign here. The largest float begins 340282346638528859 8, so its 18th digit is rounded up and
// the text ends in 860.
INSTANTIATE_TEST_SUITE_P(
    Values, DecimalDigitsOf,
    ::testing::Values(
        // 0.94 is stored as 0.939999997615814208984375.
        DigitsCase{"point_94", 0.94f, false, "939999997615814209", 0},
        DigitsCase{"one_forty_four", 144.0f, false, "144000000000000000", 3},
        DigitsCase{"point_05", 0.05f, false, "500000007450580597", -1},
        DigitsCase{"zero", 0.0f, false, "000000000000000000", 1},
        DigitsCase{"negative_zero", -0.0f, false, "000000000000000000", 1},
        DigitsCase{"negative", -0.94f, true, "939999997615814209", 0},
        DigitsCase{"largest", FLT_MAX, false, "340282346638528860", 39},
        DigitsCase{"negative_largest", -FLT_MAX, true, "340282346638528860", 39},
        DigitsCase{"smallest_subnormal", std::numeric_limits<float>::denorm_min(), false,
                   "140129846432481707", -44},
        DigitsCase{"one", 1.0f, false, "100000000000000000", 1},
        // Exact ties at the 19th digit go to the even 18th digit: 128.0000152587890625 keeps
        // its 2, 128.0000457763671875 raises its 7.
        DigitsCase{"tie_kept_even", 128.0000152587890625f, false, "128000015258789062", 3},
        DigitsCase{"tie_raised_to_even", 128.0000457763671875f, false, "128000045776367188", 3}),
    [](const auto& test) { return std::string(test.param.name); });

struct TextCase {
  const char* name;
  float value;
  const char* text;
};

std::ostream& operator<<(std::ostream& out, const TextCase& c) {
  return out << c.name;
}

class FreeFormat : public ::testing::TestWithParam<TextCase> {};

// The first character is a minus or a blank in its place, and a blank always follows the number. A
// zero before the point is left out, so 0.94 gives " .94 ".
TEST_P(FreeFormat, GivesText) {
  EXPECT_EQ(format_free(GetParam().value), GetParam().text);
}

// Seven significant digits are shown, without zeros at the end. The plain form is kept while seven
// digits before or after the point are enough: 0.0000001 needs seven places and stays plain, while
// 0.001234567 needs nine and 12345678 has eight whole digits, so both take the exponent form.
INSTANTIATE_TEST_SUITE_P(
    Examples, FreeFormat,
    ::testing::Values(
        TextCase{"v144", 144.0f, " 144 "}, TextCase{"v14", 14.0f, " 14 "},
        TextCase{"v7400", 7400.0f, " 7400 "}, TextCase{"v0_94", 0.94f, " .94 "},
        TextCase{"v0_9875", 0.9875f, " .9875 "}, TextCase{"v0_137", 0.137f, " .137 "},
        TextCase{"v7_65", 7.65f, " 7.65 "}, TextCase{"v3_65", 3.65f, " 3.65 "},
        TextCase{"v0_0001", 0.0001f, " .0001 "}, TextCase{"v0_00000001", 0.00000001f, " 1E-8 "},
        TextCase{"minus_0_5", -0.5f, "-.5 "}, TextCase{"zero", 0.0f, " 0 "},
        TextCase{"v0_05", 0.05f, " .05 "}, TextCase{"v10_32", 10.32f, " 10.32 "},
        TextCase{"v5_2", 5.2f, " 5.2 "}, TextCase{"one_third", 1.0f / 3.0f, " .3333333 "},
        TextCase{"two_thirds", 2.0f / 3.0f, " .6666667 "},
        TextCase{"v123456_7", 123456.7f, " 123456.7 "},
        TextCase{"v12345678", 12345678.0f, " 1.234568E+7 "},
        TextCase{"v10000000", 10000000.0f, " 1E+7 "},
        TextCase{"v0_0000001", 0.0000001f, " .0000001 "},
        TextCase{"v0_001234567", 0.001234567f, " 1.234567E-3 "},
        TextCase{"minus_144", -144.0f, "-144 "}, TextCase{"v1E_20", 1E-20f, " 1E-20 "}),
    [](const auto& test) { return std::string(test.param.name); });

// The exponent form has one digit before the point, so its power is one below the exponent of the
// DecimalDigits: the largest float has 39 there and E+38 here.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, FreeFormat,
    ::testing::Values(
        // The seventh digit rounded half up by the eighth, with the carry through all seven.
        TextCase{"v0_12345678", 0.12345678f, " .1234568 "}, TextCase{"v0_7", 0.7f, " .7 "},
        TextCase{"v0_01", 0.01f, " .01 "}, TextCase{"v1234567", 1234567.0f, " 1234567 "},
        TextCase{"v0_00001", 0.00001f, " .00001 "},
        TextCase{"v0_000012345", 0.000012345f, " 1.2345E-5 "},
        TextCase{"negative_zero", -0.0f, " 0 "},
        // A carry out of d1 that moves a whole number into the exponent form.
        TextCase{"v9999999_5", 9999999.5f, " 1E+7 "},
        TextCase{"largest", FLT_MAX, " 3.402823E+38 "},
        TextCase{"negative_largest", -FLT_MAX, "-3.402823E+38 "},
        TextCase{"smallest_subnormal", std::numeric_limits<float>::denorm_min(), " 1.401298E-45 "}),
    [](const auto& test) { return std::string(test.param.name); });

// One value through the four pictures of the system.
struct PictureRow {
  const char* name;
  float value;
  const char* two;          // "##"
  const char* half_length;  // "#####.##"
  const char* spacing;      // "####.##"
  const char* factor;       // "##.###"
};

std::ostream& operator<<(std::ostream& out, const PictureRow& c) {
  return out << c.name;
}

class PictureFormat : public ::testing::TestWithParam<PictureRow> {};

// The part of a picture before the point gives a least width, filled with blanks on the left, and
// the part after it a fixed number of places. A number that needs more room is written in full
// behind a "%" and not cut off.
TEST_P(PictureFormat, GivesTextInEachPicture) {
  const PictureRow& c = GetParam();
  EXPECT_EQ(format_picture("##", c.value), c.two);
  EXPECT_EQ(format_picture("#####.##", c.value), c.half_length);
  EXPECT_EQ(format_picture("####.##", c.value), c.spacing);
  EXPECT_EQ(format_picture("##.###", c.value), c.factor);
}

// The width is judged after rounding: 99.5 becomes 100 in "##" and is marked, and 9999.995 fits
// "#####.##" as 10000.00 but not "####.##". A minus takes a position too, so -12.5 is marked in
// "##" although 13 has only two digits. In the exponent form the positions before the point are
// filled with digits, which sets the power: 7.4E23 is 74E+22 in "##" and 7400.00E+20 in "####.##".
INSTANTIATE_TEST_SUITE_P(
    Examples, PictureFormat,
    ::testing::Values(
        PictureRow{"v1", 1.0f, " 1", "    1.00", "   1.00", " 1.000"},
        PictureRow{"v21", 21.0f, "21", "   21.00", "  21.00", "21.000"},
        PictureRow{"v51_38889", 51.38889f, "51", "   51.39", "  51.39", "51.389"},
        PictureRow{"v190_2857", 190.2857f, "%190", "  190.29", " 190.29", "%190.286"},
        PictureRow{"v196_6667", 196.6667f, "%197", "  196.67", " 196.67", "%196.667"},
        PictureRow{"v528_5714", 528.5714f, "%529", "  528.57", " 528.57", "%528.571"},
        PictureRow{"v4111_111", 4111.111f, "%4111", " 4111.11", "4111.11", "%4111.111"},
        PictureRow{"v19600_12", 19600.12f, "%19600", "19600.12", "%19600.12", "%19600.119"},
        PictureRow{"v74000", 74000.0f, "%74000", "74000.00", "%74000.00", "%74000.000"},
        PictureRow{"v148000", 148000.0f, "%148000", "%148000.00", "%148000.00", "%148000.000"},
        PictureRow{"v0_137", 0.137f, " 0", "    0.14", "   0.14", " 0.137"},
        PictureRow{"v0_185", 0.185f, " 0", "    0.19", "   0.19", " 0.185"},
        PictureRow{"v0_0625", 0.0625f, " 0", "    0.06", "   0.06", " 0.063"},
        PictureRow{"v0_995", 0.995f, " 1", "    1.00", "   1.00", " 0.995"},
        PictureRow{"v2_5", 2.5f, " 3", "    2.50", "   2.50", " 2.500"},
        PictureRow{"v99_5", 99.5f, "%100", "   99.50", "  99.50", "99.500"},
        PictureRow{"v9999_995", 9999.995f, "%10000", "10000.00", "%10000.00", "%9999.995"},
        PictureRow{"zero", 0.0f, " 0", "    0.00", "   0.00", " 0.000"},
        PictureRow{"minus_0_5", -0.5f, "-1", "   -0.50", "  -0.50", "-0.500"},
        PictureRow{"minus_12_5", -12.5f, "%-13", "  -12.50", " -12.50", "%-12.500"},
        PictureRow{"minus_1234_5", -1234.5f, "%-1235", "-1234.50", "%-1234.50", "%-1234.500"},
        // Too many digits for the field: the exponent form, four positions wider.
        PictureRow{"v7_4E23", 7.4E23f, "%74E+22", "%74000.00E+19", "%7400.00E+20", "%74.000E+22"}),
    [](const auto& test) { return std::string(test.param.name); });

// One value in one picture of its own, for the edges that the shared four pictures do not reach or
// do not show clearly.
struct PictureCase {
  const char* name;
  const char* picture;
  float value;
  const char* text;
};

std::ostream& operator<<(std::ostream& out, const PictureCase& c) {
  return out << c.name;
}

class PictureEdge : public ::testing::TestWithParam<PictureCase> {};

TEST_P(PictureEdge, GivesText) {
  const PictureCase& c = GetParam();
  EXPECT_EQ(format_picture(c.picture, c.value), c.text);
}

// In exponent_negative the sign takes one of the five positions before the point. Four digits are
// left, so -7.4E23 gets the power 20, where the positive value in the same picture has five digits
// and the power 19.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, PictureEdge,
    ::testing::Values(
        // Half up, not to even.
        PictureCase{"two_point_five", "##", 2.5f, " 3"},
        PictureCase{"three_point_five", "##", 3.5f, " 4"},
        PictureCase{"one_eighth", "#####.##", 0.125f, "    0.13"},
        // 1.005 is stored as 1.00499999523…: the third place is a 4.
        PictureCase{"one_point_005", "####.##", 1.005f, "   1.00"},
        // A negative value that rounds to zero keeps its sign.
        PictureCase{"minus_0_001", "####.##", -0.001f, "  -0.00"},
        PictureCase{"negative_zero", "####.##", -0.0f, "   0.00"},
        PictureCase{"ten_thousand", "####.##", 10000.0f, "%10000.00"},
        // The carry that widens a field already marked by step 5 adds no second mark.
        PictureCase{"carry_after_mark", "##", 9999.5f, "%10000"},
        // A carry in the exponent form raises the power of ten, not the width.
        PictureCase{"exponent_carry", "##", 9.999999E20f, "%10E+20"},
        PictureCase{"exponent_negative", "#####.##", -7.4E23f, "%-7400.00E+20"},
        PictureCase{"largest", "####.##", FLT_MAX, "%3402.82E+35"},
        // Below 10^-18 the exponent is held at -18: with 20 places the digits of 1E-30 show
        // up at the 19th.
        PictureCase{"below_clamp", "##.####################", 1E-30f, " 0.00000000000000000010"},
        PictureCase{"smallest_subnormal", "##", std::numeric_limits<float>::denorm_min(), " 0"},
        // A picture of the same kind beyond the four of the screens.
        PictureCase{"three_places", "###.#", 12.25f, " 12.3"},
        PictureCase{"only_fraction_places", "##.#########", 0.000012345f, " 0.000012345"}),
    [](const auto& test) { return std::string(test.param.name); });

// Written with write_text, a marked number takes one more column than its picture.
TEST(PictureOnScreen, TenThousandAtColumn68EndsAtColumn76) {
  HeadlessDevice device;
  Session session{device};
  TextScreen& screen = session.screen();
  session.set_cursor(12, 68);
  session.write_text(format_picture("####.##", 10000.0f));
  EXPECT_EQ(row_bytes(screen, 12, 68, 76), "%10000.00");
  EXPECT_EQ(screen.cursor_position(), (CursorPosition{12, 77, false}));
}

using WriteNumberTest = ConsoleTest;

TEST_F(WriteNumberTest, WritesTheFreeFormatAtTheCursor) {
  session.set_cursor(5, 10);
  // The last argument appears only in a failure report. Nothing fails here, so the 7 is seen
  // nowhere.
  write_number(session, 0.94f, 7);
  EXPECT_EQ(row_bytes(screen, 5, 10, 14), " .94 ");
  // The trailing blank is written like any other character: five cells from column 10 leave the
  // cursor in column 15.
  EXPECT_EQ(screen.cursor_position(), (CursorPosition{5, 15, false}));
}

// The line-fit rule counts the leading and the trailing blank: five bytes fit from column 76,
// not from column 77.
struct FitCase {
  const char* name;
  int column;
  const char* row_end;     // row 5, columns 76 to 80
  const char* next_start;  // row 6, columns 1 to 5
  CursorPosition after;
};

std::ostream& operator<<(std::ostream& out, const FitCase& c) {
  return out << c.name;
}

// ConsoleTest is already a test fixture, so only the parameter interface is added. TestWithParam
// would bring in a second Test base.
class WriteNumberFit : public ConsoleTest, public ::testing::WithParamInterface<FitCase> {};

// From column 76 the five characters end exactly in column 80 and the cursor wraps to row 6. From
// column 77 only four columns are left, so the whole text moves to row 6 and the rest of row 5
// stays blank instead of taking a part of it.
TEST_P(WriteNumberFit, PlacesTheWholeText) {
  const FitCase& c = GetParam();
  session.set_cursor(5, c.column);
  write_number(session, 144.0f, 7);
  EXPECT_EQ(row_bytes(screen, 5, 76, 80), c.row_end);
  EXPECT_EQ(row_bytes(screen, 6, 1, 5), c.next_start);
  EXPECT_EQ(screen.cursor_position(), c.after);
}

INSTANTIATE_TEST_SUITE_P(
    Columns, WriteNumberFit,
    ::testing::Values(FitCase{"fits_at_76", 76, " 144 ", "     ", {6, 1, false}},
                      FitCase{"next_row_at_77", 77, "     ", " 144 ", {6, 6, false}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(WriteNumberTest, APendingFailureIsReportedBeforeTheNumber) {
  session.set_cursor(5, 30);
  // Stands for a calculation that failed before the number was written. The write ends the run
  // with the report, which names the program counter passed in, 42.
  session.failures().record(failure_division_by_zero);
  EXPECT_EQ(run_until_end([&] { write_number(session, 144.0f, 42); }), EndReason::failure_report);
  EXPECT_EQ(row_trimmed(screen, 5), "");
  EXPECT_EQ(row_trimmed(screen, 6), "Error 11 at pgm-ctr: 42");
  // The report uses up the failure, so it cannot be reported a second time.
  EXPECT_EQ(session.failures().code(), 0);
}

class WriteNumberNotFinite : public ConsoleTest, public ::testing::WithParamInterface<float> {};

// No failure is pending here; the value itself is the cause. Infinity of either sign and NaN all
// give error 6, and no part of a number reaches row 5.
TEST_P(WriteNumberNotFinite, IsReportedAsOverflow) {
  session.set_cursor(5, 30);
  EXPECT_EQ(run_until_end([&] { write_number(session, GetParam(), 43); }),
            EndReason::failure_report);
  EXPECT_EQ(row_trimmed(screen, 5), "");
  EXPECT_EQ(row_trimmed(screen, 6), "Error 6 at pgm-ctr: 43");
}

INSTANTIATE_TEST_SUITE_P(Values, WriteNumberNotFinite,
                         ::testing::Values(std::numeric_limits<float>::infinity(),
                                           -std::numeric_limits<float>::infinity(),
                                           std::numeric_limits<float>::quiet_NaN()));

// With both a break and a failure waiting, the break decides: the run ends with break_key and row
// 6 stays free of a report. In the other order the run would end with failure_report.
TEST_F(WriteNumberTest, TheBreakIsPolledBeforeThePendingFailure) {
  session.set_cursor(5, 30);
  session.failures().record(failure_overflow);
  session.keyboard().request_break();
  EXPECT_EQ(run_until_end([&] { write_number(session, 144.0f, 44); }), EndReason::break_key);
  EXPECT_EQ(row_trimmed(screen, 5), "");
  EXPECT_EQ(row_trimmed(screen, 6), "");
}

}  // namespace
}  // namespace tavo::testing
