#include "app/program_flow.hpp"

#include "console/failure.hpp"

namespace tavo {

void run_program(TextScreen& screen) {
  reset_failures();
  try {
    end_program(screen, EndReason::normal_end);
  } catch (const ProgramEnded& ended) {
    screen.device().finish(screen, ended.reason);
  }
}

}  // namespace tavo
