// What nec2c prints, read back, and the builder's check made from it. Pure.
#pragma once

#include <complex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "nec/geometry.hpp"

namespace tavo::nec {

// One frequency of a nec2c run: the input impedance at the source and the total power gain in
// the plane of the elements, by azimuth.
struct FrequencyResult {
  double mhz = 0;
  std::complex<double> impedance;
  std::vector<double> azimuth_degrees;
  std::vector<double> gain_dbi;
  // The total gain towards this azimuth (the nearest one computed).
  double gain_towards(double azimuth) const;
};

// Reads the frequencies of nec2c's output in their order; nothing when it holds none.
std::vector<FrequencyResult> read_nec_output(std::string_view output);

// The gain of the half-wave dipole, for dBd.
inline constexpr double dipole_dbi = 2.15;

struct CheckRow {
  double mhz = 0;
  double forward_dbi = 0;
  double front_to_back_db = 0;
  std::complex<double> impedance;
  double swr_feeder = 0;
  double swr_50 = 0;
};

struct Worst {
  double value = 0;
  double mhz = 0;
};

struct CheckSummary {
  Worst swr_feeder;     // the highest
  Worst swr_50;         // the highest
  Worst front_to_back;  // the lowest
  double mean_forward_dbd = 0;
  double table_dbd = 0;  // the results screen's gain
};

double standing_wave_ratio(std::complex<double> impedance, double reference_ohms);

// The rows of the band sweep: the results of the first `count` frequencies.
std::vector<CheckRow> check_rows(const std::vector<FrequencyResult>& results, std::size_t count,
                                 double feeder_ohms);
CheckSummary summarise(const std::vector<CheckRow>& rows, const Geometry& geometry);

// The check as the builder reads it: the antenna, a row per frequency (band edges and middle
// marked), then the worst SWR, the lowest front-to-back ratio and the mean gain beside the
// table's.
std::string format_check(const Geometry& geometry, const std::vector<CheckRow>& rows);

}  // namespace tavo::nec
