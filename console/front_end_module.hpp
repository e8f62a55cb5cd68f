// A front end built as a module that the program loads when it chooses that front end: the file
// names and the one entry point, which the module defines and the program's loader looks up.
#pragma once

namespace tavo {

class Device;

// Opens the front end's device (open_terminal_device(), open_sdl_window_device()); the
// caller owns what it returns, null when the front end cannot show TAVO here.
using OpenFrontEnd = Device* (*)();
inline constexpr const char* front_end_entry = "tavo_open_front_end";

inline constexpr const char* terminal_module_file = "tavo-terminal.so";
inline constexpr const char* window_module_file = "tavo-window.so";

}  // namespace tavo

// The entry point, defined once in each module.
extern "C" __attribute__((visibility("default"))) tavo::Device* tavo_open_front_end();
