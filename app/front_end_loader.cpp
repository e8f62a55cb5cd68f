// The front ends, each loaded from its module when it is chosen, so that a run maps only the
// libraries of the front end it shows itself in. The modules lie beside the program in the build
// and in the library folder of an installed one; a module once loaded stays until the end (its
// signal handlers and exit handler stay with it).
#include "app/front_end_loader.hpp"

#include <dlfcn.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "console/front_end_module.hpp"

namespace tavo {

namespace {

// The folder of the program file itself, wherever it was started from.
std::string program_folder() {
  std::array<char, 4096> path{};
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) return ".";
  std::string folder(path.data(), static_cast<std::size_t>(length));
  return folder.substr(0, folder.find_last_of('/'));
}

// The module's front end; nothing when the module is not there or cannot be loaded (`quiet`:
// without a word, for a front end whose libraries may well be missing).
std::unique_ptr<Device> open_front_end(const char* file_name, bool quiet) {
  const std::string folder = program_folder();
  for (const std::string& path :
       {folder + "/" + file_name, folder + "/" + TAVO_MODULE_FOLDER + "/" + file_name}) {
    if (::access(path.c_str(), R_OK) != 0) continue;
    void* module = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
      if (!quiet) std::fprintf(stderr, "tavo: %s\n", ::dlerror());
      return nullptr;
    }
    const auto open = reinterpret_cast<OpenFrontEnd>(::dlsym(module, front_end_entry));
    return std::unique_ptr<Device>(open != nullptr ? open() : nullptr);
  }
  return nullptr;
}

}  // namespace

std::unique_ptr<Device> load_front_end(FrontEndKind kind) {
  switch (kind) {
    case FrontEndKind::window:
      // The window's libraries may well be missing on a machine without a desktop.
      return open_front_end(window_module_file, true);
    case FrontEndKind::terminal:
      return open_front_end(terminal_module_file, false);
  }
  return nullptr;
}

}  // namespace tavo
