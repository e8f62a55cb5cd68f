// The side view of the antenna on the construction screen, in the coordinates of the 640×480
// graphics mode: the lines and bars that the screen draws and that the program's icon is drawn
// from. Pure data, apart from the screens so that the pixel code of the icon may see it.
#pragma once

#include <array>

#include "console/colours.hpp"

namespace tavo::sketch {

// A line from (x1, y1) to (x2, y2) or a filled box with these corners, in one colour.
struct Shape {
  int x1, y1, x2, y2, colour;
};

// Thin lines along the element tips.
inline constexpr std::array<Shape, 2> tip_lines = {{
    {90, 57, 480, 113, colours::light_grey},
    {90, 275, 480, 219, colours::light_grey},
}};

// The boom: a line along its top edge, a line down past its right end, and the bar.
inline constexpr Shape boom_top_edge{100, 158, 462, 158, colours::light_green};
inline constexpr Shape boom_end{463, 158, 463, 169, colours::light_green};
inline constexpr Shape boom_bar{60, 160, 461, 171, colours::light_magenta};

// The element bars: an upper and a lower bar for each of the six elements, the two of one
// element on different booms, the colours alternating from element to element.
inline constexpr std::array<Shape, 12> element_bars = {{
    {105, 61, 109, 160, colours::light_magenta},
    {105, 173, 109, 271, colours::light_green},
    {195, 74, 199, 158, colours::light_green},
    {195, 172, 199, 258, colours::light_magenta},
    {275, 85, 279, 159, colours::light_magenta},
    {275, 173, 279, 247, colours::light_green},
    {345, 95, 348, 158, colours::light_green},
    {345, 172, 348, 237, colours::light_magenta},
    {405, 104, 408, 159, colours::light_magenta},
    {405, 172, 408, 228, colours::light_green},
    {455, 111, 457, 158, colours::light_green},
    {455, 172, 457, 221, colours::light_magenta},
}};

// The white line along the middle of the boom, drawn over everything.
inline constexpr Shape boom_middle{90, 165, 480, 165, colours::white};

}  // namespace tavo::sketch
