// The background colour that each screen sets before it first uses it.
#pragma once

namespace tavo {

inline int bg_color = 0;

}  // namespace tavo
