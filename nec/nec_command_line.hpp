// The command line of tavo-nec: the four design values, what to write, and the builder's
// choices. Pure: the caller prints the reply and ends, or does what was asked.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "nec/deck.hpp"
#include "nec/geometry.hpp"

namespace tavo::nec {

enum class Mode { deck, cut_list, check };

// What the program prints instead of working, and how it ends then.
struct Reply {
  std::string text;  // whole lines, each ending with '\n'
  bool on_error_stream = false;
  int exit_code = 0;
};

struct NecCommandLine {
  Mode mode = Mode::deck;
  DesignParameters parameters;
  // An arithmetic failure of a typed value (it did not fit single precision), as the entry
  // screens record it; 0 when there is none.
  int input_failure = 0;
  BuildChoices choices;
  CutListOptions cut_list;
  std::string plot_path;  // empty: no plot
  int points = 21;        // frequencies of the check's sweep
  std::optional<Reply> reply;
};

// `version` is the second line of --version (the build).
NecCommandLine parse_nec_command_line(std::span<const std::string_view> arguments,
                                      std::string_view version);

}  // namespace tavo::nec
