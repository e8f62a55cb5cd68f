// The antenna of the deck and of the cut list is the one the results screen shows: every GW end,
// every TL length and every cut-list length is read against the screen, rendered headless.
#include "nec/geometry.hpp"

#include <cmath>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "design/element_series.hpp"
#include "design/optimum_table.hpp"
#include "nec/deck.hpp"
#include "screens/results_screen.hpp"
#include "tests/nec/nec_test_support.hpp"
#include "tests/support.hpp"

namespace tavo::testing {
namespace {

// One element as the results screen shows it, in centimetres: the half-length on its element
// line, the spacing to the next and the boom length to the next on the line below.
struct ScreenElement {
  double half_length_cm = 0;
  double spacing_cm = 0;  // 0 for the last element
  double boom_cm = 0;
};

struct Wire {
  int tag = 0;
  int segments = 0;
  double x1 = 0, y1 = 0, z1 = 0, x2 = 0, y2 = 0, z2 = 0, radius = 0;
};

struct Line {
  int tag1 = 0, segment1 = 0, tag2 = 0, segment2 = 0;
  double ohms = 0, length = 0;
};

struct Deck {
  std::vector<Wire> wires;
  std::vector<Line> lines;
  int source_tag = 0;
  int source_segment = 0;
};

Deck read_deck(const std::string& text) {
  Deck deck;
  std::istringstream stream(text);
  for (std::string card; std::getline(stream, card);) {
    std::istringstream words(card.substr(2));
    if (card.starts_with("GW")) {
      Wire w;
      words >> w.tag >> w.segments >> w.x1 >> w.y1 >> w.z1 >> w.x2 >> w.y2 >> w.z2 >> w.radius;
      deck.wires.push_back(w);
    } else if (card.starts_with("TL")) {
      Line l;
      words >> l.tag1 >> l.segment1 >> l.tag2 >> l.segment2 >> l.ohms >> l.length;
      deck.lines.push_back(l);
    } else if (card.starts_with("EX")) {
      int type = 0;
      words >> type >> deck.source_tag >> deck.source_segment;
    }
  }
  return deck;
}

class NecGeometryTest : public ConsoleTest {
 protected:
  // The results screen of the design, drawn up to its RETURN wait, read back row by row.
  std::vector<ScreenElement> screen_elements(DesignParameters parameters) {
    DesignResult result;
    derive_lengths(parameters, result, session.failures());
    look_up_optimum(parameters.shortening_factor, result);
    ElementSeries series;
    EXPECT_THROW(show_results_screen(session, parameters, result, series), ScriptExhausted);
    std::vector<ScreenElement> elements;
    for (int n = 1; n <= max_element_rows; ++n) {
      const std::string element_line = row_bytes(screen, 3 + n);
      if (element_line.substr(2, 7) != "Element") break;
      ScreenElement element;
      element.half_length_cm = std::stod(element_line.substr(12, 8));
      const std::string below = row_bytes(screen, 4 + n);
      if (below.substr(29, 7) == "Abstand") {
        element.spacing_cm = std::stod(below.substr(39, 7));
        element.boom_cm = std::stod(below.substr(67, 7));
      }
      elements.push_back(element);
    }
    return elements;
  }
};

// Shown to two decimals of a centimetre: the deck's metres agree to half of that.
constexpr double shown_cm = 0.005 + 1e-6;

TEST_F(NecGeometryTest, DeckAndCutListAreTheResultsScreensNumbers) {
  const struct {
    const char* name;
    DesignParameters parameters;
    std::size_t elements;
  } cases[] = {
      {"typical 2 m", {144, 146, 0.94F, 0.1F}, 5},
      {"short wave", {14, 30, 0.9F, 0.15F}, 11},
      {"21 elements", {144, 146, 0.988F, 0.1F}, 21},
      {"element 1 terminating", {146, 100, 0.94F, 0.1F}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<ScreenElement> shown = screen_elements(c.parameters);
    ASSERT_EQ(shown.size(), c.elements);

    const auto built = nec::build_geometry(c.parameters, {});
    ASSERT_TRUE(std::holds_alternative<nec::Geometry>(built));
    const nec::Geometry& geometry = std::get<nec::Geometry>(built);
    nec::DeckOptions options;
    options.sweep = nec::wide_sweep(geometry);
    const Deck deck = read_deck(nec::write_deck(geometry, options));

    ASSERT_EQ(deck.wires.size(), c.elements);
    ASSERT_EQ(deck.lines.size(), c.elements - 1);
    double x_expected = 0;
    for (std::size_t i = 0; i < c.elements; ++i) {
      SCOPED_TRACE("element " + std::to_string(i + 1));
      const Wire& w = deck.wires[i];
      EXPECT_EQ(w.tag, static_cast<int>(i + 1));
      EXPECT_EQ(w.segments % 2, 1);
      // Across the boom axis, symmetric, at the place the boom lengths give.
      EXPECT_NEAR(w.y2 * 100, shown[i].half_length_cm, shown_cm);
      EXPECT_NEAR(-w.y1 * 100, shown[i].half_length_cm, shown_cm);
      EXPECT_DOUBLE_EQ(w.x1, w.x2);
      EXPECT_NEAR(w.x1 * 100, x_expected, shown_cm);
      EXPECT_EQ(w.z1, 0);
      EXPECT_EQ(w.z2, 0);
      EXPECT_NEAR(w.radius, 0.003, 1e-9);
      if (i + 1 < c.elements) {
        x_expected = shown[i].boom_cm;
        const Line& l = deck.lines[i];
        EXPECT_EQ(l.tag1, static_cast<int>(i + 1));
        EXPECT_EQ(l.tag2, static_cast<int>(i + 2));
        EXPECT_EQ(l.segment1, (w.segments + 1) / 2);
        EXPECT_EQ(l.segment2, (deck.wires[i + 1].segments + 1) / 2);
        EXPECT_NEAR(l.length * 100, shown[i].spacing_cm, shown_cm);
        EXPECT_LT(l.ohms, 0) << "the feeder is crossed";
      }
    }
    // Fed at the front: the shortest element's centre.
    EXPECT_EQ(deck.source_tag, static_cast<int>(c.elements));
    EXPECT_EQ(deck.source_segment, (deck.wires.back().segments + 1) / 2);

    // The cut list in millimetres: the screen's digits, the point moved by one place.
    const std::vector<std::string> csv =
        lines_of(nec::write_cut_list(geometry, {.csv = true, .inch = false}));
    ASSERT_EQ(csv.size(), c.elements + 1);
    const double front_cm = c.elements > 1 ? shown[c.elements - 2].boom_cm : 0;
    for (std::size_t i = 0; i < c.elements; ++i) {
      std::vector<std::string> fields;
      std::istringstream row(csv[i + 1]);
      for (std::string field; std::getline(row, field, ',');) fields.push_back(field);
      fields.resize(6);
      EXPECT_EQ(fields[0], std::to_string(i + 1));
      EXPECT_NEAR(std::stod(fields[1]), shown[i].half_length_cm * 10, 1e-9);
      EXPECT_NEAR(std::stod(fields[2]), shown[i].half_length_cm * 20, 1e-9);
      EXPECT_NEAR(std::stod(fields[3]), shown[i].half_length_cm * 10 + 7.5, 1e-9);
      if (i + 1 < c.elements) {
        EXPECT_NEAR(std::stod(fields[4]), shown[i].spacing_cm * 10, 1e-9);
      }
      const double back_cm = i == 0 ? 0 : shown[i - 1].boom_cm;
      EXPECT_NEAR(std::stod(fields[5]), (front_cm - back_cm) * 10, 1e-9);
    }
  }
}

// Designs that give no antenna are refused with one line that says why.
TEST(NecGeometry, RefusesWhatCannotBeBuilt) {
  const struct {
    DesignParameters parameters;
    nec::BuildChoices choices;
    const char* why;
  } cases[] = {
      {{144, 146, 0.94F, -0.1F},
       {},
       "tavo-nec: ein negativer Spacefaktor gibt negative Abst\u00e4nde; so l\u00e4sst sich "
       "keine Antenne bauen."},
      {{144, 146, 1.05F, 0.1F},
       {},
       "tavo-nec: Nicht berechenbare Werte --- Verk\u00fcrzungsfaktor verringern"},
      {{0, 146, 0.94F, 0.1F},
       {},
       "tavo-nec: eine Frequenz von 0 l\u00e4sst sich nicht rechnen (Fehler 11, Division durch "
       "Null)."},
      {{144, 146, 0, 0.1F},
       {},
       "tavo-nec: ein Verk\u00fcrzungsfaktor von 0 oder darunter gibt Elemente ohne L\u00e4nge."},
      {{-144, 146, 0.94F, 0.1F}, {}, "tavo-nec: eine negative Frequenz gibt keine Antenne."},
      {{144, 146, 0.94F, 0.1F},
       {.element_diameter_mm = 200},
       "tavo-nec: die Elemente st\u00fcnden enger beieinander als ihr Durchmesser."},
      {{144, 146, 0.94F, 0.1F},
       {.boom_gap_mm = 2},
       "tavo-nec: bei diesem Spalt gilt die N\u00e4herung f\u00fcr Vierkantbooms nicht (der "
       "Spalt muss gr\u00f6\u00dfer als 0,18 mal die Seite sein)."},
  };
  for (const auto& c : cases) {
    const auto built = nec::build_geometry(c.parameters, c.choices);
    ASSERT_TRUE(std::holds_alternative<nec::Refusal>(built)) << c.why;
    EXPECT_EQ(std::get<nec::Refusal>(built).why, c.why);
  }
}

// The feeder of two square booms over the building notes' gaps of 5 to 10 mm, and the input
// resistance relation both ways.
TEST(NecGeometry, FeederImpedanceRelations) {
  EXPECT_NEAR(nec::boom_feeder_ohms(15, 5), 60.5, 0.1);
  EXPECT_NEAR(nec::boom_feeder_ohms(15, 7.5), 86.5, 0.1);
  EXPECT_NEAR(nec::boom_feeder_ohms(15, 10), 105.6, 0.1);
  EXPECT_NEAR(nec::element_ohms(1.0, 0.006), 120 * (std::log(1.0 / 0.006) - 2.25), 1e-9);
  for (const double wanted : {35.0, 50.0, 75.0, 100.0}) {
    const double feeder = nec::feeder_for_input(wanted, 330, 0.103);
    EXPECT_GT(feeder, wanted);
    EXPECT_NEAR(nec::input_resistance(feeder, 330, 0.103), wanted, 1e-9);
  }
  // --feed-ohms picks that feeder for the antenna's own mean element impedance.
  const auto built = nec::build_geometry({144, 146, 0.94F, 0.1F}, {.wanted_input_ohms = 50});
  const nec::Geometry& geometry = std::get<nec::Geometry>(built);
  EXPECT_EQ(geometry.feeder_source, nec::FeederSource::input_resistance);
  EXPECT_NEAR(nec::input_resistance(geometry.feeder_ohms, geometry.mean_element_ohms,
                                    nec::mean_spacing_factor(geometry.parameters)),
              50, 1e-9);
}

TEST(NecGeometry, SegmentsAreOddAndShortEnough) {
  const struct {
    double length_m, mhz;
    int segments;
  } cases[] = {
      {1.0278, 160.6, 13},  // 1.867 m wavelength: 9.3 cm at most, 11.01 → 13
      {0.8024, 160.6, 9},
      {0.01, 144, 3},         // never fewer than three
      {2.0, 299.792458, 41},  // exactly 40 twentieths: 40, made odd
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nec::segments_for(c.length_m, c.mhz), c.segments) << c.length_m;
  }
}

// The deck's band sweep: the check's 21 frequencies are among the deck's, and the deck reaches
// 10 % beyond the band on both sides.
TEST(NecGeometry, DeckSweepHoldsTheBandGrid) {
  for (const DesignParameters parameters :
       {DesignParameters{144, 146, 0.94F, 0.1F}, DesignParameters{14, 30, 0.9F, 0.15F}}) {
    const nec::Geometry geometry = std::get<nec::Geometry>(nec::build_geometry(parameters, {}));
    const nec::Sweep band = nec::band_sweep(geometry, 21);
    const nec::Sweep wide = nec::wide_sweep(geometry);
    EXPECT_LE(wide.start_mhz, 0.9 * geometry.lowest_mhz + 1e-9);
    EXPECT_GE(wide.last_mhz(), 1.1 * geometry.highest_mhz - 1e-9);
    EXPECT_DOUBLE_EQ(wide.step_mhz, band.step_mhz);
    const double offset = (band.start_mhz - wide.start_mhz) / wide.step_mhz;
    EXPECT_NEAR(offset, std::round(offset), 1e-9);
  }
}

}  // namespace
}  // namespace tavo::testing
