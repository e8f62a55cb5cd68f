// Reading nec2c's output back: a small excerpt of a real run, cut to what the reader must find
// and what it must step over.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "nec/check.hpp"

namespace tavo::testing {
namespace {

// Two frequencies as nec2c prints them (shortened): the first with its input parameters and a
// pattern of three directions, the second with a direction of no radiation (-999.99) and a
// data card echo that mentions a frequency field but is none.
constexpr const char* excerpt = R"(
  DATA CARD No:   2 FR   0     2     0     0  1.44000E+02  2.00000E+00
                               --------- FREQUENCY --------
                                FREQUENCY : 1.4400E+02 MHz
                                WAVELENGTH: 2.0819E+00 Mtr

                        --------- ANTENNA INPUT PARAMETERS ---------
  TAG   SEG       VOLTAGE (VOLTS)         CURRENT (AMPS)         IMPEDANCE (OHMS)        ADMITTANCE (MHOS)     POWER
  No:   No:     REAL      IMAGINARY     REAL      IMAGINARY     REAL      IMAGINARY    REAL       IMAGINARY   (WATTS)
    5     5  1.0000E+00  0.0000E+00  1.7380E-02  4.7021E-03  5.4300E+01 -1.4700E+01  1.7380E-02  4.7021E-03  8.6900E-03

                             ---------- RADIATION PATTERNS -----------

 ---- ANGLES -----     ----- POWER GAINS -----       ---- POLARIZATION ----   ---- E(THETA) ----    ----- E(PHI) ------
  THETA      PHI       VERTC    HORIZ    TOTAL       AXIAL      TILT  SENSE   MAGNITUDE    PHASE    MAGNITUDE     PHASE
 DEGREES   DEGREES        DB       DB       DB       RATIO   DEGREES            VOLTS/M   DEGREES     VOLTS/M   DEGREES
   90.00      0.00   -999.99     8.41     8.41      0.0000    -90.00 LINEAR  0.0000E+00      0.00  2.1060E+00   -104.16
   90.00    180.00   -999.99    -5.19    -5.19      0.0000    -90.00 LINEAR  4.1314E-23   -104.16  4.3960E-01     75.84
   90.00    360.00   -999.99     8.41     8.41      0.0000    -90.00 LINEAR  8.2628E-23     75.84  2.1060E+00   -104.16


                               --------- FREQUENCY --------
                                FREQUENCY : 1.4600E+02 MHz

                        --------- ANTENNA INPUT PARAMETERS ---------
  TAG   SEG       VOLTAGE (VOLTS)         CURRENT (AMPS)         IMPEDANCE (OHMS)        ADMITTANCE (MHOS)     POWER
  No:   No:     REAL      IMAGINARY     REAL      IMAGINARY     REAL      IMAGINARY    REAL       IMAGINARY   (WATTS)
    5     5  1.0000E+00  0.0000E+00  1.8100E-02  2.7600E-03  5.2400E+01 -8.0000E+00  1.8100E-02  2.7600E-03  9.0500E-03

                             ---------- RADIATION PATTERNS -----------

 ---- ANGLES -----     ----- POWER GAINS -----       ---- POLARIZATION ----   ---- E(THETA) ----    ----- E(PHI) ------
  THETA      PHI       VERTC    HORIZ    TOTAL       AXIAL      TILT  SENSE   MAGNITUDE    PHASE    MAGNITUDE     PHASE
 DEGREES   DEGREES        DB       DB       DB       RATIO   DEGREES            VOLTS/M   DEGREES     VOLTS/M   DEGREES
   90.00      0.00   -999.99     8.55     8.55      0.0000    -90.00 LINEAR  0.0000E+00      0.00  2.1060E+00   -104.16
   90.00     90.00   -999.99  -999.99  -999.99      0.0000      0.00         3.1833E-12     76.36  3.1833E-12     76.36
   90.00    180.00   -999.99    -8.05    -8.05      0.0000    -90.00 LINEAR  4.1314E-23   -104.16  4.3960E-01     75.84

                               ---------- POWER BUDGET ---------
)";

// The whole excerpt goes through the reader once, and the parsed results then feed check_rows, so
// the second half of the test relies on the first. Expected numbers are the printed ones, which
// lets each be found in the excerpt by eye.
TEST(NecOutput, ReadsEachFrequencyItsImpedanceAndPattern) {
  const std::vector<nec::FrequencyResult> results = nec::read_nec_output(excerpt);
  // Two FREQUENCY headings give two results; the FR card echo ahead of the first one must not open
  // a third. The check is an ASSERT because the lines below index both results.
  ASSERT_EQ(results.size(), 2U);
  EXPECT_DOUBLE_EQ(results[0].mhz, 144);
  // Impedance is the seventh and eighth number of the row, after tag, segment, voltage and
  // current: 5.4300E+01 and -1.4700E+01 become 54.3 - 14.7j.
  EXPECT_DOUBLE_EQ(results[0].impedance.real(), 54.3);
  EXPECT_DOUBLE_EQ(results[0].impedance.imag(), -14.7);
  // Directions keep the printed order, and 0 and 360 both stay although they are the same
  // direction.
  EXPECT_EQ(results[0].azimuth_degrees, (std::vector<double>{0, 180, 360}));
  EXPECT_DOUBLE_EQ(results[0].gain_towards(0), 8.41);
  EXPECT_DOUBLE_EQ(results[0].gain_towards(180), -5.19);
  EXPECT_DOUBLE_EQ(results[1].mhz, 146);
  EXPECT_DOUBLE_EQ(results[1].impedance.real(), 52.4);
  // The row at 90 degrees has a blank SENSE column and so one word fewer than its neighbours. It
  // must still count as a direction, or the gains would no longer line up with azimuths 0, 90 and
  // 180.
  EXPECT_EQ(results[1].gain_dbi, (std::vector<double>{8.55, -999.99, -8.05}));
  // The nearest direction computed, the way round the circle too.
  EXPECT_DOUBLE_EQ(results[1].gain_towards(350), 8.55);
  // 100 is 10 degrees from 90 and 80 from 180, so the row without radiation answers. Its -999.99
  // comes back as it stands, neither skipped nor blended with a neighbour.
  EXPECT_DOUBLE_EQ(results[1].gain_towards(100), -999.99);

  const std::vector<nec::CheckRow> rows = nec::check_rows(results, 2, 86.5);
  ASSERT_EQ(rows.size(), 2U);
  // Front-to-back is the gain at 0 less the gain at 180 degrees: 8.41 - (-5.19) = 13.6 dB, and
  // 16.6 dB for the second frequency.
  EXPECT_DOUBLE_EQ(rows[0].front_to_back_db, 8.41 + 5.19);
  EXPECT_DOUBLE_EQ(rows[1].front_to_back_db, 8.55 + 8.05);
  // Text without a frequency block gives an empty list.
  EXPECT_TRUE(nec::read_nec_output("nec2c: no such file\n").empty());
}

// The expected values follow from |r| = |Z - R| / |Z + R| and (1 + |r|) / (1 - |r|). For 50 + 50j
// at 50 ohms, |r| is 50 / 111.8 = 0.4472, hence 2.618; 100 and 25 ohms both have |r| = 1/3 and
// give 2. A pure reactance reflects everything, |r| = 1, and the ratio has no finite value.
TEST(NecOutput, StandingWaveRatio) {
  const struct {
    double r, x, reference, swr;
  } cases[] = {
      {50, 0, 50, 1},
      {100, 0, 50, 2},
      {25, 0, 50, 2},
      {50, 50, 50, 2.618034},
      {0, 10, 50, std::numeric_limits<double>::infinity()},
  };
  for (const auto& c : cases) {
    const double swr = nec::standing_wave_ratio({c.r, c.x}, c.reference);
    // Infinity less infinity is not a number, so a tolerance cannot judge this case; it asks only
    // that the result is not finite.
    if (std::isinf(c.swr)) {
      EXPECT_FALSE(std::isfinite(swr)) << c.r << " " << c.x;
    } else {
      // The tolerance covers the table's 2.618034, which is rounded to six decimals.
      EXPECT_NEAR(swr, c.swr, 1e-6) << c.r << " " << c.x;
    }
  }
}

}  // namespace
}  // namespace tavo::testing
