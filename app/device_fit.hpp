// Why a front end cannot show TAVO: the decision from what is known of the machine, and the one
// German line that says it. Pure; the device choice looks around and asks.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_line.hpp"

namespace tavo {

// Whether the terminal that TAVO was started in can show it.
enum class TerminalFit {
  usable,
  not_a_terminal,  // standard input or output is a file, a pipe or nothing
  type_unknown,    // TERM unset or empty: nothing says how to place the cursor
  no_cursor,       // TERM=dumb: a terminal without cursor addressing
};

// `term` is the value of TERM, nothing when it is unset.
TerminalFit terminal_fit(bool standard_streams_are_terminal, std::optional<std::string_view> term);

// What the machine offers, as far as it is known before a front end is opened.
struct Surroundings {
  bool window_built;    // this TAVO was built with the window front end
  bool terminal_built;  // and with the terminal one
  TerminalFit terminal;
};

// The one German line that says why no front end could show TAVO: `choice` was asked for,
// and the window (where it was tried) did not open.
std::string no_front_end_message(FrontEnd choice, const Surroundings& surroundings);

// The one German line when no front end could show TAVO because its module could not be used:
// each fault names the module and the reason ("das Modul tavo-window.so fehlt ...").
std::string module_fault_message(const std::vector<std::string>& faults);

}  // namespace tavo
