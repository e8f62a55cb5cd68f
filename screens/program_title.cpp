#include "screens/program_title.hpp"

namespace tavo {

void write_program_title(TextScreen& screen) {
  for (const PlacedText& line : program_title) {
    screen.set_cursor(line.row, line.column);
    screen.write_text(line.text);
    screen.end_line();
  }
}

}  // namespace tavo
