// The one scale rule of every front end that scales the console (the window, the browser's
// page): how large the 640×480 frame is shown in a room of device pixels. The text mode
// (640×400) is shown at the scale of the graphics frame, so that the picture keeps its size from
// screen to screen. Pure.
#pragma once

namespace tavo {

// The room the frame is shown in: its size in logical pixels (CSS pixels in the page, screen
// coordinates in the window) and the device pixels per logical pixel.
struct ScaleRoom {
  double width = 0;
  double height = 0;
  double pixel_ratio = 1;
};

enum class ScaleKind {
  // Every source pixel a square of `scale` × `scale` device pixels, nearest neighbour: exact.
  whole,
  // Enlarged by `scale` (the next whole number above the fitting factor) with nearest neighbour,
  // then reduced to fit with linear filtering: every source pixel the same width, nothing blurred
  // by more than the one device pixel at its edges.
  sharp,
};

// The share of the fitting size (along the side that limits it) that a whole-number scale must
// reach to be used. 1920×1080 at 2× (89 %) and 3840×2160 at 4× (89 %) stay exact; 1366×768 at 1×
// (63 %), 1280×800 at 1× (60 %) and 1440×900 at 1× (53 %) are scaled to fit.
inline constexpr double whole_scale_fill = 0.85;

struct FrameScale {
  ScaleKind kind = ScaleKind::whole;
  int scale = 1;      // whole: the scale; sharp: the enlargement before the reduction
  double factor = 1;  // device pixels per source pixel
  int width = 640;    // the 640×480 frame as shown, in device pixels
  int height = 480;
  bool operator==(const FrameScale&) const = default;
};

FrameScale choose_frame_scale(ScaleRoom room);

// The size in device pixels of an image of the console (640×480 or 640×400) at the frame's
// scale: the text mode as high as its rows take at the same factor.
struct ShownSize {
  int width;
  int height;
  bool operator==(const ShownSize&) const = default;
};
ShownSize shown_size(const FrameScale& frame, int image_width, int image_height);

}  // namespace tavo
