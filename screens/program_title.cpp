/*
 * Walks the title lines from top to bottom, moving the cursor before each write.
 */
#include "screens/program_title.hpp"

namespace tavo {

void write_program_title(Session& session) {
  for (const PlacedText& line : program_title) {
    session.set_cursor(line.row, line.column);
    session.write_line(line.text);
  }
}

}  // namespace tavo
