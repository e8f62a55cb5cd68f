/*
 * Pins down the optimum table by the order of its thresholds, by sample rows and by the row a
 * lookup picks for a shortening factor. The first two tests read the table directly, the third
 * goes through look_up_optimum. The rising order carries the lookup: from 0.775 up, the last row
 * that applies is the one with the highest threshold not above the factor.
 */
#include "design/optimum_table.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>

namespace tavo {
namespace {

// Gives the next float towards zero, so it lies below its argument only for positive values.
float below(float value) {
  return std::nextafter(value, 0.0f);
}

TEST(OptimumTable, HasEightySixRowsWithRisingThresholds) {
  const auto table = optimum_table();
  // Stops the test on a wrong size, since the lines after it index the rows.
  ASSERT_EQ(table.size(), 86u);
  EXPECT_EQ(table[0].condition, ThresholdCondition::at_most);
  // Rows 1 and 2 share their threshold; from row 2 on every threshold is above the one before.
  EXPECT_EQ(table[0].shortening_threshold, table[1].shortening_threshold);
  for (std::size_t i = 1; i < table.size(); ++i) {
    EXPECT_EQ(table[i].condition, ThresholdCondition::at_least) << "row " << i + 1;
    if (i > 1) {
      EXPECT_LT(table[i - 1].shortening_threshold, table[i].shortening_threshold)
          << "row " << i + 1;
    }
  }
}

TEST(OptimumTable, RowsHoldTheListedValues) {
  struct Expected {
    std::size_t row;  // counted from 1, the extra row included
    float threshold;
    float spacing_factor;
    float gain;
  };
  const Expected cases[] = {
      {1, 0.775f, 0.136f, 5.2f},    {2, 0.775f, 0.137f, 5.4f},    {3, 0.78f, 0.138f, 6.0f},
      {21, 0.867f, 0.157f, 7.07f},  {31, 0.895f, 0.163f, 7.55f},  {32, 0.8975f, 0.163f, 7.6f},
      {33, 0.9f, 0.164f, 7.65f},    {52, 0.94f, 0.173f, 8.9f},    {65, 0.964f, 0.179f, 10.0f},
      {81, 0.986f, 0.184f, 11.94f}, {85, 0.991f, 0.185f, 12.31f}, {86, 0.992f, 0.186f, 12.43f},
  };
  const auto table = optimum_table();
  for (const Expected& expected : cases) {
    const OptimumRow& row = table[expected.row - 1];
    // Compared without tolerance: the table must hold exactly the float that the literal gives.
    EXPECT_EQ(row.shortening_threshold, expected.threshold) << "row " << expected.row;
    EXPECT_EQ(row.optimum_spacing_factor, expected.spacing_factor) << "row " << expected.row;
    EXPECT_EQ(row.gain_dbd, expected.gain) << "row " << expected.row;
  }
}

TEST(OptimumTable, LookUpTakesTheLastRowThatApplies) {
  struct Case {
    float shortening_factor;
    float spacing_factor;
    float gain;
  };
  // Factors between thresholds take the lower row: 0.9875 gets row 81 (0.986, 11.94 dBd). Negative
  // factors end at row 1, and 100 at row 86.
  const Case cases[] = {
      {-0.5f, 0.136f, 5.2f},
      {0.0f, 0.136f, 5.2f},
      {0.5f, 0.136f, 5.2f},
      {0.7f, 0.136f, 5.2f},
      {below(0.775f), 0.136f, 5.2f},
      // At exactly 0.775 rows 1 and 2 both apply, and row 2 comes later.
      {0.775f, 0.137f, 5.4f},
      {0.7775f, 0.137f, 5.4f},
      {below(0.78f), 0.137f, 5.4f},
      {0.78f, 0.138f, 6.0f},
      {0.88f, 0.16f, 7.27f},
      {0.895f, 0.163f, 7.55f},
      // Both sides of the threshold of the row between 0.895 and 0.9.
      {below(0.8975f), 0.163f, 7.55f},
      {0.8975f, 0.163f, 7.6f},
      {below(0.9f), 0.163f, 7.6f},
      {0.9f, 0.164f, 7.65f},
      {0.94f, 0.173f, 8.9f},
      {0.9875f, 0.184f, 11.94f},
      {0.992f, 0.186f, 12.43f},
      {1.5f, 0.186f, 12.43f},
      {100.0f, 0.186f, 12.43f},
  };
  for (const Case& c : cases) {
    DesignResult result;
    // No case expects -1, so a field the lookup leaves unwritten fails the comparison.
    result.optimum_spacing_factor = -1;
    result.gain_dbd = -1;
    look_up_optimum(c.shortening_factor, result);
    EXPECT_EQ(result.optimum_spacing_factor, c.spacing_factor) << "tau " << c.shortening_factor;
    EXPECT_EQ(result.gain_dbd, c.gain) << "tau " << c.shortening_factor;
  }
}

}  // namespace
}  // namespace tavo
