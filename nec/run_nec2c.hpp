// Running Debian's nec2c on a deck: the one part of tavo-nec that starts another program.
#pragma once

#include <string>
#include <string_view>

namespace tavo::nec {

struct NecRun {
  bool missing = false;  // nec2c is not installed (not found in PATH)
  bool ran = false;      // it ran and ended with exit status 0
  std::string output;    // what it wrote to its output file
  std::string why;       // when it did not run: one German line, without the program's name
};

// Writes the deck into a folder of its own under TMPDIR (or /tmp), runs
// `nec2c -i deck -o output` there and reads the output back; the folder is removed again.
NecRun run_nec2c(std::string_view deck);

}  // namespace tavo::nec
