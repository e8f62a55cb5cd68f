/*
 * Draws the check as SVG by appending elements to a string, in painting order: what comes later
 * lies on top. Small helpers write single text and line elements, chart maps rows of results into
 * a box with a grid and curves, and polar draws a pattern around a centre. plot_svg sets out the
 * page, with three charts stacked on the left and the pattern on the right. Coordinates are SVG
 * units with y growing downwards, so both drawing functions subtract to go up.
 */
#include "nec/svg_plot.hpp"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numbers>

#include "nec/report_text.hpp"

namespace tavo::nec {
namespace {

constexpr double width = 960;
constexpr double height = 660;

// Edges in SVG units; top is the smaller number, because y grows downwards.
struct Box {
  double left, top, right, bottom;
};

std::string number(double value) {
  return fixed(value, 1);
}

// The words go into the markup as they stand, so they must not contain "<" or "&". Extra
// attributes must begin with a blank, since they follow directly on the closing quote of the one
// before.
std::string text(double x, double y, const std::string& words, std::string_view anchor = "start",
                 int size = 12, std::string_view extra = "") {
  return "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" font-size=\"" +
         std::to_string(size) + "\" text-anchor=\"" + std::string(anchor) + "\"" +
         std::string(extra) + ">" + words + "</text>\n";
}

std::string line(double x1, double y1, double x2, double y2, std::string_view style) {
  return "<line x1=\"" + number(x1) + "\" y1=\"" + number(y1) + "\" x2=\"" + number(x2) +
         "\" y2=\"" + number(y2) + "\" style=\"" + std::string(style) + "\"/>\n";
}

// Round steps for an axis from `low` to `high`: 1, 2 or 5 times a power of ten.
double axis_step(double low, double high, int wanted) {
  const double raw = (high - low) / wanted;
  // Written with a negation so that NaN also lands here, as does an empty range; log10 needs a
  // positive number.
  if (!(raw > 0)) return 1;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
    if (factor * power >= raw) return factor * power;
  }
  // In exact arithmetic the factor 10 always suffices; this catches a rounding error in log10 or
  // pow.
  return 10 * power;
}

// One chart of a value against frequency, with its grid, labels and the curve; `reference`
// (when finite) is drawn as a dashed line with its own label.
struct Curve {
  // Called once for the scale and again for the line and the dots, so it must give the same result
  // for the same row each time.
  std::function<double(const CheckRow&)> value;
  std::string colour;
};

// The two limits are the least range shown: finite values and the reference can widen it but not
// narrow it. Rows must not be empty, and their first and last entries must hold the lowest and
// highest frequency, because the horizontal scale is taken from them.
std::string chart(const Box& box, const std::vector<CheckRow>& rows,
                  const std::vector<Curve>& curves, const std::string& title, double floor_low,
                  double ceiling_high, double reference = std::numeric_limits<double>::quiet_NaN(),
                  const std::string& reference_label = "") {
  std::string out;
  double low = floor_low;
  double high = ceiling_high;
  for (const Curve& curve : curves) {
    for (const CheckRow& row : rows) {
      const double v = curve.value(row);
      // An infinite value would make the step and the limits useless, so it has no say in the
      // scale.
      if (std::isfinite(v)) {
        low = std::min(low, v);
        high = std::max(high, v);
      }
    }
  }
  if (std::isfinite(reference)) {
    low = std::min(low, reference);
    high = std::max(high, reference);
  }
  const double step = axis_step(low, high, 4);
  // Both ends move outwards to multiples of the step, so that grid lines fall on the top and
  // bottom edges: 0 to 7.3 with step 2 becomes 0 to 8.
  low = std::floor(low / step) * step;
  high = std::ceil(high / step) * step;
  // When all values and limits are the same multiple of the step, the range is still empty; one
  // step of height avoids a division by zero in y_of.
  if (high <= low) high = low + step;
  const double f_low = rows.front().mhz;
  // A single row would give a range of zero; 1 MHz of width puts its point on the left edge
  // instead.
  const double f_high = rows.size() > 1 ? rows.back().mhz : f_low + 1;
  auto x_of = [&](double mhz) {
    // From 144 to 146 MHz in a box from 70 to 560, 145 MHz comes out at 315.
    return box.left + (mhz - f_low) / (f_high - f_low) * (box.right - box.left);
  };
  auto y_of = [&](double v) {
    // An infinite value, left out of the scale above, is drawn at the edge of the box.
    const double clamped = std::clamp(v, low, high);
    return box.bottom - (clamped - low) / (high - low) * (box.bottom - box.top);
  };

  out += "<rect x=\"" + number(box.left) + "\" y=\"" + number(box.top) + "\" width=\"" +
         number(box.right - box.left) + "\" height=\"" + number(box.bottom - box.top) +
         "\" style=\"fill:#ffffff;stroke:#000000;stroke-width:1\"/>\n";
  // Repeated adding gathers rounding errors; the half step of slack keeps the topmost line from
  // being lost.
  for (double v = low; v <= high + step / 2; v += step) {
    out += line(box.left, y_of(v), box.right, y_of(v), "stroke:#cccccc;stroke-width:0.5");
    out += text(box.left - 6, y_of(v) + 4, fixed(v, step < 1 ? 1 : 0), "end", 11);
  }
  const double f_step = axis_step(f_low, f_high, 6);
  // Starts at the first multiple of the step inside the range. The slack is tiny here because x_of
  // does not clamp: a line past the last frequency would stand outside the box.
  for (double f = std::ceil(f_low / f_step) * f_step; f <= f_high + f_step / 1000; f += f_step) {
    out += line(x_of(f), box.top, x_of(f), box.bottom, "stroke:#cccccc;stroke-width:0.5");
    out += text(x_of(f), box.bottom + 14, fixed(f, f_step < 1 ? (f_step < 0.1 ? 2 : 1) : 0),
                "middle", 11);
  }
  out += text(box.left, box.top - 6, title, "start", 13, " font-weight=\"bold\"");
  if (std::isfinite(reference)) {
    out += line(box.left, y_of(reference), box.right, y_of(reference),
                "stroke:#888888;stroke-width:1.5;stroke-dasharray:6,4");
    out += text(box.right - 4, y_of(reference) - 4, reference_label, "end", 11);
  }
  // The curves come last, so that they cover the grid and the reference line.
  for (const Curve& curve : curves) {
    std::string points;
    for (const CheckRow& row : rows) {
      points += number(x_of(row.mhz)) + "," + number(y_of(curve.value(row))) + " ";
    }
    out += "<polyline points=\"" + points + "\" style=\"fill:none;stroke:" + curve.colour +
           ";stroke-width:2\"/>\n";
    for (const CheckRow& row : rows) {
      out += "<circle cx=\"" + number(x_of(row.mhz)) + "\" cy=\"" + number(y_of(curve.value(row))) +
             "\" r=\"2.5\" style=\"fill:" + curve.colour + "\"/>\n";
    }
  }
  return out;
}

// The pattern in the plane of the elements, in dB below its maximum, on rings of 10 dB down to
// -40 dB; forward (towards the short elements) points up.
std::string polar(double cx, double cy, double radius, const FrequencyResult& pattern) {
  std::string out;
  constexpr double range_db = 40;
  double peak = -999;
  // The strongest direction becomes 0 dB, so the drawing shows the shape of the pattern and not
  // its absolute gain.
  for (const double g : pattern.gain_dbi) peak = std::max(peak, g);
  for (int ring = 0; ring <= 4; ++ring) {
    // The scale is linear in dB: with radius 170 the -10 dB ring has radius 127.5, and the -40 dB
    // ring shrinks to the centre, which is why it gets no label.
    const double r = radius * (1 - ring * 10 / range_db);
    out += "<circle cx=\"" + number(cx) + "\" cy=\"" + number(cy) + "\" r=\"" + number(r) +
           "\" style=\"fill:none;stroke:#cccccc;stroke-width:" + (ring == 0 ? "1" : "0.5") +
           "\"/>\n";
    if (ring < 4) {
      const std::string label = ring == 0 ? std::string("0 dB") : fixed(-10.0 * ring, 0);
      out += text(cx + 3, cy - r + 12, label, "start", 10);
    }
  }
  for (int spoke = 0; spoke < 12; ++spoke) {
    const double a = spoke * 30 * std::numbers::pi / 180;
    out += line(cx, cy, cx + radius * std::sin(a), cy - radius * std::cos(a),
                "stroke:#dddddd;stroke-width:0.5");
  }
  std::string points;
  for (std::size_t i = 0; i < pattern.gain_dbi.size(); ++i) {
    // Anything weaker than -40 dB is held at the centre; a negative radius would show it on the
    // opposite side.
    const double relative = std::max(pattern.gain_dbi[i] - peak, -range_db);
    const double r = radius * (1 + relative / range_db);
    // Each gain belongs to the azimuth with the same index, so both lists must have the same
    // length. Angle 0 points up and 90 degrees to the right; the polygon joins the last point to
    // the first by itself.
    const double a = pattern.azimuth_degrees[i] * std::numbers::pi / 180;
    points += number(cx + r * std::sin(a)) + "," + number(cy - r * std::cos(a)) + " ";
  }
  out += "<polygon points=\"" + points +
         "\" style=\"fill:#2a6fdb;fill-opacity:0.15;stroke:#2a6fdb;stroke-width:2\"/>\n";
  out += text(cx, cy - radius - 8, "vorn (kurze Elemente)", "middle", 11);
  out += text(cx, cy + radius + 16, "hinten (Element 1)", "middle", 11);
  return out;
}

}  // namespace

std::string plot_svg(const Geometry& geometry, const std::vector<CheckRow>& rows,
                     const FrequencyResult& mid_band) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
      number(width) + "\" height=\"" + number(height) + "\" viewBox=\"0 0 " + number(width) + " " +
      number(height) + "\" font-family=\"sans-serif\">\n";
  out += "<rect x=\"0\" y=\"0\" width=\"" + number(width) + "\" height=\"" + number(height) +
         "\" style=\"fill:#ffffff\"/>\n";
  out += text(20, 26,
              "LPDA " + design_summary(geometry.parameters) + " \u2013 nachgerechnet mit nec2c",
              "start", 16, " font-weight=\"bold\"");
  out += text(20, 46,
              element_count(geometry) + ", " + fixed(geometry.element_diameter_m * 1000, 1) +
                  " mm; Speiseleitung " + fixed(geometry.feeder_ohms, 1) + " Ohm; hinten " +
                  termination_text(geometry, true),
              "start", 12);
  // chart reads the first and last row, so without rows the picture ends after its heading.
  if (rows.empty()) return out + "</svg>\n";
  const double left = 70;
  const double right = 560;
  const std::string z0 = fixed(geometry.feeder_ohms, 1);
  // Values beyond the top of a chart stand at its edge; the SWR chart goes up to 5 at most.
  out += chart({left, 80, right, 240}, rows,
               {{[](const CheckRow& r) { return std::min(r.swr_50, 5.0); }, "#2a6fdb"},
                {[](const CheckRow& r) { return std::min(r.swr_feeder, 5.0); }, "#1e9e4a"}},
               "SWR gegen 50 Ohm (blau) und gegen " + z0 + " Ohm (gr\u00fcn), bis 5", 1, 2);
  // Subtracting the dipole's gain turns dBi into dBd, the unit of the table value drawn as the
  // reference.
  out += chart({left, 280, right, 440}, rows,
               {{[](const CheckRow& r) { return r.forward_dbi - dipole_dbi; }, "#d0342c"}},
               "Gewinn vorw\u00e4rts in dBd", 0, 0, static_cast<double>(geometry.result.gain_dbd),
               "Tabelle des Ergebnisbildes " + trimmed_free(geometry.result.gain_dbd) + " dBd");
  out += chart({left, 480, right, 620}, rows,
               {{[](const CheckRow& r) { return r.front_to_back_db; }, "#8a3ab9"}},
               "Vor/R\u00fcck-Verh\u00e4ltnis in dB", 0, 10);
  out += text((left + right) / 2, 648, "Frequenz in MHz", "middle", 12);
  out += text(760, 80, "Richtdiagramm bei " + fixed(mid_band.mhz, 3) + " MHz", "middle", 13,
              " font-weight=\"bold\"");
  out += text(760, 98, "in der Ebene der Elemente, dB unter dem Gr\u00f6\u00dften", "middle", 11);
  // Reaches from 590 to 930 across, clear of the charts, which end at 560, and inside the page
  // width of 960.
  out += polar(760, 330, 170, mid_band);
  out += "</svg>\n";
  return out;
}

}  // namespace tavo::nec
