/*
 * Checks the lengths derived from a pair of frequencies and the series of element rows computed
 * from them, down to the rounding of single float operations. derive_lengths fills a DesignResult,
 * whose longest half-length and stop length start an ElementSeries; the series is then read and
 * advanced row by row until it falls below the stop length or the row limit is passed. One
 * PendingFailure is handed through all these steps and keeps the first failure recorded. A value
 * that cannot be computed leaves its field as it was, and several tests rely on what was held
 * before.
 */
#include "design/element_series.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "console/failure.hpp"

namespace tavo {
namespace {

// A value as the results table shows it, rounded to two decimals.
std::string two_decimals(float value) {
  // The largest float has 39 digits before the point, so even with a sign, five decimals and the
  // terminator the text fits.
  char text[64];
  std::snprintf(text, sizeof text, "%.2f", static_cast<double>(value));
  return text;
}

std::string five_decimals(float value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.5f", static_cast<double>(value));
  return text;
}

// What the results screen gets to draw: the full rows, the terminating row if there is one, and
// the element number the series stops at.
struct SeriesRun {
  std::vector<ElementRow> full_rows;
  std::optional<ElementRow> terminating_row;
  // The number of the terminating row, or one more than max_element_rows when the rows run out
  // first.
  int final_element_number = 0;
};

// Drives the series the way the results screen does: the element line of each row is taken
// before the stop test, the spacing line only when the series goes on.
SeriesRun run_as_results_screen(const DesignParameters& parameters, const DesignResult& result,
                                PendingFailure& failures) {
  SeriesRun run;
  ElementSeries series;
  series.begin(parameters, result.longest_half_length_cm, result.stop_length_cm, failures);
  // The limit is inclusive. After the last permitted row the series is advanced once more, which
  // ends the loop with the element number one past the limit.
  while (series.element_number() <= max_element_rows) {
    const ElementRow row = series.current_row();
    if (!series.above_stop()) {
      // Leaving before advance() keeps the series on this element, so the final element number
      // equals the number of the terminating row.
      run.terminating_row = row;
      break;
    }
    run.full_rows.push_back(row);
    series.advance(failures);
  }
  run.final_element_number = series.element_number();
  return run;
}

// The same failures object goes through both steps, so a test sees the first failure of the whole
// design, whether it came from the lengths or from the series.
SeriesRun run_design(const DesignParameters& parameters, PendingFailure& failures) {
  DesignResult result;
  derive_lengths(parameters, result, failures);
  return run_as_results_screen(parameters, result, failures);
}

// Each test gets a fresh failures object. Tests that loop over cases have to reset it themselves,
// because a recorded failure would hide the next one.
class DesignTest : public ::testing::Test {
 protected:
  PendingFailure failures;
};

using DeriveLengthsTest = DesignTest;
using ElementSeriesTest = DesignTest;

TEST_F(DeriveLengthsTest, EachLengthIsOneQuotientRoundedOnce) {
  DesignResult result;
  // The four values are the lower frequency, the upper frequency, the shortening factor and the
  // spacing factor.
  derive_lengths({144, 146, 0.94f, 0.1f}, result, failures);
  // Exact equality is intended: the expected value is the same single float division, so one
  // additional rounding in the code under test would show.
  EXPECT_EQ(result.longest_half_length_cm, 7400.0f / 144.0f);
  EXPECT_EQ(result.shortest_element_cm, 5900.0f / 146.0f);
  EXPECT_EQ(result.stop_length_cm, 5940.0f / 146.0f);
  EXPECT_EQ(five_decimals(result.longest_half_length_cm), "51.38889");
  EXPECT_EQ(five_decimals(result.shortest_element_cm), "40.41096");
  EXPECT_EQ(five_decimals(result.stop_length_cm), "40.68493");
  EXPECT_EQ(failures.code(), 0);
}

TEST_F(DeriveLengthsTest, AFailedQuotientKeepsItsFieldAndIsRecorded) {
  // The smallest positive float, about 1.4e-45. Dividing 7400 or 5900 by it goes far beyond the
  // float range, which gives an overflow without a zero divisor.
  const float tiny = std::numeric_limits<float>::denorm_min();
  struct Case {
    float lower;
    float upper;
    // True when the quotient fails and the value stored beforehand must survive. The other flag
    // does the same for the two lengths that depend on the upper frequency.
    bool longest_kept;
    bool upper_lengths_kept;
    int failure;
  };
  const Case cases[] = {
      {0, 146, true, false, failure_division_by_zero},
      {144, 0, false, true, failure_division_by_zero},
      {tiny, 146, true, false, failure_overflow},
      {144, tiny, false, true, failure_overflow},
      // The lower frequency is divided first, so its failure is the one that stays.
      {0, tiny, true, true, failure_division_by_zero},
      {tiny, 0, true, true, failure_overflow},
  };
  for (const Case& c : cases) {
    failures = PendingFailure{};
    DesignResult result;
    // None of the quotients in the cases gives these values, so finding one afterwards proves that
    // the field was left alone.
    result.longest_half_length_cm = 12.5f;
    result.shortest_element_cm = 2.5f;
    result.stop_length_cm = 3.5f;
    derive_lengths({c.lower, c.upper, 0.94f, 0.1f}, result, failures);
    const std::string where =
        "lower " + std::to_string(c.lower) + ", upper " + std::to_string(c.upper);
    EXPECT_EQ(result.longest_half_length_cm, c.longest_kept ? 12.5f : 7400.0f / c.lower) << where;
    EXPECT_EQ(result.shortest_element_cm, c.upper_lengths_kept ? 2.5f : 5900.0f / c.upper) << where;
    EXPECT_EQ(result.stop_length_cm, c.upper_lengths_kept ? 3.5f : 5940.0f / c.upper) << where;
    EXPECT_EQ(failures.code(), c.failure) << where;
  }
}

TEST_F(ElementSeriesTest, ALowerFrequencyOfZeroDrawsTheSeriesFromTheKeptLength) {
  const DesignParameters parameters{0, 146, 0.94f, 0.1f};
  DesignResult result;
  derive_lengths(parameters, result, failures);
  EXPECT_EQ(result.longest_half_length_cm, 0.0f);  // the value it held before
  const SeriesRun run = run_as_results_screen(parameters, result, failures);
  // The kept half-length 0 is below the stop length of about 40.68, so element 1 is already the
  // terminating row. The division failure is still recorded at the end.
  EXPECT_TRUE(run.full_rows.empty());
  ASSERT_TRUE(run.terminating_row);
  EXPECT_EQ(run.terminating_row->half_length_cm, 0.0f);
  EXPECT_EQ(failures.code(), failure_division_by_zero);
}

TEST_F(ElementSeriesTest, BeginSetsUpElementOneWithTheFirstSpacingRoundedOnce) {
  // With these values a product rounded to single precision after every step ends one unit in
  // the last place higher than the product rounded once.
  const DesignParameters parameters{3.5f, 3.8f, 0.95f, 0.16f};
  const float longest = 7400.0f / 3.5f;
  const float rounded_once = static_cast<float>(
      static_cast<double>(parameters.spacing_factor) * static_cast<double>(longest) *
      static_cast<double>(parameters.shortening_factor) * 4);
  const float rounded_each_step =
      parameters.spacing_factor * longest * parameters.shortening_factor * 4.0f;
  // Makes sure the chosen numbers still tell the two ways of rounding apart. If both gave the same
  // float, the checks below would pass for either.
  ASSERT_NE(rounded_once, rounded_each_step);

  ElementSeries series;
  series.begin(parameters, longest, 5940.0f / 3.8f, failures);
  const ElementRow row = series.current_row();
  EXPECT_EQ(series.element_number(), 1);
  EXPECT_EQ(row.element_number, 1);
  EXPECT_EQ(row.half_length_cm, longest);
  EXPECT_EQ(row.spacing_cm, rounded_once);
  EXPECT_EQ(row.boom_length_cm, rounded_once);
}

// begin writes the series' fields anew, but a first spacing that cannot be stored keeps the
// spacing the series last held, and the boom starts from it; before any series it is 0.
TEST_F(ElementSeriesTest, BeginKeepsTheSpacingHeldWhenTheFirstSpacingOverflows) {
  ElementSeries series;
  // The first spacing would be 4 * 1e37 * 51.39 * 0.94, about 1.9e39, while a float ends near
  // 3.4e38.
  const DesignParameters overflowing{144, 146, 0.94f, 1e37f};
  series.begin(overflowing, 7400.0f / 144, 5940.0f / 146, failures);
  EXPECT_EQ(failures.code(), failure_overflow);
  EXPECT_EQ(series.current_row().spacing_cm, 0.0f);
  EXPECT_EQ(series.current_row().boom_length_cm, 0.0f);

  const DesignParameters typical{144, 146, 0.94f, 0.1f};
  series.begin(typical, 7400.0f / 144, 5940.0f / 146, failures);
  // Four steps lead to element 5, whose spacing is 19.32 * 0.94^4, about 15.09. It differs from
  // both 0 and the first spacing, so the check after the next begin() shows which value was kept.
  // That begin() must be called on this same object.
  for (int row = 1; row < 5; ++row) series.advance(failures);
  const float last_spacing = series.current_row().spacing_cm;
  EXPECT_EQ(two_decimals(last_spacing), "15.09");

  series.begin(overflowing, 7400.0f / 144, 5940.0f / 146, failures);
  const ElementRow first = series.current_row();
  EXPECT_EQ(first.element_number, 1);
  EXPECT_EQ(first.half_length_cm, 7400.0f / 144);
  EXPECT_EQ(first.spacing_cm, last_spacing);
  EXPECT_EQ(first.boom_length_cm, last_spacing);
}

TEST_F(ElementSeriesTest, AdvanceAccumulatesStepByStep) {
  const DesignParameters parameters{3.5f, 3.8f, 0.95f, 0.16f};
  ElementSeries series;
  series.begin(parameters, 7400.0f / 3.5f, 5940.0f / 3.8f, failures);
  const ElementRow first = series.current_row();
  series.advance(failures);
  const ElementRow second = series.current_row();
  const float tau = parameters.shortening_factor;
  EXPECT_EQ(second.element_number, 2);
  EXPECT_EQ(second.half_length_cm, tau * first.half_length_cm);
  EXPECT_EQ(second.spacing_cm, tau * first.spacing_cm);
  // The boom grows by the spacing already shortened for the new element, so advance() has to
  // update the spacing before it adds it.
  EXPECT_EQ(second.boom_length_cm, second.spacing_cm + first.boom_length_cm);
}

TEST_F(ElementSeriesTest, AHalfLengthEqualToTheStopLengthGoesOn) {
  const DesignParameters parameters{144, 146, 0.94f, 0.1f};
  ElementSeries series;
  series.begin(parameters, 40.0f, 40.0f, failures);
  EXPECT_TRUE(series.above_stop());
  // The next float above 40 is the smallest possible stop length that the half-length misses,
  // which pins the comparison to "not below" without any tolerance.
  series.begin(parameters, 40.0f, std::nextafter(40.0f, 41.0f), failures);
  EXPECT_FALSE(series.above_stop());
}

TEST_F(ElementSeriesTest, WorkedTwoMetreDesign) {
  const SeriesRun run = run_design({144, 146, 0.94f, 0.1f}, failures);
  struct Shown {
    const char* half_length;
    const char* spacing;
    const char* boom;
  };
  // Values are rounded for display only. Row 2 shows a boom of 37.49 although 19.32 + 18.16 is
  // 37.48, because the sum is taken from about 19.3222 and 18.1629.
  const Shown expected[] = {
      {"51.39", "19.32", "19.32"},
      {"48.31", "18.16", "37.49"},
      {"45.41", "17.07", "54.56"},
      {"42.68", "16.05", "70.61"},
  };
  ASSERT_EQ(run.full_rows.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const ElementRow& row = run.full_rows[i];
    EXPECT_EQ(row.element_number, static_cast<int>(i + 1));
    EXPECT_EQ(two_decimals(row.half_length_cm), expected[i].half_length) << "row " << i + 1;
    EXPECT_EQ(two_decimals(row.spacing_cm), expected[i].spacing) << "row " << i + 1;
    EXPECT_EQ(two_decimals(row.boom_length_cm), expected[i].boom) << "row " << i + 1;
  }
  ASSERT_TRUE(run.terminating_row);
  EXPECT_EQ(run.terminating_row->element_number, 5);
  // 51.39 * 0.94^4 is about 40.12, the first half-length below the stop length 5940 / 146, about
  // 40.68. Row 4 with 42.68 was still above it.
  EXPECT_EQ(two_decimals(run.terminating_row->half_length_cm), "40.12");
  EXPECT_EQ(run.final_element_number, 5);
  EXPECT_EQ(failures.code(), 0);
}

TEST_F(ElementSeriesTest, WorkedShortWaveDesign) {
  const SeriesRun run = run_design({14, 30, 0.9f, 0.15f}, failures);
  // The stop length is 5940 / 30 = 198. Element 10 has a half-length of about 204.78 and still
  // counts as a full row; element 11 with 184.30 ends the series.
  ASSERT_EQ(run.full_rows.size(), 10u);
  EXPECT_EQ(two_decimals(run.full_rows[0].half_length_cm), "528.57");
  EXPECT_EQ(two_decimals(run.full_rows[0].spacing_cm), "285.43");
  EXPECT_EQ(two_decimals(run.full_rows[0].boom_length_cm), "285.43");
  EXPECT_EQ(two_decimals(run.full_rows[9].boom_length_cm), "1859.06");
  ASSERT_TRUE(run.terminating_row);
  EXPECT_EQ(run.terminating_row->element_number, 11);
  EXPECT_EQ(two_decimals(run.terminating_row->half_length_cm), "184.30");
  EXPECT_EQ(run.final_element_number, 11);
}

TEST_F(ElementSeriesTest, HowTheSeriesEnds) {
  struct Case {
    DesignParameters parameters;
    std::size_t full_rows;
    int final_element_number;  // the terminating row, or 22 when there is none
  };
  // In the first case 7400 / 146 is about 50.68 and the stop length 5940 / 100 is 59.4, so the
  // first element already ends the series. With a factor of 1 the half-length stays at 51.39,
  // above 40.68, until the rows run out.
  const Case cases[] = {
      // The longest element is already below the stop length.
      {{146, 100, 0.94f, 0.1f}, 0, 1},
      // A shortening factor of 1 or more never reaches the stop length.
      {{144, 146, 1.0f, 0.1f}, 21, 22},
      {{144, 146, 1.05f, 0.1f}, 21, 22},
      // A shortening factor of 0 ends the series at element 2, of half-length 0.
      {{144, 146, 0.0f, 0.1f}, 1, 2},
  };
  for (const Case& c : cases) {
    failures = PendingFailure{};
    const SeriesRun run = run_design(c.parameters, failures);
    const std::string where = "tau " + std::to_string(c.parameters.shortening_factor) + ", upper " +
                              std::to_string(c.parameters.upper_frequency_mhz);
    EXPECT_EQ(run.full_rows.size(), c.full_rows) << where;
    EXPECT_EQ(run.final_element_number, c.final_element_number) << where;
    // A terminating row exists exactly when the series stopped within the row limit; a final
    // number of 22 means it did not.
    EXPECT_EQ(run.terminating_row.has_value(), c.final_element_number <= max_element_rows) << where;
    if (run.terminating_row) {
      EXPECT_EQ(run.terminating_row->element_number, c.final_element_number) << where;
    }
    EXPECT_EQ(failures.code(), 0) << where;
  }
}

TEST_F(ElementSeriesTest, AShorteningFactorOfZeroGivesNoSpacing) {
  // The shortening factor is also a factor of the first spacing, so 4 * 0.1 * 51.39 * 0 is 0, and
  // the boom starts at 0 with it.
  const SeriesRun run = run_design({144, 146, 0.0f, 0.1f}, failures);
  ASSERT_EQ(run.full_rows.size(), 1u);
  EXPECT_EQ(run.full_rows[0].spacing_cm, 0.0f);
  EXPECT_EQ(run.full_rows[0].boom_length_cm, 0.0f);
  ASSERT_TRUE(run.terminating_row);
  EXPECT_EQ(run.terminating_row->half_length_cm, 0.0f);
}

TEST_F(ElementSeriesTest, OverflowingValuesKeepTheirLastValueAndTheSeriesGoesOn) {
  // With tau 100 the spacing overflows on the way to row 19 and the half-length on the way to
  // row 20; the boom keeps growing by the kept spacing.
  const SeriesRun run = run_design({144, 146, 100.0f, 0.1f}, failures);
  ASSERT_EQ(run.full_rows.size(), 21u);
  EXPECT_FALSE(run.terminating_row);
  EXPECT_EQ(run.final_element_number, 22);
  EXPECT_EQ(failures.code(), failure_overflow);

  // Takes the element number, which starts at 1, and turns it into the vector index.
  const auto row = [&run](int number) {
    return run.full_rows[static_cast<std::size_t>(number - 1)];
  };
  EXPECT_EQ(row(18).spacing_cm, 100.0f * row(17).spacing_cm);
  EXPECT_EQ(row(19).half_length_cm, 100.0f * row(18).half_length_cm);
  for (int number = 19; number <= 21; ++number) {
    EXPECT_EQ(row(number).spacing_cm, row(18).spacing_cm) << "row " << number;
    // The boom still advances although the spacing no longer changes: each of these rows adds the
    // spacing of row 18 to the boom before it. The sum stays below 1e38, so it does not overflow
    // itself.
    EXPECT_EQ(row(number).boom_length_cm, row(18).spacing_cm + row(number - 1).boom_length_cm)
        << "row " << number;
    EXPECT_TRUE(std::isfinite(row(number).half_length_cm)) << "row " << number;
  }
  // Row 21 is compared with row 19 as well, since a failed product must leave the old value in
  // place at every step and not just the first time.
  EXPECT_EQ(row(20).half_length_cm, row(19).half_length_cm);
  EXPECT_EQ(row(21).half_length_cm, row(19).half_length_cm);
}

}  // namespace
}  // namespace tavo
