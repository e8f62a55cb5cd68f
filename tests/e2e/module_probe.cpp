// The window's module loaded as the program loads it, for the builds that have no window of their
// own: beside this probe lies the module made for the tests, under the window's file name, or a
// changed copy of it. Where the module cannot be used, the program's one line on standard error
// and exit code 1; a module taken: exit code 0.
#include <cstdio>

#include "app/device_fit.hpp"
#include "app/front_end_loader.hpp"

int main() {
  const tavo::LoadedFrontEnd loaded = tavo::load_front_end(tavo::FrontEndKind::window);
  if (!loaded.fault.empty()) {
    std::fprintf(stderr, "%s\n", tavo::module_fault_message({loaded.fault}).c_str());
    return 1;
  }
  return 0;
}
