// One pixel of a drawn screen and the colour number it must have, for tables of pixel facts.
#pragma once

#include <ostream>

namespace tavo::testing {

struct PixelCase {
  const char* name;
  int x;
  int y;
  int colour;
};

inline std::ostream& operator<<(std::ostream& out, const PixelCase& c) {
  return out << c.name;
}

}  // namespace tavo::testing
