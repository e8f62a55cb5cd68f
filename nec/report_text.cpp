/*
 * Builds the German phrases and number texts that describe a design, such as its four design
 * values, its element count and the origin of its feeder impedance. Numbers go through fixed, for
 * a set count of decimals, or through trimmed_free, which keeps the free format, and the phrases
 * are put together from those. A utf8 flag chooses between special characters and ASCII spellings.
 * Further helpers measure and wrap UTF-8 text and turn a rounded length into a whole number.
 * Nothing here keeps state between calls.
 */
#include "nec/report_text.hpp"

#include <cstdio>

#include "console/number_format.hpp"

namespace tavo::nec {
namespace {

std::string_view pick(bool utf8, std::string_view with_umlauts, std::string_view plain) {
  return utf8 ? with_umlauts : plain;
}

}  // namespace

const std::string_view project_version = TAVO_NEC_VERSION;

std::string fixed(double value, int decimals) {
  // snprintf stays within these 64 bytes and cuts a longer number to 63 characters.
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

std::string trimmed_free(float value) {
  std::string text = format_free(value);
  // For a text of blanks alone the search gives npos and this erase empties it; below, npos + 1
  // wraps to 0, which is harmless on an empty string.
  text.erase(0, text.find_first_not_of(' '));
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string design_summary(const DesignParameters& parameters) {
  return trimmed_free(parameters.lower_frequency_mhz) + " bis " +
         trimmed_free(parameters.upper_frequency_mhz) + " MHz, Tau " +
         trimmed_free(parameters.shortening_factor) + ", Sigma " +
         trimmed_free(parameters.spacing_factor);
}

std::string element_count(const Geometry& geometry) {
  const std::size_t count = geometry.elements.size();
  return std::to_string(count) + (count == 1 ? " Element" : " Elemente");
}

std::string feeder_origin(const Geometry& geometry, bool utf8) {
  std::string text;
  switch (geometry.feeder_source) {
    case FeederSource::booms:
      text = "zwei Vierkantbooms " + fixed(geometry.boom_side_m * 1000, 1) + " mm im Spalt " +
             fixed(geometry.boom_gap_m * 1000, 1) + " mm, 120 acosh(D/d) mit D = Seite + Spalt, " +
             "d = 1.18 Seite";
      break;
    case FeederSource::given:
      text = "vorgegeben";
      break;
    case FeederSource::input_resistance:
      text =
          std::string(pick(utf8, "f\u00fcr ", "fuer ")) +
          fixed(input_resistance(geometry.feeder_ohms, geometry.mean_element_ohms,
                                 mean_spacing_factor(geometry.parameters)),
                1) +
          " Ohm Eingangswiderstand: Z0 = R\u00b2/(8 s Za) + R sqrt((R/(8 s Za))\u00b2 + 1), s = " +
          "Sigma/sqrt(Tau) = " + fixed(mean_spacing_factor(geometry.parameters), 4) +
          ", Za=" + fixed(geometry.mean_element_ohms, 1) + " Ohm";
      if (!utf8) {
        // The sign takes two bytes in UTF-8, so each pass replaces exactly one; the loop ends
        // because the replacement does not contain it.
        for (std::string::size_type at; (at = text.find("\u00b2")) != std::string::npos;) {
          text.replace(at, 2, "^2");
        }
      }
      break;
  }
  return text;
}

std::string termination_text(const Geometry& geometry, bool utf8) {
  // Tested before the switch: with one element there is no feeder whose end could be described.
  if (geometry.elements.size() == 1) {
    return "ein einziges Element, keine Speiseleitung";
  }
  switch (geometry.termination) {
    case Termination::open:
      return "offen";
    case Termination::short_stub:
      return "kurzgeschlossene Stichleitung " + fixed(geometry.stub_length_m * 1000, 1) + " mm (" +
             std::string(pick(utf8, "\u03bb", "Lambda")) + "/8 bei " +
             fixed(geometry.lowest_mhz, 3) + " MHz), Wellenwiderstand wie die Speiseleitung";
    case Termination::matched:
      return "Widerstand " + fixed(geometry.feeder_ohms, 1) + " Ohm (der Wellenwiderstand)";
  }
  return {};
}

long long screen_tenths_of_mm(float centimetres) {
  // The screen's own rounding, in a field wide enough for any length.
  const std::string text = format_picture("##########.##", centimetres);
  long long value = 0;
  bool negative = false;
  for (const char c : text) {
    if (c == '-') negative = true;
    if (c >= '0' && c <= '9') value = value * 10 + (c - '0');
  }
  return negative ? -value : value;
}

std::size_t display_width(std::string_view text) {
  std::size_t width = 0;
  for (const char c : text) {
    // UTF-8 continuation bytes have the form 10xxxxxx and are not counted: "für" has four bytes
    // but width 3.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++width;
  }
  return width;
}

std::string wrapped(std::string_view text) {
  constexpr std::size_t columns = 80;
  std::string out;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(at, end - at);
    at = end + 1;
    if (word.empty()) continue;
    // The 1 stands for the blank before the word: 74 columns and a word of 5 make 80 and fit, 75
    // make 81 and break. An empty line never breaks, so an overlong first word leaves no blank
    // line above it.
    if (!line.empty() && display_width(line) + 1 + display_width(word) > columns) {
      out += line + '\n';
      line = "  ";
    } else if (!line.empty() && line != "  ") {
      line += ' ';
    }
    line += word;
  }
  if (!line.empty()) out += line + '\n';
  return out;
}

}  // namespace tavo::nec
