/*
 * Writes the antenna's geometry out twice: as an input deck for nec2c and as a cut list for the
 * workshop. For the deck, a sweep is chosen first, the highest frequency then fixes the number of
 * segments of each wire, and the feeder and source cards refer to the centre segments found that
 * way. Cards are built from fixed-width fields, because the program reads them by column. Their
 * order matters: wires, end of geometry, feeder lines and source, then frequencies, and last the
 * pattern request that starts the calculation. The cut list uses none of this and reads the
 * element rows directly.
 */
#include "nec/deck.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "console/number_format.hpp"
#include "nec/report_text.hpp"

namespace tavo::nec {
namespace {

// Sets the step of wide_sweep, whose grid is that of a band sweep with this many points.
constexpr int band_points = 21;
constexpr int most_deck_frequencies = 401;
constexpr double segments_per_wavelength = 20;

// A number in a field of `width` columns, right-aligned, with at least one blank before it: as
// many decimals (up to 7) as fit, else three significant digits with an exponent.
std::string field(double value, int width = 10) {
  // snprintf returns the length the full text would have, so a number too long for the buffer is
  // cut there and also fails the width test. In ten columns 144 becomes 144.00000, with five
  // decimals.
  char text[48];
  for (int decimals = 7; decimals >= 0; --decimals) {
    const int length = std::snprintf(text, sizeof text, "%.*f", decimals, value);
    if (length <= width - 1) {
      std::string out(static_cast<std::size_t>(width - length), ' ');
      return out + text;
    }
  }
  // Reached when even the whole number leaves no blank in front; 12300000000 becomes 1.23E+10,
  // eight characters, so the blank is there again.
  std::snprintf(text, sizeof text, "%*.2E", width, value);
  return text;
}

// The width is a minimum: a tag above 999 in three columns would push all later fields out of
// place.
std::string integer_field(int value, int width) {
  char text[24];
  std::snprintf(text, sizeof text, "%*d", width, value);
  return text;
}

// A card of four integers and six numbers, in the columns 3–5, 6–10, 11–15, 16–20 and ten each
// from 21 on.
std::string card(std::string_view name, int i1, int i2, int i3, int i4, double f1 = 0,
                 double f2 = 0, double f3 = 0, double f4 = 0, double f5 = 0, double f6 = 0) {
  // The two-letter name and the integers fill 20 columns and the six numbers 60. Values not given
  // are written as zeros, so the card has its full 80 columns.
  std::string line(name);
  line += integer_field(i1, 3) + integer_field(i2, 5) + integer_field(i3, 5) + integer_field(i4, 5);
  for (const double f : {f1, f2, f3, f4, f5, f6}) line += field(f);
  line += '\n';
  return line;
}

// GW: the tag in columns 3–5, the segments in 6–10, the two ends and the radius ten each.
std::string wire_card(int tag, int segments, double x1, double y1, double z1, double x2, double y2,
                      double z2, double radius) {
  std::string line = "GW" + integer_field(tag, 3) + integer_field(segments, 5);
  for (const double f : {x1, y1, z1, x2, y2, z2, radius}) line += field(f);
  line += '\n';
  return line;
}

// Comment cards of at most 80 columns (NEC-2 programs read no more of a card), the text broken
// between words.
std::string comment(std::string_view text) {
  constexpr std::size_t room = 80 - 3;
  std::string out;
  while (!text.empty()) {
    std::size_t take = text.size();
    if (take > room) {
      // Looks for the last blank at or before position 77, so at most 77 characters are taken. A
      // single longer word is cut hard, which also keeps take above zero and the loop moving.
      take = text.rfind(' ', room);
      if (take == std::string_view::npos || take == 0) take = room;
    }
    out += "CM ";
    out += text.substr(0, take);
    out += '\n';
    text.remove_prefix(take);
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  }
  return out;
}

// The shorted stub ends at a short one-segment wire this far behind element 1, in wavelengths
// of the lowest frequency. Its gap is shorted by the stub's end admittance, so it carries no
// current of note and couples with nothing; where it stands changes no figure.
constexpr double stub_wire_distance = 0.25;
// Its short: a shunt admittance at the stub's far end, in siemens.
constexpr double short_admittance = 1.0e6;

}  // namespace

// The points include both band edges, so there are points - 1 steps: 140 to 150 MHz with 21 points
// gives 0.5 MHz. points must be at least 2 here. The negated test also sends an empty or reversed
// band to the single frequency.
Sweep band_sweep(const Geometry& geometry, int points) {
  if (!(geometry.highest_mhz > geometry.lowest_mhz)) return {geometry.lowest_mhz, 0, 1};
  return {geometry.lowest_mhz, (geometry.highest_mhz - geometry.lowest_mhz) / (points - 1), points};
}

// Extends the band by a tenth of its edge frequencies on either side while staying on the band's
// own grid, so the edges are still computed exactly. For 140 to 150 MHz that is 28 steps below and
// 30 above, 79 points from 126 MHz.
Sweep wide_sweep(const Geometry& geometry) {
  const double from = 0.9 * geometry.lowest_mhz;
  const double to = 1.1 * geometry.highest_mhz;
  const Sweep band = band_sweep(geometry, band_points);
  if (band.count > 1) {
    // The small deduction keeps a quotient that rounding left just above a whole number from
    // costing an extra step.
    const double below = std::ceil((geometry.lowest_mhz - from) / band.step_mhz - 1e-9);
    const double above = std::ceil((to - geometry.highest_mhz) / band.step_mhz - 1e-9);
    // Counted in floating point, since a very narrow band could give more steps than an int holds;
    // the cast comes after the limit is checked.
    const double count = below + above + band.count;
    if (count <= most_deck_frequencies) {
      return {geometry.lowest_mhz - below * band.step_mhz, band.step_mhz, static_cast<int>(count)};
    }
  }
  // A band too narrow for its own grid gets 401 evenly spread points instead. For 145 to 146 MHz
  // the grid would need 290 + 292 + 21 = 603; the band edges need not fall on a point then.
  return {from, (to - from) / (most_deck_frequencies - 1), most_deck_frequencies};
}

DeckOptions check_deck_options(const Geometry& geometry, int points, bool plot) {
  DeckOptions options;
  options.sweep = band_sweep(geometry, points);
  // Steps of 180 degrees give the azimuths 0, 180 and 360, enough for the forward and backward
  // gain that check_rows asks for.
  options.pattern_step_degrees = 180;
  options.print_currents = false;
  if (plot) options.pattern_mhz = (geometry.lowest_mhz + geometry.highest_mhz) / 2;
  return options;
}

// Rounds up to segments no longer than a twentieth of the shortest wavelength, then to an odd
// number so that one segment lies in the middle for the feeder and the source: 10 becomes 11. The
// least is 3, and highest_mhz must be above zero.
int segments_for(double length_m, double highest_mhz) {
  const double longest_segment = light_speed_m_mhz / highest_mhz / segments_per_wavelength;
  int segments = static_cast<int>(std::ceil(length_m / longest_segment - 1e-9));
  if (segments % 2 == 0) ++segments;
  return std::max(segments, 3);
}

// The elements use the tags from 1 to their count, so the stub wire takes the next one; 0 means
// there is no such wire.
int stub_wire_tag(const Geometry& geometry) {
  return geometry.termination == Termination::short_stub
             ? static_cast<int>(geometry.elements.size()) + 1
             : 0;
}

std::string write_deck(const Geometry& geometry, const DeckOptions& options) {
  // Covers the sweep and the separate pattern frequency, since one set of wires serves both.
  const double highest = std::max(options.sweep.last_mhz(), options.pattern_mhz);
  const auto count = static_cast<int>(geometry.elements.size());
  const double radius = geometry.element_diameter_m / 2;

  std::string deck;
  deck += comment("TAVO-NEC " + std::string(project_version) + ": LPDA " +
                  design_summary(geometry.parameters));
  deck += comment(element_count(geometry) + ", Durchmesser " +
                  fixed(geometry.element_diameter_m * 1000, 1) + " mm, Boom " +
                  fixed(geometry.boom_length_m * 1000, 1) + " mm; Gewinn laut Tabelle " +
                  trimmed_free(geometry.result.gain_dbd) + " dBd");
  deck += comment("Speiseleitung " + fixed(geometry.feeder_ohms, 1) +
                  " Ohm, gekreuzt zwischen Nachbarn: " + feeder_origin(geometry, false));
  deck += comment("Ende hinten: " + termination_text(geometry, false));
  deck += comment("Segmente ungerade, keines laenger als 1/20 Wellenlaenge bei " +
                  fixed(highest, 3) + " MHz; Freiraum");
  deck += "CE\n";

  std::vector<int> segments;
  for (int n = 0; n < count; ++n) {
    const Element& element = geometry.elements[static_cast<std::size_t>(n)];
    segments.push_back(segments_for(2 * element.half_length_m, highest));
    // Elements lie along y, centred on the boom, which runs along x; z stays 0. The tag is the
    // element's number, which the feeder and source cards use again.
    deck += wire_card(n + 1, segments.back(), element.position_m, -element.half_length_m, 0,
                      element.position_m, element.half_length_m, 0, radius);
  }
  const double lowest_wavelength = light_speed_m_mhz / geometry.lowest_mhz;
  if (geometry.termination == Termination::short_stub) {
    const double x = -stub_wire_distance * lowest_wavelength;
    // Half the length of the wire, which is a thousandth of the wavelength in all.
    const double half = lowest_wavelength / 2000;
    deck += wire_card(stub_wire_tag(geometry), 1, x, -half, 0, x, half, 0, half / 20);
  }
  // Ends the geometry; the zero says that there is no ground plane. No wire may follow.
  deck += card("GE", 0, 0, 0, 0);

  // Segments count from 1, so with 11 of them the sixth has five on either side. This relies on
  // segments_for returning odd numbers.
  auto centre = [&](int n) { return (segments[static_cast<std::size_t>(n)] + 1) / 2; };
  // The crossed feeder: a negative characteristic impedance transposes the line.
  for (int n = 0; n + 1 < count; ++n) {
    // A matched end is a shunt conductance at element 1, so it goes on the first line alone: 1/200
    // = 0.005 siemens for a 200 ohm feeder.
    const double matched =
        n == 0 && geometry.termination == Termination::matched ? 1.0 / geometry.feeder_ohms : 0.0;
    deck += card("TL", n + 1, centre(n), n + 2, centre(n + 1), -geometry.feeder_ohms,
                 geometry.elements[static_cast<std::size_t>(n)].spacing_to_next_m, matched);
  }
  if (geometry.termination == Termination::short_stub) {
    // The positive impedance leaves the stub uncrossed. The two zeros are the admittance at
    // element 1, and the short follows for the far end.
    deck += card("TL", 1, centre(0), stub_wire_tag(geometry), 1, geometry.feeder_ohms,
                 geometry.stub_length_m, 0, 0, short_admittance, 0);
  }
  // A source of 1 volt in the centre of the last element, the front end of the feeder; the
  // impedance read back later is the one seen here.
  deck += card("EX", 0, count, centre(count - 1), 0, 1.0);
  if (!options.print_currents) deck += card("PT", -1, 0, 0, 0);
  // One more than the number of steps, so that 0 and 360 are both computed: 3 directions for 180
  // degrees. The step must not be zero.
  const auto directions = static_cast<int>(std::lround(360.0 / options.pattern_step_degrees)) + 1;
  // The pattern card sets off the run over the frequencies given before it, so FR has to precede
  // RP.
  deck += card("FR", 0, options.sweep.count, 0, 0, options.sweep.start_mhz, options.sweep.step_mhz);
  deck += card("RP", 0, 1, directions, 1000, 90, 0, 0, options.pattern_step_degrees);
  // The single pattern comes after the sweep, so read_nec_output returns it last and the count
  // given to check_rows can leave it out. Its 181 directions are 2 degrees apart.
  if (options.pattern_mhz > 0) {
    deck += card("FR", 0, 1, 0, 0, options.pattern_mhz, 0);
    deck += card("RP", 0, 1, 181, 1000, 90, 0, 0, 2);
  }
  deck += "EN\n";
  return deck;
}

// Builds one table of text cells and prints it either as CSV or as aligned columns. Millimetres
// are worked out in whole tenths from the rounded lengths, so sums and differences agree with the
// printed figures; inches come from the unrounded centimetres and are rounded once.
std::string write_cut_list(const Geometry& geometry, const CutListOptions& options) {
  const std::size_t count = geometry.elements.size();
  // Lengths as the results screen shows them, in tenths of a millimetre.
  std::vector<long long> half;
  std::vector<long long> spacing;
  std::vector<long long> boom{0};  // boom[k]: from element 1 to element k + 1
  for (std::size_t i = 0; i < count; ++i) {
    const ElementRow& row = geometry.elements[i].row;
    half.push_back(screen_tenths_of_mm(row.half_length_cm));
    // The last element has no next one; the zero keeps the indices aligned and is not printed.
    spacing.push_back(i + 1 < count ? screen_tenths_of_mm(row.spacing_cm) : 0);
    if (i + 1 < count) boom.push_back(screen_tenths_of_mm(row.boom_length_cm));
  }
  // Half the side in tenths of a millimetre, hence the factor 5: a boom of 20 mm gives 100, which
  // is 10.0 mm.
  const long long half_boom = std::llround(geometry.boom_side_m * 1000 * 5);

  // Splits without rounding, 5204 into 520.4; the value must not be negative, or the remainder
  // would carry a sign of its own.
  auto millimetres = [](long long tenths) {
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
  };
  auto inches = [](double cm) { return fixed(cm / 2.54, 3); };
  const std::string unit = options.inch ? "in" : "mm";
  const std::string boom_side = fixed(geometry.boom_side_m * 1000, 1);

  std::vector<std::vector<std::string>> table;
  table.push_back({"Element", "halbe L\u00e4nge", "Spitze-Spitze", "Zuschnitt je H\u00e4lfte",
                   "Abstand zum n\u00e4chsten", "Lage ab vorn"});
  for (std::size_t i = 0; i < count; ++i) {
    const ElementRow& row = geometry.elements[i].row;
    const bool last = i + 1 == count;
    std::vector<std::string> line{std::to_string(row.element_number)};
    if (options.inch) {
      // A row's boom length reaches to the next element, so the position of element i stands in
      // the row before it.
      const double boom_cm =
          i == 0 ? 0.0 : static_cast<double>(geometry.elements[i - 1].row.boom_length_cm);
      const double front_cm =
          count == 1 ? 0.0 : static_cast<double>(geometry.elements[count - 2].row.boom_length_cm);
      line.push_back(inches(static_cast<double>(row.half_length_cm)));
      line.push_back(inches(2.0 * static_cast<double>(row.half_length_cm)));
      // Half the boom side in centimetres: 100 for the unit, halved.
      line.push_back(inches(static_cast<double>(row.half_length_cm) + geometry.boom_side_m * 50));
      line.push_back(last ? "" : inches(static_cast<double>(row.spacing_cm)));
      line.push_back(inches(front_cm - boom_cm));
    } else {
      line.push_back(millimetres(half[i]));
      line.push_back(millimetres(2 * half[i]));
      line.push_back(millimetres(half[i] + half_boom));
      line.push_back(last ? "" : millimetres(spacing[i]));
      // Positions are held from element 1 and turned round here, so the last element is at 0.0 and
      // element 1 at the full boom length.
      line.push_back(millimetres(boom[count - 1] - boom[i]));
    }
    table.push_back(line);
  }

  std::string out;
  if (options.csv) {
    for (std::size_t r = 0; r < table.size(); ++r) {
      for (std::size_t c = 0; c < table[r].size(); ++c) {
        if (c > 0) out += ',';
        out += table[r][c];
        // The unit goes into each heading but the first, whose column holds element numbers.
        if (r == 0 && c > 0) out += " (" + unit + ")";
      }
      out += '\n';
    }
    return out;
  }
  out += "Schnittliste: LPDA " + design_summary(geometry.parameters) + "\n";
  out += wrapped("Ma\u00dfe in " + unit +
                 (options.inch ? "" : ", gerundet wie im Ergebnisbild auf 0.1 mm") +
                 ". Halbe L\u00e4nge: von der Mitte des Booms bis zur Elementspitze. "
                 "Zuschnitt: jede H\u00e4lfte, wenn das Element durch den " +
                 boom_side +
                 "-mm-Boom geht (die halbe L\u00e4nge und die halbe Boomseite). "
                 "Abstand: zum n\u00e4chsten Element. Ab vorn: die Lage ab dem vordersten "
                 "Element.");
  out += "\n";
  // The table's own short headings; the CSV keeps the long ones.
  table[0] = {"Element", "halbe L\u00e4nge", "Spitze-Spitze", "Zuschnitt", "Abstand", "ab vorn"};
  // Widths count columns on the screen, not bytes, or headings with an umlaut would shift the
  // table.
  std::vector<std::size_t> widths(table[0].size(), 0);
  for (const auto& line : table) {
    for (std::size_t c = 0; c < line.size(); ++c) {
      widths[c] = std::max(widths[c], display_width(line[c]));
    }
  }
  for (const auto& line : table) {
    for (std::size_t c = 0; c < line.size(); ++c) {
      // Cells are right-aligned, with two more blanks between columns.
      out += std::string(widths[c] - display_width(line[c]) + (c > 0 ? 2 : 0), ' ');
      out += line[c];
    }
    out += '\n';
  }
  return out;
}

}  // namespace tavo::nec
