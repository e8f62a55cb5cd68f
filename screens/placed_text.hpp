// A text written at a fixed place of the text grid.
#pragma once

#include "console/text_screen.hpp"

namespace tavo {

struct PlacedText {
  int row;
  int column;
  Text text;
};

}  // namespace tavo
