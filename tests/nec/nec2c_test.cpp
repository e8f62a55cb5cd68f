// tavo-nec with the real engine: decks that nec2c runs, and the check's figures read back from
// real runs. These tests need Debian's nec2c (scripts/deps test installs it).
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "nec/check.hpp"
#include "nec/deck.hpp"
#include "nec/geometry.hpp"
#include "nec/run_nec2c.hpp"
#include "tests/nec/nec_test_support.hpp"

namespace tavo::testing {
namespace {

class Nec2cTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(nec2c_installed()) << "nec2c is not installed (scripts/deps test installs it)";
  }
};

nec::Geometry geometry_of(DesignParameters parameters, nec::BuildChoices choices = {}) {
  auto built = nec::build_geometry(parameters, choices);
  EXPECT_TRUE(std::holds_alternative<nec::Geometry>(built));
  return std::get<nec::Geometry>(built);
}

// A lone element is a half-wave dipole: the deck writer's wire, segments and source give the
// textbook figures, 2.1 dBi broadside and about 73 ohms where the dipole is resonant (a little
// below the frequency at which it is exactly half a wavelength long).
TEST_F(Nec2cTest, HalfWaveDipoleHasItsTextbookGainAndResistance) {
  // Upper frequency below 0.8 times the lower one: element 1 is the only element.
  const nec::Geometry dipole = geometry_of({144, 110, 0.94F, 0.1F}, {.element_diameter_mm = 1});
  ASSERT_EQ(dipole.elements.size(), 1U);
  const double half_wave_mhz = nec::light_speed_m_mhz / (4 * dipole.elements[0].half_length_m);
  nec::DeckOptions options;
  options.sweep = {half_wave_mhz - 12, 0.25, 49};  // up to the half-wave frequency
  const nec::NecRun run = nec::run_nec2c(nec::write_deck(dipole, options));
  ASSERT_TRUE(run.ran) << run.why;
  const std::vector<nec::FrequencyResult> results = nec::read_nec_output(run.output);
  ASSERT_EQ(results.size(), 49U);
  const nec::FrequencyResult& half_wave = results.back();
  EXPECT_NEAR(half_wave.mhz, half_wave_mhz, 0.01);  // printed to five digits
  EXPECT_GT(half_wave.impedance.imag(), 0) << "a half wave is longer than resonant";
  // Broadside, across the wire, in the plane of the elements.
  EXPECT_NEAR(half_wave.gain_towards(0), 2.1, 0.1);
  EXPECT_NEAR(half_wave.gain_towards(180), 2.1, 0.1);
  EXPECT_LT(half_wave.gain_towards(90), -30) << "no radiation along the wire";

  // Resonance: where the reactance changes its sign, the resistance interpolated between.
  bool resonant = false;
  for (std::size_t i = 1; i < results.size(); ++i) {
    const std::complex<double> below = results[i - 1].impedance;
    const std::complex<double> above = results[i].impedance;
    if (below.imag() < 0 && above.imag() >= 0) {
      const double share = -below.imag() / (above.imag() - below.imag());
      EXPECT_NEAR(below.real() + share * (above.real() - below.real()), 73, 3);
      EXPECT_NEAR(results[i].gain_towards(0), 2.1, 0.1);
      EXPECT_LT(results[i].mhz, half_wave_mhz * 0.98);
      resonant = true;
    }
  }
  EXPECT_TRUE(resonant) << "no resonance below the half-wave frequency";
}

// The gains of the pattern lines at azimuth 0 (forward), read from nec2c's output by this test
// alone: "FREQUENCY : f MHz" starts a frequency, and a pattern line starts with theta 90.00 and
// phi 0.00, the total gain its fifth word.
std::vector<std::pair<double, double>> forward_gains(const std::string& output) {
  std::vector<std::pair<double, double>> gains;
  double mhz = 0;
  std::istringstream stream(output);
  for (std::string line; std::getline(stream, line);) {
    if (const auto at = line.find("FREQUENCY :"); at != std::string::npos) {
      mhz = std::stod(line.substr(at + 11));
      continue;
    }
    std::istringstream words(line);
    std::string theta, phi, vertical, horizontal, total;
    if (words >> theta >> phi >> vertical >> horizontal >> total && theta == "90.00" &&
        phi == "0.00") {
      gains.emplace_back(mhz, std::stod(total));
    }
  }
  return gains;
}

// What --check says of the example antenna is what nec2c itself prints for the deck --deck
// writes: the mean forward gain over the band, within 0.05 dB.
TEST_F(Nec2cTest, CheckGainIsNec2cOwnForTheDeck) {
  const Finished deck = run_tavo_nec({"144", "146", ".94", ".1", "--deck"});
  ASSERT_EQ(deck.exit_code, 0) << deck.err;
  const nec::NecRun run = nec::run_nec2c(deck.out);
  ASSERT_TRUE(run.ran) << run.why;
  double sum = 0;
  int in_band = 0;
  for (const auto& [mhz, dbi] : forward_gains(run.output)) {
    if (mhz >= 144 - 1e-6 && mhz <= 146 + 1e-6) {
      sum += dbi;
      ++in_band;
    }
  }
  ASSERT_EQ(in_band, 21);
  const double nec2c_mean_dbd = sum / in_band - 2.15;

  const Finished check = run_tavo_nec({"144", "146", ".94", ".1", "--check"});
  ASSERT_EQ(check.exit_code, 0) << check.err;
  const std::string mean = line_starting(check.out, "Mittlerer Gewinn im Band: ");
  ASSERT_FALSE(mean.empty()) << check.out;
  const double check_dbd = std::stod(mean.substr(std::string("Mittlerer Gewinn im Band: ").size()));
  EXPECT_NEAR(check_dbd, nec2c_mean_dbd, 0.05);
  // Beside the table's gain of the results screen, with the difference.
  EXPECT_NE(mean.find("Ergebnisbild: 8.9 dBd"), std::string::npos) << mean;
  // The antenna TAVO designs does not reach the table's figure.
  EXPECT_LT(check_dbd, 8.9 - 1);
}

struct TableRow {
  double mhz, dbi, dbd, front_to_back, swr_feeder, swr_50;
};

// The rows of the check's table: the lines that start with a frequency.
std::vector<TableRow> table_rows(const std::string& out) {
  std::vector<TableRow> rows;
  for (const std::string& line : lines_of(out)) {
    std::istringstream words(line);
    TableRow row{};
    std::string real, sign, j, imaginary;  // "54.3 - j 14.7"
    if (words >> row.mhz >> row.dbi >> row.dbd >> row.front_to_back >> real >> sign >> j >>
        imaginary >> row.swr_feeder >> row.swr_50) {
      rows.push_back(row);
    }
  }
  return rows;
}

// The value after `label` on the line that starts with it, and the frequency after " bei ".
std::pair<double, double> worst(const std::string& out, const std::string& label) {
  const std::string line = line_starting(out, label);
  EXPECT_FALSE(line.empty()) << label;
  if (line.empty()) return {NAN, NAN};
  const double value = std::stod(line.substr(label.size()));
  const double mhz = std::stod(line.substr(line.find(" bei ") + 5));
  return {value, mhz};
}

// The short-wave design of the building notes with its back end open, as TAVO has it, and with
// a resistor across it: the worst lines are those of the real run's rows, and the open end's
// dropout (front-to-back ratio below 5 dB, SWR above 4) is gone with the resistor.
TEST_F(Nec2cTest, WorstLinesComeFromTheRunAndTheTerminationMendsTheDropout) {
  struct Seen {
    std::vector<TableRow> rows;
    std::pair<double, double> swr_feeder, swr_50, front_to_back;
  };
  auto checked = [](const std::string& termination) {
    const Finished check =
        run_tavo_nec({"14", "30", ".9", ".15", "--check", "--termination", termination});
    EXPECT_EQ(check.exit_code, 0) << check.err;
    Seen seen;
    seen.rows = table_rows(check.out);
    seen.swr_feeder = worst(check.out, "Schlechtestes SWR gegen 86.5 Ohm: ");
    seen.swr_50 = worst(check.out, "Schlechtestes SWR gegen 50 Ohm: ");
    seen.front_to_back = worst(check.out, "Kleinstes V/R im Band: ");
    return seen;
  };
  double open_front_to_back = std::numeric_limits<double>::quiet_NaN();
  for (const std::string termination : {"open", "short-stub", "matched"}) {
    SCOPED_TRACE(termination);
    const Seen seen = checked(termination);
    ASSERT_EQ(seen.rows.size(), 21U);
    EXPECT_DOUBLE_EQ(seen.rows.front().mhz, 14);
    EXPECT_DOUBLE_EQ(seen.rows.back().mhz, 30);
    TableRow highest_feeder = seen.rows[0], highest_50 = seen.rows[0], lowest_ratio = seen.rows[0];
    for (const TableRow& row : seen.rows) {
      EXPECT_NEAR(row.dbd, row.dbi - 2.15, 0.006);
      if (row.swr_feeder > highest_feeder.swr_feeder) highest_feeder = row;
      if (row.swr_50 > highest_50.swr_50) highest_50 = row;
      if (row.front_to_back < lowest_ratio.front_to_back) lowest_ratio = row;
    }
    EXPECT_DOUBLE_EQ(seen.swr_feeder.first, highest_feeder.swr_feeder);
    EXPECT_DOUBLE_EQ(seen.swr_feeder.second, highest_feeder.mhz);
    EXPECT_DOUBLE_EQ(seen.swr_50.first, highest_50.swr_50);
    EXPECT_DOUBLE_EQ(seen.swr_50.second, highest_50.mhz);
    EXPECT_DOUBLE_EQ(seen.front_to_back.first, lowest_ratio.front_to_back);
    EXPECT_DOUBLE_EQ(seen.front_to_back.second, lowest_ratio.mhz);
    if (termination == "open") {
      open_front_to_back = seen.front_to_back.first;
      EXPECT_LT(seen.front_to_back.first, 5);
      EXPECT_GT(seen.swr_feeder.first, 4);
    } else if (termination == "short-stub") {
      EXPECT_GT(seen.front_to_back.first, open_front_to_back + 5);
    } else if (termination == "matched") {
      EXPECT_GT(seen.front_to_back.first, 5);
      EXPECT_LT(seen.swr_feeder.first, 2);
    }
  }
}

// Where nec2c is not installed, --check says in one line how to install it.
TEST(NecCheck, WithoutNec2cSaysHowToInstallIt) {
  const Finished check = run_tavo_nec({"144", "146", ".94", ".1", "--check"}, "/nonexistent");
  EXPECT_EQ(check.exit_code, 1);
  EXPECT_EQ(check.out, "");
  EXPECT_EQ(check.err, "tavo-nec: nec2c ist nicht installiert: \"apt-get install nec2c\".\n");
}

// Any design that the series accepts gives a deck that nec2c reads and computes without error:
// designs drawn at random over the short waves to the 70 cm band, with every termination and a
// range of element diameters. Each deck is the builder's deck with its frequencies cut to the
// two ends of its sweep (the highest frequency sets the segments), to keep the run short.
TEST_F(Nec2cTest, EveryAcceptedDesignGivesADeckNec2cRuns) {
  std::mt19937 random(20261224);
  std::uniform_real_distribution<double> unit(0, 1);
  int accepted = 0;
  int tried = 0;
  while (accepted < 60 && tried < 2000) {
    ++tried;
    const double lower = 1.8 * std::pow(440 / 1.8, unit(random));
    const DesignParameters parameters{static_cast<float>(lower),
                                      static_cast<float>(lower * (0.7 + 2.8 * unit(random))),
                                      static_cast<float>(0.78 + 0.2 * unit(random)),
                                      static_cast<float>(0.03 + 0.17 * unit(random))};
    nec::BuildChoices choices;
    choices.element_diameter_mm = 0.5 * std::pow(100.0, unit(random));
    choices.termination = static_cast<nec::Termination>(random() % 3);
    if (random() % 2 == 0) choices.boom_gap_mm = 3 + 10 * unit(random);
    const auto built = nec::build_geometry(parameters, choices);
    if (!std::holds_alternative<nec::Geometry>(built)) continue;
    ++accepted;
    const nec::Geometry& geometry = std::get<nec::Geometry>(built);
    nec::DeckOptions options;
    const nec::Sweep wide = nec::wide_sweep(geometry);
    options.sweep = {wide.start_mhz, wide.last_mhz() - wide.start_mhz, 2};
    options.pattern_step_degrees = 180;
    options.print_currents = false;
    const std::string deck = nec::write_deck(geometry, options);
    const nec::NecRun run = nec::run_nec2c(deck);
    ASSERT_TRUE(run.ran) << run.why << "\n" << deck;
    const std::vector<nec::FrequencyResult> results = nec::read_nec_output(run.output);
    ASSERT_EQ(results.size(), 2U) << deck;
    for (const nec::FrequencyResult& result : results) {
      EXPECT_TRUE(std::isfinite(result.impedance.real()) && result.impedance.real() > 0) << deck;
      EXPECT_EQ(result.gain_dbi.size(), 3U) << deck;
    }
  }
  EXPECT_EQ(accepted, 60) << "of " << tried << " designs drawn";
}

}  // namespace
}  // namespace tavo::testing
