/*
 * Picks one scale for the 640×480 frame from the room's device pixels, then sizes any console
 * image by that same scale, so text and graphics screens match.
 */
#include "platform/pixels/scale_rule.hpp"

#include <algorithm>
#include <cmath>

#include "console/text_screen.hpp"

namespace tavo {

namespace {

// A factor computed from a room's size can miss a whole number by a rounding error.
constexpr double factor_slack = 1e-9;

int floor_of(double value) {
  return static_cast<int>(std::floor(value + factor_slack));
}

}  // namespace

FrameScale choose_frame_scale(ScaleRoom room) {
  // Rounded to whole device pixels and at least 1, so an empty room still gives a positive fit.
  const double device_width = std::max(1.0, std::floor(room.width * room.pixel_ratio + 0.5));
  const double device_height = std::max(1.0, std::floor(room.height * room.pixel_ratio + 0.5));
  const double fit = std::min(device_width / surface_width, device_height / surface_height);
  const int whole = floor_of(fit);
  if (whole >= 1 && static_cast<double>(whole) / fit >= whole_scale_fill - factor_slack) {
    return {ScaleKind::whole, whole, static_cast<double>(whole), surface_width * whole,
            surface_height * whole};
  }
  // 1366×768 at ratio 1 fits 1.6 times; 1/1.6 is under 0.85, so this gives enlargement 2, factor
  // 1.6 and 1024×768. Below a fit of 1 the enlargement is 1.
  return {ScaleKind::sharp, whole + 1, fit, std::max(1, floor_of(surface_width * fit)),
          std::max(1, floor_of(surface_height * fit))};
}

ShownSize shown_size(const FrameScale& frame, int image_width, int image_height) {
  if (frame.kind == ScaleKind::whole) {
    return {image_width * frame.scale, image_height * frame.scale};
  }
  if (image_width == surface_width && image_height == surface_height) {
    return {frame.width, frame.height};
  }
  // At factor 1.6 a 640×400 text image becomes 1024×640.
  return {std::max(1, floor_of(image_width * frame.factor)),
          std::max(1, floor_of(image_height * frame.factor))};
}

}  // namespace tavo
