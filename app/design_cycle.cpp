#include "app/design_cycle.hpp"

#include "app/design_cycle_texts.hpp"
#include "console/colours.hpp"
#include "console/line_input.hpp"
#include "design/design_types.hpp"
#include "design/element_series.hpp"
#include "design/optimum_table.hpp"
#include "screens/parameter_entry.hpp"
#include "screens/results_screen.hpp"

namespace tavo {

namespace {

enum class MenuChoice { end_cycle, new_antenna, recalculate };

// The calculation: a cleared text screen in yellow on red, on which nothing is drawn. Each value
// that can be stored replaces the one of the calculation before; one that cannot keeps it, and
// its failure waits for the results screen's first number.
void calculate(Session& session, const DesignParameters& parameters, DesignResult& result) {
  session.clear_screen();
  session.select_mode(DisplayMode::text_80x25);
  session.set_colours(colours::yellow, colours::red);
  derive_lengths(parameters, result, session.failures());
  look_up_optimum(parameters.shortening_factor, result);
}

// The menu below the results. The number typed is the new shortening factor itself; 1 and 2,
// compared exactly with the stored value, choose the end and a new antenna.
MenuChoice run_results_menu(Session& session, DesignParameters& parameters) {
  for (;;) {
    session.set_cursor(25, 1);
    session.set_colours(colours::yellow, colours::black);
    read_number(session, parameters.shortening_factor, menu_texts::menu_prompt);
    if (parameters.shortening_factor == 1.0F) return MenuChoice::end_cycle;
    if (parameters.shortening_factor == 2.0F) return MenuChoice::new_antenna;

    // The line end of the menu input has scrolled the screen: the menu line is now on row 24,
    // and the space-factor prompt is written over it.
    session.set_cursor(24, 1);
    read_number(session, parameters.spacing_factor, menu_texts::spacing_prompt);
    if (parameters.spacing_factor > 0.0F) return MenuChoice::recalculate;

    // A space factor of zero or less gives nothing to calculate. The menu is asked again on
    // the row below the answered prompt, the results still above it; the typed factors stay
    // stored, and the user can end, start a new antenna or type a new pair of factors.
  }
}

}  // namespace

void run_design_cycle(Session& session) {
  DesignParameters parameters;
  // The result and the series' fields live as long as the cycle: a calculation or a row whose
  // store fails shows the value of the one before. Before the first calculation they are 0.
  DesignResult result;
  ElementSeries series;
  for (;;) {
    show_parameter_entry(session, parameters);
    MenuChoice choice = MenuChoice::recalculate;
    while (choice == MenuChoice::recalculate) {
      calculate(session, parameters, result);
      show_results_screen(session, parameters, result, series);
      choice = run_results_menu(session, parameters);
    }
    if (choice == MenuChoice::end_cycle) return;
  }
}

}  // namespace tavo
