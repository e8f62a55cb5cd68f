/*
 * Turns the text nec2c prints into the check the builder reads. The output is parsed line by line
 * into one FrequencyResult per frequency, check_rows reduces these to gain, front-to-back ratio
 * and SWR, and summarise picks the worst values and the mean. format_check calls summarise itself,
 * so its caller passes the rows alone. Nothing is kept between calls. The band sweep has to come
 * first in the output, because check_rows takes the leading results and ignores those after them.
 */
#include "nec/check.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "nec/report_text.hpp"

namespace tavo::nec {
namespace {

// The blank-separated words of a line.
std::vector<std::string_view> words(std::string_view line) {
  // The words are views into the line, so they stay valid only as long as the caller's output
  // text. Only the blank separates; a tab would stay inside a word.
  std::vector<std::string_view> out;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && line[at] == ' ') ++at;
    const std::size_t start = at;
    while (at < line.size() && line[at] != ' ') ++at;
    // Trailing blanks leave start and at equal at the end of the line, which must not add an empty
    // word.
    if (at > start) out.push_back(line.substr(start, at - start));
  }
  return out;
}

// The whole word has to be a number: "1.4400E+02" gives 144, while "12x", an empty word or a value
// out of range gives nothing. This is how heading lines are told from lines of numbers.
std::optional<double> number(std::string_view word) {
  double value = 0;
  const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  if (error != std::errc() || end != word.data() + word.size()) return std::nullopt;
  return value;
}

}  // namespace

// Scans all azimuths for the smallest angular distance. On a tie the earlier entry stays, so with
// both 0 and 360 in the pattern the gain at 0 is returned. Without a pattern the result is
// -999.99.
double FrequencyResult::gain_towards(double azimuth) const {
  double best = -999.99;
  double nearest = 1e9;
  for (std::size_t i = 0; i < azimuth_degrees.size(); ++i) {
    // The distance is taken the short way round the circle: 350 against 0 leaves 350 after fmod,
    // and the smaller of 350 and 10 is 10.
    double off = std::fmod(std::abs(azimuth_degrees[i] - azimuth), 360.0);
    off = std::min(off, 360.0 - off);
    if (off < nearest) {
      nearest = off;
      best = gain_dbi[i];
    }
  }
  return best;
}

// The parts of the output used: "FREQUENCY : 1.4400E+02 MHz" starts a frequency; below the
// headings of "ANTENNA INPUT PARAMETERS" the first line of numbers holds the impedance in its
// 7th and 8th words; below those of "RADIATION PATTERNS" each line of numbers holds theta, phi
// and the total gain (5th word), up to the first line that holds none.
std::vector<FrequencyResult> read_nec_output(std::string_view output) {
  std::vector<FrequencyResult> results;
  enum class Expect { anything, input_line, pattern_lines };
  Expect expect = Expect::anything;
  int lines_left = 0;     // heading lines that may still come before the numbers
  int pattern_lines = 0;  // lines of the pattern read so far
  std::size_t at = 0;
  while (at < output.size()) {
    std::size_t end = output.find('\n', at);
    if (end == std::string_view::npos) end = output.size();
    const std::string_view line = output.substr(at, end - at);
    // For a last line without a newline this moves past the end of the output, which ends the
    // loop.
    at = end + 1;

    // Tested before the state is looked at, so a new frequency also ends a section that is still
    // open.
    if (line.find("FREQUENCY :") != std::string_view::npos) {
      const std::vector<std::string_view> w = words(line.substr(line.find(':') + 1));
      if (!w.empty()) {
        if (const auto mhz = number(w[0])) {
          results.push_back({});
          results.back().mhz = *mhz;
        }
      }
      expect = Expect::anything;
      continue;
    }
    // Sections need a frequency to belong to; whatever comes before the first one is skipped.
    if (results.empty()) continue;
    FrequencyResult& current = results.back();
    switch (expect) {
      case Expect::anything:
        if (line.find("ANTENNA INPUT PARAMETERS") != std::string_view::npos) {
          expect = Expect::input_line;
          // The numbers may stand on any of the next four lines; the fourth line without them ends
          // the search.
          lines_left = 4;
        } else if (line.find("RADIATION PATTERNS") != std::string_view::npos) {
          expect = Expect::pattern_lines;
          lines_left = 6;
          pattern_lines = 0;
        }
        break;
      case Expect::input_line: {
        // The first line below the headings that holds the numbers.
        const std::vector<std::string_view> w = words(line);
        const auto real = w.size() >= 8 ? number(w[6]) : std::nullopt;
        const auto imaginary = w.size() >= 8 ? number(w[7]) : std::nullopt;
        // Both parts must be readable, otherwise the line counts as a heading and the impedance
        // stays untouched.
        if (real && imaginary) {
          current.impedance = {*real, *imaginary};
          expect = Expect::anything;
        } else if (--lines_left == 0) {
          expect = Expect::anything;
        }
        break;
      }
      case Expect::pattern_lines: {
        // Every line of numbers below the headings, until the first that is none.
        const std::vector<std::string_view> w = words(line);
        const auto theta = w.size() >= 5 ? number(w[0]) : std::nullopt;
        const auto phi = w.size() >= 5 ? number(w[1]) : std::nullopt;
        const auto total = w.size() >= 5 ? number(w[4]) : std::nullopt;
        // Azimuth and gain are appended together, so the two vectors keep equal lengths;
        // gain_towards indexes both with one counter.
        if (theta && phi && total) {
          current.azimuth_degrees.push_back(*phi);
          current.gain_dbi.push_back(*total);
          ++pattern_lines;
        } else if (pattern_lines > 0 || --lines_left == 0) {
          expect = Expect::anything;
        }
        break;
      }
    }
  }
  return results;
}

double standing_wave_ratio(std::complex<double> impedance, double reference_ohms) {
  const double reflection = std::abs((impedance - reference_ohms) / (impedance + reference_ohms));
  // Total reflection, as with an impedance of zero, would divide by zero below, and a magnitude
  // above 1 would give a negative ratio.
  if (reflection >= 1) return std::numeric_limits<double>::infinity();
  return (1 + reflection) / (1 - reflection);
}

std::vector<CheckRow> check_rows(const std::vector<FrequencyResult>& results, std::size_t count,
                                 double feeder_ohms) {
  std::vector<CheckRow> rows;
  for (std::size_t i = 0; i < std::min(count, results.size()); ++i) {
    const FrequencyResult& result = results[i];
    CheckRow row;
    row.mhz = result.mhz;
    // Azimuth 0 is the forward direction, towards the short elements, and 180 the backward one.
    row.forward_dbi = result.gain_towards(0);
    row.front_to_back_db = row.forward_dbi - result.gain_towards(180);
    row.impedance = result.impedance;
    row.swr_feeder = standing_wave_ratio(result.impedance, feeder_ohms);
    row.swr_50 = standing_wave_ratio(result.impedance, 50);
    rows.push_back(row);
  }
  return rows;
}

CheckSummary summarise(const std::vector<CheckRow>& rows, const Geometry& geometry) {
  CheckSummary summary;
  summary.table_dbd = static_cast<double>(geometry.result.gain_dbd);
  // Without rows there is no first row to start from and the mean would divide by zero; the
  // table's gain alone is filled in.
  if (rows.empty()) return summary;
  // The first row seeds each extreme. The strict comparisons below keep the lowest-placed row when
  // two are equal.
  summary.swr_feeder = {rows[0].swr_feeder, rows[0].mhz};
  summary.swr_50 = {rows[0].swr_50, rows[0].mhz};
  summary.front_to_back = {rows[0].front_to_back_db, rows[0].mhz};
  double sum = 0;
  for (const CheckRow& row : rows) {
    if (row.swr_feeder > summary.swr_feeder.value) summary.swr_feeder = {row.swr_feeder, row.mhz};
    if (row.swr_50 > summary.swr_50.value) summary.swr_50 = {row.swr_50, row.mhz};
    if (row.front_to_back_db < summary.front_to_back.value) {
      summary.front_to_back = {row.front_to_back_db, row.mhz};
    }
    // The mean is taken over the decibel values, not over powers; 9.15 dBi counts as 7.00 dBd.
    sum += row.forward_dbi - dipole_dbi;
  }
  summary.mean_forward_dbd = sum / static_cast<double>(rows.size());
  return summary;
}

namespace {

// Pads on the left by display width, since an umlaut takes more bytes than columns. Text that is
// already too wide is returned uncut.
std::string padded(const std::string& text, std::size_t width) {
  const std::size_t shown = display_width(text);
  return shown >= width ? text : std::string(width - shown, ' ') + text;
}

// Infinity from standing_wave_ratio and values from 1000 up share one text, which keeps the column
// narrow.
std::string swr_text(double swr) {
  return std::isfinite(swr) && swr < 1000 ? fixed(swr, 2) : std::string(">1000");
}

// The sign goes before the j and the magnitude after it, as in "48.3 - j  12.6"; 7 + 4 + 6 columns
// make the 17 of the table.
std::string impedance_text(std::complex<double> z) {
  return padded(fixed(z.real(), 1), 7) + (z.imag() < 0 ? " - j" : " + j") +
         padded(fixed(std::abs(z.imag()), 1), 6);
}

}  // namespace

std::string format_check(const Geometry& geometry, const std::vector<CheckRow>& rows) {
  const std::string z0 = fixed(geometry.feeder_ohms, 1);
  std::string out;
  out += "LPDA " + design_summary(geometry.parameters) + ": " + element_count(geometry) +
         ", Boom " + fixed(geometry.boom_length_m * 1000, 1) + " mm\n";
  out += wrapped("Elemente " + fixed(geometry.element_diameter_m * 1000, 1) +
                 " mm dick; Speiseleitung " + z0 + " Ohm: " + feeder_origin(geometry, true));
  out += wrapped("Ende hinten: " + termination_text(geometry, true));
  out += wrapped("Gerechnet mit nec2c im freien Raum, " + std::to_string(rows.size()) +
                 " Frequenzen. Gewinn vorw\u00e4rts (zu den kurzen Elementen); V/R: "
                 "vorw\u00e4rts gegen r\u00fcckw\u00e4rts; SWR gegen die Speiseleitung und "
                 "gegen 50 Ohm.");
  out += "\n";
  // Columns: 9 + 8 + 7 + 7, two blanks and 17 for the impedance, 9 + 9 for the SWR, then the
  // mark of the band's edges and middle: 80 at most.
  out += padded("f MHz", 9) + padded("dBi", 8) + padded("dBd", 7) + padded("V/R dB", 7) + "  " +
         "Z Ohm" + std::string(12, ' ') + padded("SWR " + z0, 9) + padded("SWR 50", 9) + "\n";
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const CheckRow& row = rows[i];
    std::string mark;
    // Later marks replace earlier ones. A single row is marked as the start, two rows as start and
    // end, and with 21 rows the index 10 is the middle.
    if (i == 0) mark = "  Bandanfang";
    if (i + 1 == rows.size() && i > 0) mark = "  Bandende";
    if (rows.size() >= 3 && i == rows.size() / 2) mark = "  Bandmitte";
    out += padded(fixed(row.mhz, 3), 9) + padded(fixed(row.forward_dbi, 2), 8) +
           padded(fixed(row.forward_dbi - dipole_dbi, 2), 7) +
           padded(fixed(row.front_to_back_db, 1), 7) + "  " + impedance_text(row.impedance) +
           padded(swr_text(row.swr_feeder), 9) + padded(swr_text(row.swr_50), 9) + mark + "\n";
  }
  const CheckSummary summary = summarise(rows, geometry);
  out += "\n";
  out += "Schlechtestes SWR gegen " + z0 + " Ohm: " + swr_text(summary.swr_feeder.value) + " bei " +
         fixed(summary.swr_feeder.mhz, 3) + " MHz\n";
  out += "Schlechtestes SWR gegen 50 Ohm: " + swr_text(summary.swr_50.value) + " bei " +
         fixed(summary.swr_50.mhz, 3) + " MHz\n";
  out += "Kleinstes V/R im Band: " + fixed(summary.front_to_back.value, 1) + " dB bei " +
         fixed(summary.front_to_back.mhz, 3) + " MHz\n";
  out += "Mittlerer Gewinn im Band: " + fixed(summary.mean_forward_dbd, 2) +
         " dBd; Ergebnisbild: " + trimmed_free(geometry.result.gain_dbd) + " dBd; Unterschied " +
         fixed(summary.mean_forward_dbd - summary.table_dbd, 2) + " dB\n";
  return out;
}

}  // namespace tavo::nec
