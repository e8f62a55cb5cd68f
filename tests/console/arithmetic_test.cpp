#include "console/arithmetic.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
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
  EXPECT_EQ(to_int16(failures, 2.5f), 2);
  EXPECT_EQ(to_int16(failures, 3.5f), 4);
  EXPECT_EQ(to_int16(failures, -2.5f), -2);
  EXPECT_EQ(to_int16(failures, 32767.4f), 32767);
  EXPECT_EQ(failures.code(), 0);
  EXPECT_EQ(to_int16(failures, 32767.5f), std::nullopt);
  EXPECT_EQ(failures.code(), failure_overflow);
  EXPECT_EQ(to_int32(failures, -2147483648.0L), std::numeric_limits<std::int32_t>::min());
  // Ties to even, and the range's ends.
  const struct {
    long double value;
    std::optional<std::int32_t> expected;
  } whole_numbers[] = {{2.5L, 2},
                       {-3.5L, -4},
                       {0.49999999999999999L, 0},
                       {-0.5L, 0},
                       {2147483646.5L, 2147483646},
                       {2147483647.4L, 2147483647},
                       {2147483647.5L, std::nullopt},
                       {-2147483648.5L, -2147483648},
                       {-2147483649.0L, std::nullopt},
                       {1e30L, std::nullopt}};
  for (const auto& c : whole_numbers) {
    PendingFailure own;
    EXPECT_EQ(to_int32(own, c.value), c.expected) << static_cast<double>(c.value);
  }
}

// The 16-bit conversion as nearbyint of the value in long double gives it: the whole number, or
// nothing beyond the range.
std::optional<std::int16_t> int16_by_nearbyintl(float value) {
  const long double rounded = std::nearbyint(static_cast<long double>(value));
  if (!(rounded >= -32768.0L && rounded <= 32767.0L)) return std::nullopt;
  return static_cast<std::int16_t>(rounded);
}

// The conversion of every float that could round otherwise: those next to each whole and each
// half number of the range and beyond its ends, the special values, the smallest ones and a
// spread of bit patterns over all 2^32 (bench/exhaustive_numbers checks every one of them).
TEST_F(ArithmeticTest, Int16ConversionGivesWhatNearbyintGivesForEveryFloat) {
  std::uint64_t checked = 0;
  std::uint64_t mismatches = 0;
  auto check = [&](float value) {
    PendingFailure own;
    const std::optional<std::int16_t> result = to_int16(own, value);
    const std::optional<std::int16_t> expected = int16_by_nearbyintl(value);
    ++checked;
    if (result != expected || (own.code() == failure_overflow) != !expected.has_value()) {
      if (++mismatches <= 10)
        ADD_FAILURE() << "value " << value << " (bits 0x" << std::hex
                      << std::bit_cast<std::uint32_t>(value) << ")";
    }
  };
  for (int half = -2 * 32770; half <= 2 * 32770; ++half) {
    float value = static_cast<float>(half) / 2;
    for (int step = 0; step < 8; ++step) value = std::nextafter(value, -1e9f);
    for (int step = 0; step <= 16; ++step, value = std::nextafter(value, 1e9f)) check(value);
  }
  for (float special : {0.0f, -0.0f, std::numeric_limits<float>::infinity(),
                        -std::numeric_limits<float>::infinity(),
                        std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::max(),
                        std::numeric_limits<float>::lowest(), 0x1p23f, 0x1p23f + 1, -0x1p23f - 1}) {
    check(special);
  }
  for (std::uint32_t bits = 0; bits < 1u << 16; ++bits) {
    check(std::bit_cast<float>(bits));
    check(std::bit_cast<float>(bits | 0x80000000u));
  }
  for (std::uint64_t bits = 0; bits <= 0xffffffffu; bits += 2053) {
    check(std::bit_cast<float>(static_cast<std::uint32_t>(bits)));
  }
  EXPECT_EQ(mismatches, 0u) << "of " << checked;
  EXPECT_GT(checked, 4'000'000u);
}

}  // namespace
}  // namespace tavo::testing
