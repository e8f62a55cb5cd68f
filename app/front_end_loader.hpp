// The front ends, and how the program opens the one it chooses: the terminal linked in, the
// window from a module of its own.
#pragma once

#include <memory>
#include <string>

#include "console/device.hpp"

namespace tavo {

enum class FrontEndKind { window, terminal };

struct LoadedFrontEnd {
  // The front end's device; nothing when its module could not be used (see `fault`), or when the
  // front end cannot show TAVO here.
  std::unique_ptr<Device> device;
  // Why the module could not be used: "das Modul NAME" and the reason, in German; empty when it
  // was loaded.
  std::string fault;
};

// The terminal's device; the window's from its module, which is taken only from the program's own
// folder (or the library folder beside it), and, where that folder cannot be known, from the
// library folder of the installed program; and which is checked before anything in it runs.
LoadedFrontEnd load_front_end(FrontEndKind kind);

}  // namespace tavo
