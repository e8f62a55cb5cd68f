/*
 * Judges from TERM and the standard streams whether the terminal can be used, and words the single
 * line that explains why no front end opened. The caller collects the facts, passes them in as
 * Surroundings, and picks no_front_end_message when no module reported a fault,
 * module_fault_message otherwise. The lines have no line end; main adds it.
 */
#include "app/device_fit.hpp"

namespace tavo {
namespace {

std::string_view why_not_the_terminal(TerminalFit fit) {
  switch (fit) {
    case TerminalFit::usable:
      break;
    case TerminalFit::not_a_terminal:
      return "Standardein- und -ausgabe sind kein Terminal";
    case TerminalFit::type_unknown:
      return "TERM ist nicht gesetzt, die Art des Terminals ist unbekannt";
    case TerminalFit::no_cursor:
      return "das Terminal (TERM=dumb) kann den Cursor nicht setzen";
  }
  // Reached for a usable terminal: the checks found no obstacle, yet opening it gave no device.
  return "das Terminal ließ sich nicht übernehmen";
}

constexpr std::string_view no_window = "keine grafische Anzeige (X11 oder Wayland) erreichbar";
// Has its own verb and full stop because it follows ", und "; the shorter text above follows a
// comma and gets its full stop from the caller.
constexpr std::string_view no_window_either =
    "keine grafische Anzeige (X11 oder Wayland) ist erreichbar.";

}  // namespace

// The order decides which reason is told: with redirected streams TERM is not looked at. Only the
// exact value "dumb" is refused.
TerminalFit terminal_fit(bool standard_streams_are_terminal, std::optional<std::string_view> term) {
  if (!standard_streams_are_terminal) return TerminalFit::not_a_terminal;
  if (!term || term->empty()) return TerminalFit::type_unknown;
  if (*term == "dumb") return TerminalFit::no_cursor;
  return TerminalFit::usable;
}

std::string no_front_end_message(FrontEnd choice, const Surroundings& surroundings) {
  const std::string tavo = "TAVO: ";
  switch (choice) {
    case FrontEnd::window:
      if (!surroundings.window_built) return tavo + "dieses TAVO wurde ohne Fenster gebaut.";
      return tavo + "kein Fenster möglich, " + std::string(no_window) + '.';
    case FrontEnd::terminal:
      if (!surroundings.terminal_built) return tavo + "dieses TAVO wurde ohne Terminal gebaut.";
      return tavo + "kein Terminal möglich, " +
             std::string(why_not_the_terminal(surroundings.terminal)) + '.';
    case FrontEnd::best:
      break;
  }
  // Neither front end: where a terminal is there but cannot show TAVO, that is the news.
  if (surroundings.terminal_built && surroundings.terminal != TerminalFit::not_a_terminal) {
    std::string line = "TAVO kann sich hier nicht zeigen: ";
    line += why_not_the_terminal(surroundings.terminal);
    // Without a window front end this piece already ends the sentence, so nothing more may be
    // appended.
    line += surroundings.window_built ? ", und " : ", und dieses TAVO hat kein Fenster.";
    if (surroundings.window_built) line += no_window_either;
    return line;
  }
  return "TAVO braucht ein Fenster (X11 oder Wayland) oder ein Terminal.";
}

std::string module_fault_message(const std::vector<std::string>& faults) {
  std::string line = "TAVO: ";
  for (const std::string& fault : faults) {
    // Compares addresses, not texts, so two equal faults are still separated: "a" and "a" give
    // "TAVO: a; a.".
    if (&fault != &faults.front()) line += "; ";
    line += fault;
  }
  return line + '.';
}

}  // namespace tavo
