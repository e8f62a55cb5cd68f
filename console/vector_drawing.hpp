// Lines, boxes and circles on the 640×480 surface of the graphics mode. Coordinates are rounded
// to whole pixels (ties to even); everything outside the surface is clipped. Without a colour
// the drawing colour is used; a colour is taken modulo 16. Drawing in the text mode is failure 5.
#pragma once

#include <optional>

#include "console/session.hpp"

namespace tavo {

void draw_line(Session& session, float x1, float y1, float x2, float y2,
               std::optional<int> colour = std::nullopt);
void draw_box(Session& session, float x1, float y1, float x2, float y2,
              std::optional<int> colour = std::nullopt);
void fill_box(Session& session, float x1, float y1, float x2, float y2,
              std::optional<int> colour = std::nullopt);
void draw_circle(Session& session, float centre_x, float centre_y, float radius,
                 std::optional<int> colour = std::nullopt);

}  // namespace tavo
