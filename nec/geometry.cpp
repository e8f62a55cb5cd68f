/*
 * Turns the four design values and the builder's choices into a Geometry in metres, or into a
 * Refusal with one German line. build_geometry works in one pass: lengths and table value, then
 * the series row by row, then the tests that may refuse it, and last the conversion, the feeder
 * impedance and the termination. The impedance formulas stand apart as plain functions, and
 * build_geometry feeds them. Arithmetic failures are gathered in one PendingFailure that the
 * lengths and the series share.
 */
#include "nec/geometry.hpp"

#include <algorithm>
#include <cmath>

#include "console/cp437.hpp"
#include "design/element_series.hpp"
#include "design/optimum_table.hpp"
#include "screens/results_screen_texts.hpp"

namespace tavo::nec {
namespace {

// Used by boom_feeder_ohms and by the gap limit in build_geometry, which have to agree. The
// refusal there spells out 0,18 as text, so a new value here needs new words there.
constexpr double equivalent_round_diameter = 1.18;  // of a square tube, times its side

Refusal refuse(std::string_view why) {
  std::string line = "tavo-nec: ";
  line += why;
  return {line};
}

// The results screen's own line for a series that does not end within 21 elements.
Refusal not_computable() {
  std::string text = cp437_to_utf8(results_texts::not_computable);
  // The text starts after its leading blanks, so that it follows the program name directly; a text
  // of blanks alone would become empty.
  text.erase(0, text.find_first_not_of(' '));
  return refuse(text);
}

}  // namespace

double mean_spacing_factor(const DesignParameters& parameters) {
  // Needs a shortening factor above 0, else the root gives a zero divisor or NaN. Sigma 0.1 and
  // tau 0.94 give 0.1 / 0.9695 = 0.103.
  return static_cast<double>(parameters.spacing_factor) /
         std::sqrt(static_cast<double>(parameters.shortening_factor));
}

Refusal refusal_for_failure(int code) {
  // Any other code gets the overflow line, 0 included, so callers test for 0 first.
  if (code == failure_division_by_zero) {
    return refuse(
        "eine Frequenz von 0 l\u00e4sst sich nicht rechnen (Fehler 11, Division durch Null).");
  }
  return refuse("ein Wert liegt au\u00dferhalb des Zahlenbereichs (Fehler 6, \u00dcberlauf).");
}

double boom_feeder_ohms(double side, double gap) {
  // The units cancel, so side and gap need only share one. Side 15 and gap 7.5 give 22.5 / 17.7 =
  // 1.271 and about 86.5 ohms. Below a ratio of 1 acosh yields NaN.
  const double ratio = (side + gap) / (equivalent_round_diameter * side);
  return 120.0 * std::acosh(ratio);
}

double element_ohms(double length, double diameter) {
  // A rod 1 m long and 6 mm thick gives 120 · (5.116 − 2.25), about 344 ohms.
  return 120.0 * (std::log(length / diameter) - 2.25);
}

double input_resistance(double feeder_ohms, double mean_element_ohms, double mean_spacing_factor) {
  return feeder_ohms /
         std::sqrt(1.0 + feeder_ohms / (4.0 * mean_spacing_factor * mean_element_ohms));
}

double feeder_for_input(double input_ohms, double mean_element_ohms, double mean_spacing_factor) {
  // With 50 ohms wanted, mean element impedance 344 and factor 0.103, k is 0.176 and the feeder
  // comes to about 59.6 ohms; input_resistance leads from there back to 50.
  const double k = input_ohms / (8.0 * mean_spacing_factor * mean_element_ohms);
  return input_ohms * k + input_ohms * std::sqrt(k * k + 1.0);
}

std::variant<Geometry, Refusal> build_geometry(const DesignParameters& parameters,
                                               const BuildChoices& choices) {
  Geometry geometry;
  geometry.parameters = parameters;
  PendingFailure failures;
  derive_lengths(parameters, geometry.result, failures);
  look_up_optimum(parameters.shortening_factor, geometry.result);

  // The series row by row, as the results screen draws it: every row up to the terminating one.
  std::vector<ElementRow> rows;
  ElementSeries series;
  series.begin(parameters, geometry.result.longest_half_length_cm, geometry.result.stop_length_cm,
               failures);
  while (series.element_number() <= max_element_rows) {
    // The row is stored before the stop test, so the terminating row becomes the front element. A
    // series that runs into the row limit leaves the loop without being marked computable here.
    rows.push_back(series.current_row());
    if (!series.above_stop()) {
      geometry.result.computable = true;
      break;
    }
    series.advance(failures);
  }
  // Tested after the loop, because begin and advance record failures as well as derive_lengths.
  if (failures.code() != 0) return refusal_for_failure(failures.code());
  if (parameters.lower_frequency_mhz < 0 || parameters.upper_frequency_mhz < 0) {
    return refuse("eine negative Frequenz gibt keine Antenne.");
  }
  if (!geometry.result.computable) return not_computable();
  for (const ElementRow& row : rows) {
    // Written as a negation so that NaN is refused too.
    if (!(row.half_length_cm > 0)) {
      return refuse(
          "ein Verk\u00fcrzungsfaktor von 0 oder darunter gibt Elemente ohne L\u00e4nge.");
    }
  }
  const double diameter_m = choices.element_diameter_mm / 1000.0;
  // The last row is left out, as no element follows its spacing.
  for (std::size_t i = 0; i + 1 < rows.size(); ++i) {
    // Comes before the diameter test, which a negative spacing would also meet, giving the user
    // the wrong reason.
    if (rows[i].spacing_cm < 0) {
      return refuse(
          "ein negativer Spacefaktor gibt negative Abst\u00e4nde; so l\u00e4sst sich keine "
          "Antenne bauen.");
    }
    if (static_cast<double>(rows[i].spacing_cm) / 100.0 <= diameter_m) {
      return refuse("die Elemente st\u00fcnden enger beieinander als ihr Durchmesser.");
    }
  }
  // Twice the half-length is the tip-to-tip length; with 6 mm rods the front element must reach 48
  // mm.
  if (2.0 * static_cast<double>(rows.back().half_length_cm) / 100.0 < 8.0 * diameter_m) {
    return refuse(
        "die Elemente sind f\u00fcr ihren Durchmesser zu kurz (k\u00fcrzer als 8 "
        "Durchmesser).");
  }
  // At this gap the acosh argument is exactly 1 and the impedance 0. A side of 15 mm gives 2.7 mm.
  // The limit matters only when the booms set the feeder, hence the two conditions on the ohm
  // values.
  const double gap_limit = (equivalent_round_diameter - 1.0) * choices.boom_side_mm;
  if (choices.feeder_ohms <= 0 && choices.wanted_input_ohms <= 0 &&
      choices.boom_gap_mm <= gap_limit) {
    return refuse(
        "bei diesem Spalt gilt die N\u00e4herung f\u00fcr Vierkantbooms nicht "
        "(der Spalt muss gr\u00f6\u00dfer als 0,18 mal die Seite sein).");
  }

  for (std::size_t i = 0; i < rows.size(); ++i) {
    Element element;
    element.row = rows[i];
    element.half_length_m = static_cast<double>(rows[i].half_length_cm) / 100.0;
    // A row's boom length reaches to the element after it, so an element's place comes from the
    // row before.
    element.position_m = i == 0 ? 0.0 : static_cast<double>(rows[i - 1].boom_length_cm) / 100.0;
    element.spacing_to_next_m =
        i + 1 < rows.size() ? static_cast<double>(rows[i].spacing_cm) / 100.0 : 0.0;
    geometry.elements.push_back(element);
  }
  geometry.element_diameter_m = diameter_m;
  geometry.boom_side_m = choices.boom_side_mm / 1000.0;
  geometry.boom_gap_m = choices.boom_gap_mm / 1000.0;
  geometry.boom_length_m = geometry.elements.back().position_m;
  geometry.lowest_mhz =
      static_cast<double>(std::min(parameters.lower_frequency_mhz, parameters.upper_frequency_mhz));
  geometry.highest_mhz =
      static_cast<double>(std::max(parameters.lower_frequency_mhz, parameters.upper_frequency_mhz));

  double sum = 0;
  for (const Element& element : geometry.elements) {
    sum += element_ohms(2.0 * element.half_length_m, diameter_m);
  }
  geometry.mean_element_ohms = sum / static_cast<double>(geometry.elements.size());
  // A wanted input resistance takes precedence over a given feeder impedance if both are set.
  if (choices.wanted_input_ohms > 0) {
    geometry.feeder_source = FeederSource::input_resistance;
    // A single element has no feeder to speak of: the line is made of the wanted resistance.
    geometry.feeder_ohms =
        geometry.elements.size() == 1
            ? choices.wanted_input_ohms
            : feeder_for_input(choices.wanted_input_ohms, geometry.mean_element_ohms,
                               mean_spacing_factor(parameters));
  } else if (choices.feeder_ohms > 0) {
    geometry.feeder_source = FeederSource::given;
    geometry.feeder_ohms = choices.feeder_ohms;
  } else {
    geometry.feeder_source = FeederSource::booms;
    geometry.feeder_ohms = boom_feeder_ohms(choices.boom_side_mm, choices.boom_gap_mm);
  }
  // A single element has no feeder behind it to terminate.
  geometry.termination = geometry.elements.size() == 1 ? Termination::open : choices.termination;
  // The usual rule for the shorted stub: an eighth of the longest wavelength.
  if (geometry.termination == Termination::short_stub) {
    // Reads geometry.termination, not the choice, so a single element gets no stub. At 144 MHz:
    // 299.792458 / 144 / 8, about 0.26 m.
    geometry.stub_length_m = light_speed_m_mhz / geometry.lowest_mhz / 8.0;
  }
  return geometry;
}

}  // namespace tavo::nec
