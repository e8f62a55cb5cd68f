#include "app/program_flow.hpp"

#include "app/design_cycle.hpp"
#include "console/failure.hpp"
#include "screens/closing_screen.hpp"
#include "screens/construction_screen.hpp"
#include "screens/gain_diagram.hpp"

namespace tavo {

void run_program(Session& session) {
  try {
    show_gain_diagram(session);
    show_construction_screen(session);
    run_design_cycle(session);
    show_closing_screen(session);
    session.end_program(EndReason::normal_end);
  } catch (const ProgramEnded& ended) {
    // A break and a failure report end the run here as well, at whatever step they happen.
    session.device().finish(session.screen(), ended.reason);
  }
}

}  // namespace tavo
