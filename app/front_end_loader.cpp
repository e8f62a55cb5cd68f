// The front ends: the terminal's is linked into the program (it needs nothing beyond the C
// library); the window's is loaded from its module when it is chosen, so that a terminal run maps
// none of SDL2 and its libraries. The module lies beside the program in the build and in the
// library folder of an installed one; once loaded it stays until the end (its signal handlers
// and exit handler stay with it).
#include "app/front_end_loader.hpp"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <optional>
#include <vector>

#include "app/module_check.hpp"
#include "console/front_end_module.hpp"
#include "platform/terminal/terminal.hpp"

namespace tavo {

namespace {

// The folder of the program file itself, wherever it was started from; nothing where it cannot be
// known (no /proc, a path longer than the system's paths).
std::optional<std::string> program_folder() {
  std::array<char, PATH_MAX + 1> path{};
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= path.size() || path[0] != '/') {
    return std::nullopt;
  }
  std::string folder(path.data(), static_cast<std::size_t>(length));
  return folder.substr(0, folder.find_last_of('/'));
}

LoadedFrontEnd fault(const char* file_name, const std::string& reason) {
  return {nullptr, std::string("das Modul ") + file_name + ' ' + reason};
}

LoadedFrontEnd open_front_end(const char* file_name) {
  // Never the current folder or another that the user stands in: only where this program's own
  // modules lie.
  const std::optional<std::string> folder = program_folder();
  const std::vector<std::string> folders =
      folder ? std::vector<std::string>{*folder, *folder + "/" + TAVO_MODULE_FOLDER}
             : std::vector<std::string>{TAVO_INSTALLED_MODULE_FOLDER};
  for (const std::string& in : folders) {
    const std::string path = in + "/" + file_name;
    if (::access(path.c_str(), F_OK) != 0) continue;
    if (const std::optional<std::string> why = module_file_fault(path)) {
      return fault(file_name, "(" + path + ") " + *why);
    }
    // The module itself is linked to be bound whole when it is loaded (a function it calls that
    // its libraries lack fails here, not in the middle of a run); the libraries it brings along
    // are bound as each function is first called, as for any program: binding all of SDL2's
    // dozens of libraries at once took half a millisecond of the window's start.
    void* module = ::dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (module == nullptr) {
      const char* error = ::dlerror();
      return fault(file_name, std::string("ließ sich nicht laden: ") +
                                  (error != nullptr ? error : path.c_str()));
    }
    const auto* mark = static_cast<const FrontEndMark*>(::dlsym(module, front_end_mark_symbol));
    const auto open = reinterpret_cast<OpenFrontEnd>(::dlsym(module, front_end_entry));
    if (mark == nullptr || std::memcmp(mark, &front_end_mark, sizeof front_end_mark) != 0 ||
        open == nullptr) {
      return fault(file_name, "(" + path + ") gehört zu einem anderen TAVO");
    }
    return {std::unique_ptr<Device>(open()), {}};
  }
  if (!folder) {
    return fault(
        file_name,
        std::string("fehlt im Ordner des installierten Programms (") +
            TAVO_INSTALLED_MODULE_FOLDER +
            "), und der Ordner dieses Programms ist unbekannt (/proc/self/exe ist nicht lesbar)");
  }
  return fault(file_name, "fehlt (gesucht in " + folders.front() + " und " + folders.back() + ")");
}

}  // namespace

LoadedFrontEnd load_front_end(FrontEndKind kind) {
  switch (kind) {
    case FrontEndKind::window:
      return open_front_end(window_module_file);
    case FrontEndKind::terminal:
      return {open_terminal_device(), {}};
  }
  return {};
}

}  // namespace tavo
