// The terminal front end as a module: its entry point.
#include "console/front_end_module.hpp"
#include "platform/terminal/terminal.hpp"

tavo::Device* tavo_open_front_end() {
  return tavo::open_terminal_device().release();
}

const tavo::FrontEndMark tavo_front_end_mark = tavo::front_end_mark;
