// How a run ends: what the program reports when it unwinds, and what a front end is told when it
// gives the display back.
#pragma once

namespace tavo {

// How a run ended; a front end may treat the last screen differently for each.
enum class EndReason { normal_end, break_key, failure_report };

}  // namespace tavo
