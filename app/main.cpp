#include <cstdio>

#include "app/device_choice.hpp"
#include "app/program_flow.hpp"

int main() {
  std::unique_ptr<tavo::Device> device = tavo::open_best_device();
  if (!device) {
    std::fputs("TAVO braucht ein Fenster (X11 oder Wayland) oder ein Terminal.\n", stderr);
    return 1;
  }
  tavo::Session session(*device);
  tavo::run_program(session);
  return 0;
}
