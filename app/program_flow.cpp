#include "app/program_flow.hpp"

#include "app/design_cycle.hpp"
#include "console/failure.hpp"
#include "screens/closing_screen.hpp"
#include "screens/construction_screen.hpp"
#include "screens/gain_diagram.hpp"

namespace tavo {

void run_program(TextScreen& screen) {
  reset_failures();
  try {
    show_gain_diagram(screen);
    show_construction_screen(screen);
    run_design_cycle(screen);
    show_closing_screen(screen);
    end_program(screen, EndReason::normal_end);
  } catch (const ProgramEnded& ended) {
    // A break and a failure report end the run here as well, at whatever step they happen.
    screen.device().finish(screen, ended.reason);
  }
}

}  // namespace tavo
