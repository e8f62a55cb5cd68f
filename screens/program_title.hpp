// The program title that stands at the top of both introductory graphics screens.
#pragma once

#include <array>

#include "console/session.hpp"
#include "screens/placed_text.hpp"

namespace tavo {

inline constexpr std::array<PlacedText, 3> program_title = {{
    {2, 28, " TAVO V 6.0 von QX0ZZZ"},
    {3, 4, "         B E R E C H N U N G   L O G A R.- P E R I O D I S C H E R  "},
    {4, 4, "                       D I P O L A N T E N N E N"},
}};

// Writes the three title lines at their places, each followed by a line end, in the colours in
// force; the cursor is then at row 5, column 1.
void write_program_title(Session& session);

}  // namespace tavo
