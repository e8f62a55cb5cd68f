#include "app/design_cycle.hpp"

#include "app/design_cycle_texts.hpp"
#include "console/line_input.hpp"
#include "design/design_types.hpp"
#include "design/element_series.hpp"
#include "design/optimum_table.hpp"
#include "screens/parameter_entry.hpp"
#include "screens/results_screen.hpp"

namespace tavo {

namespace {

enum class MenuChoice { end_cycle, new_antenna, recalculate };

// The calculation: a cleared text screen in yellow on red, on which nothing is drawn, and a
// result rebuilt in full from the current design values.
void calculate(TextScreen& screen, const DesignParameters& parameters, DesignResult& result) {
  screen.clear_screen();
  screen.select_mode(DisplayMode::text_80x25);
  screen.set_colours(14, 4);
  result = DesignResult{};
  derive_lengths(parameters, result);
  look_up_optimum(parameters.shortening_factor, result);
}

// The menu below the results. The number typed is the new shortening factor itself; 1 and 2,
// compared exactly with the stored value, choose the end and a new antenna.
MenuChoice run_results_menu(TextScreen& screen, DesignParameters& parameters) {
  for (;;) {
    screen.set_cursor(25, 1);
    screen.set_colours(14, 0);
    read_number(screen, parameters.shortening_factor, menu_texts::menu_prompt);
    if (parameters.shortening_factor == 1.0F) return MenuChoice::end_cycle;
    if (parameters.shortening_factor == 2.0F) return MenuChoice::new_antenna;

    // The line end of the menu input has scrolled the screen: the menu line is now on row 24,
    // and the space-factor prompt is written over it.
    screen.set_cursor(24, 1);
    read_number(screen, parameters.spacing_factor, menu_texts::spacing_prompt);
    if (parameters.spacing_factor > 0.0F) return MenuChoice::recalculate;

    // A space factor of zero or less gives nothing to calculate. The menu is asked again on
    // the row below the answered prompt, the results still above it; the typed factors stay
    // stored, and the user can end, start a new antenna or type a new pair of factors.
  }
}

}  // namespace

void run_design_cycle(TextScreen& screen) {
  DesignParameters parameters;
  DesignResult result;
  for (;;) {
    show_parameter_entry(screen, parameters);
    MenuChoice choice = MenuChoice::recalculate;
    while (choice == MenuChoice::recalculate) {
      calculate(screen, parameters, result);
      show_results_screen(screen, parameters, result);
      choice = run_results_menu(screen, parameters);
    }
    if (choice == MenuChoice::end_cycle) return;
  }
}

}  // namespace tavo
