// TAVO in the browser: the program runs on the page's canvas; after the end of a run the page
// offers a fresh one, which starts from the first screen again.
#include <memory>

#include "app/program_flow.hpp"
#include "platform/web/web_device.hpp"

int main() {
  for (;;) {
    tavo::WebDevice device;
    // The console is large (the 640×480 pixels): the session lives on the heap, not on the C
    // stack.
    const auto session = std::make_unique<tavo::Session>(device);
    tavo::run_program(*session);
    device.wait_for_restart();
  }
}
