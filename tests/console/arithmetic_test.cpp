#include "console/arithmetic.hpp"

#include <cmath>
#include <limits>

#include "tests/support.hpp"

namespace tavo::testing {
namespace {

// The failure record that the stores fill.
class ArithmeticTest : public ::testing::Test {
 protected:
  PendingFailure failures;
};

TEST_F(ArithmeticTest, StoreRoundsOnceToNearest) {
  float target = 0;
  EXPECT_TRUE(store_quotient(failures, target, 7400, 144));
  EXPECT_EQ(target, 7400.0f / 144.0f);
  EXPECT_EQ(failures.code(), 0);
}

TEST_F(ArithmeticTest, ADivisionByZeroKeepsTheTargetAndRecords11) {
  float target = 3.5f;
  EXPECT_FALSE(store_quotient(failures, target, 7400, 0));
  EXPECT_FALSE(store_quotient(failures, target, 0, 0));
  EXPECT_EQ(target, 3.5f);
  EXPECT_EQ(failures.code(), failure_division_by_zero);
}

TEST_F(ArithmeticTest, AnOverflowKeepsTheTargetAndRecords6) {
  float target = 2;
  const float big = std::numeric_limits<float>::max();
  EXPECT_FALSE(store_product(failures, target, big, 2));
  EXPECT_EQ(target, 2);
  EXPECT_EQ(failures.code(), failure_overflow);
  // The first failure stays; the arithmetic goes on normally.
  EXPECT_FALSE(store_quotient(failures, target, 1, 0));
  EXPECT_EQ(failures.code(), failure_overflow);
  EXPECT_TRUE(store_sum(failures, target, 1, 2));
  EXPECT_EQ(target, 3);
}

TEST_F(ArithmeticTest, TheLargestFiniteValueFits) {
  float target = 0;
  const float big = std::numeric_limits<float>::max();
  EXPECT_TRUE(store_sum(failures, target, big, 0));
  EXPECT_EQ(target, big);
  // Just below the rounding boundary to infinity still rounds down to FLT_MAX.
  EXPECT_TRUE(store(failures, target, static_cast<long double>(big) * (1 + 0x1p-25L)));
  EXPECT_EQ(target, big);
  EXPECT_FALSE(store(failures, target, static_cast<long double>(big) * (1 + 0x1p-24L)));
  EXPECT_EQ(failures.code(), failure_overflow);
}

TEST_F(ArithmeticTest, UnderflowIsSilent) {
  float target = 1;
  EXPECT_TRUE(store_product(failures, target, 1e-30f, 1e-30f));
  EXPECT_EQ(target, 0);
  EXPECT_EQ(failures.code(), 0);
}

TEST_F(ArithmeticTest, IntegerConversionRoundsToEvenAndChecksTheRange) {
  EXPECT_EQ(to_int16(failures, 2.5L), 2);
  EXPECT_EQ(to_int16(failures, 3.5L), 4);
  EXPECT_EQ(to_int16(failures, -2.5L), -2);
  EXPECT_EQ(to_int16(failures, 32767.4L), 32767);
  EXPECT_EQ(failures.code(), 0);
  EXPECT_EQ(to_int16(failures, 32767.5L), std::nullopt);
  EXPECT_EQ(failures.code(), failure_overflow);
  EXPECT_EQ(to_int32(failures, -2147483648.0L), std::numeric_limits<std::int32_t>::min());
}

}  // namespace
}  // namespace tavo::testing
