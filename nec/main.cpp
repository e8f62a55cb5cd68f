// tavo-nec: the antenna that TAVO designs, as a NEC-2 deck, as a cut list, or simulated with
// nec2c.
#include <cstdio>
#include <string_view>
#include <variant>
#include <vector>

#include "nec/check.hpp"
#include "nec/deck.hpp"
#include "nec/nec_command_line.hpp"
#include "nec/run_nec2c.hpp"
#include "nec/svg_plot.hpp"

namespace {

// Errors go to stderr, so that a deck or cut list redirected from stdout stays free of them. Exit
// status 1 differs from the 2 of a wrong command line.
int refuse(const std::string& line) {
  std::fprintf(stderr, "%s\n", line.c_str());
  return 1;
}

bool write_whole(std::FILE* file, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

// Writes the deck, runs nec2c on it, reads the results back and reports them; the picture is
// written before the text, so a failed picture prints no table.
int check(const tavo::nec::Geometry& geometry, const tavo::nec::NecCommandLine& command_line) {
  using namespace tavo::nec;
  const bool plot = !command_line.plot_path.empty();
  const DeckOptions options = check_deck_options(geometry, command_line.points, plot);
  const NecRun run = run_nec2c(write_deck(geometry, options));
  if (!run.ran) return refuse("tavo-nec: " + run.why);
  const std::vector<FrequencyResult> results = read_nec_output(run.output);
  // The plot adds one frequency after the sweep: 21 in the sweep make 22 results.
  const auto wanted = static_cast<std::size_t>(options.sweep.count) + (plot ? 1 : 0);
  // The code below relies on this count: the sweep comes first and results.back() is the plot's
  // pattern.
  if (results.size() != wanted) {
    return refuse("tavo-nec: die Ausgabe von nec2c enth\u00e4lt " + std::to_string(results.size()) +
                  " statt " + std::to_string(wanted) + " Frequenzen.");
  }
  const std::vector<CheckRow> rows =
      check_rows(results, static_cast<std::size_t>(options.sweep.count), geometry.feeder_ohms);
  if (plot) {
    std::FILE* file = std::fopen(command_line.plot_path.c_str(), "wb");
    // fclose is tested too, since buffered data may fail to reach the disk only then.
    if (file == nullptr || !write_whole(file, plot_svg(geometry, rows, results.back())) ||
        std::fclose(file) != 0) {
      return refuse("tavo-nec: das Bild l\u00e4sst sich nicht schreiben: " +
                    command_line.plot_path);
    }
  }
  std::string text = format_check(geometry, rows);
  if (plot) text += "Bild: " + command_line.plot_path + "\n";
  write_whole(stdout, text);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tavo::nec;
  // With argc 0 there is no program name to skip.
  const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const NecCommandLine command_line = parse_nec_command_line(arguments, TAVO_NEC_BUILD);
  // Has to come first: after a reply the other fields may be only partly filled.
  if (command_line.reply) {
    std::fputs(command_line.reply->text.c_str(),
               command_line.reply->on_error_stream ? stderr : stdout);
    return command_line.reply->exit_code;
  }
  // A value out of range left its field at 0, so it must be reported before build_geometry
  // calculates with that 0.
  if (command_line.input_failure != 0) {
    return refuse(refusal_for_failure(command_line.input_failure).why);
  }
  const auto built = build_geometry(command_line.parameters, command_line.choices);
  if (const auto* refusal = std::get_if<Refusal>(&built)) return refuse(refusal->why);
  const Geometry& geometry = std::get<Geometry>(built);

  switch (command_line.mode) {
    case Mode::deck: {
      DeckOptions options;
      // The other options keep their defaults: pattern steps of 5 degrees and printed currents.
      options.sweep = wide_sweep(geometry);
      write_whole(stdout, write_deck(geometry, options));
      return 0;
    }
    case Mode::cut_list:
      write_whole(stdout, write_cut_list(geometry, command_line.cut_list));
      return 0;
    case Mode::check:
      return check(geometry, command_line);
  }
  return 0;
}
