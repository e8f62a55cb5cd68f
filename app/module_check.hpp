// The check of a front end's module file before it is loaded: nothing of a file that is cut
// short, built for another machine, or not a front end of this program is ever mapped or run
// (loading runs a library's constructors, and touching a part of it beyond the end of a cut
// file ends the process with SIGBUS).
#pragma once

#include <optional>
#include <string>

#include "console/front_end_module.hpp"

namespace tavo {

// Why the module at `path` must not be loaded, as the end of a German sentence whose subject is
// the module ("ist gekürzt ..."), or nothing when it may. The file must be a shared library for
// the machine and the ELF class of this program, whole (every part that loading maps lies within
// the file), with the entry point a function and the mark equal to `expected`.
std::optional<std::string> module_file_fault(const std::string& path,
                                             const FrontEndMark& expected = front_end_mark);

}  // namespace tavo
