// A front end built as a module that the program loads when it chooses that front end (the
// window): the file name, the one entry point, which the module defines and the program's loader
// looks up, and the mark that tells the loader, before anything of the module runs, that the file
// is a front end of this program that speaks its side of the seam.
#pragma once

#include <cstdint>

namespace tavo {

class Device;

// Opens the front end's device (open_sdl_window_device()); the
// caller owns what it returns, null when the front end cannot show TAVO here.
using OpenFrontEnd = Device* (*)();
inline constexpr const char* front_end_entry = "tavo_open_front_end";

inline constexpr const char* window_module_file = "tavo-window.so";

// What the module's mark holds; the program's loader reads it from the file and compares it
// with its own before it loads the module.
struct FrontEndMark {
  char name[8];
  // Raised whenever what crosses the seam changes: Device, Keyboard, Key, the entry point.
  std::uint32_t seam_revision;
  // The C++ ABI of the compiler (the virtual calls and the exceptions cross the seam).
  std::uint32_t cxx_abi;
  std::uint32_t pointer_size;
  std::uint32_t reserved;
};
inline constexpr const char* front_end_mark_symbol = "tavo_front_end_mark";
inline constexpr FrontEndMark front_end_mark{
    {'T', 'A', 'V', 'O', '-', 'F', 'E', '\0'}, 1, __GXX_ABI_VERSION, sizeof(void*), 0};

}  // namespace tavo

// The entry point and the mark, defined once in each module.
extern "C" __attribute__((visibility("default"))) tavo::Device* tavo_open_front_end();
extern "C" __attribute__((visibility("default"))) const tavo::FrontEndMark tavo_front_end_mark;
