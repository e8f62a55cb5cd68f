// Libraries that lie where a front end's module should: each leaves a file when anything of it
// runs (its constructor runs as soon as it is loaded), so that the test sees whether the loader
// ran code it should have refused. FOREIGN_KIND says what the library is:
//   1  a library of someone else's: no mark, its "entry point" a number
//   2  a module of another TAVO: the mark of another seam, the entry a function
//   3  the right mark, but the entry point a number
//   4  a module of this program's seam whose entry opens no device: the sample module of the
//      builds without the window's
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "console/front_end_module.hpp"

namespace {

[[gnu::constructor]] void leave_a_trace() {
  if (const char* trace = std::getenv("TAVO_FOREIGN_TRACE")) {
    if (std::FILE* file = std::fopen(trace, "w")) std::fclose(file);
  }
}

}  // namespace

#if FOREIGN_KIND == 2
constexpr tavo::FrontEndMark other_seam() {
  tavo::FrontEndMark mark = tavo::front_end_mark;
  mark.seam_revision += 1;
  return mark;
}
const tavo::FrontEndMark tavo_front_end_mark = other_seam();
tavo::Device* tavo_open_front_end() {
  leave_a_trace();
  return nullptr;
}
#elif FOREIGN_KIND == 4
const tavo::FrontEndMark tavo_front_end_mark = tavo::front_end_mark;
tavo::Device* tavo_open_front_end() {
  return nullptr;
}
#else
#if FOREIGN_KIND == 3
const tavo::FrontEndMark tavo_front_end_mark = tavo::front_end_mark;
#endif
// Data under the entry point's name.
extern "C" __attribute__((visibility("default")))
std::uint64_t entry_as_data __asm__("tavo_open_front_end");
std::uint64_t entry_as_data = 42;
#endif
