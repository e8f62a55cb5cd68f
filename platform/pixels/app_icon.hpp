// TAVO's icon: the side view of the construction sketch (the six elements on the two booms, the
// tip lines, the white line along the boom) drawn afresh for each icon size in the 16 colours,
// every line a whole pixel wide, so that it stays crisp at 16 pixels too. Pure; the window sets
// it as its icon and the build writes it as the PNG files of the desktop entry.
#pragma once

#include <cstdint>
#include <vector>

namespace tavo {

// The icon sizes that are installed (the build's TAVO_ICON_SIZES).
inline constexpr int app_icon_sizes[] = {TAVO_ICON_SIZES};
// The browser's site: the sizes its web app manifest names (the build's TAVO_SITE_ICON_SIZES).
inline constexpr int site_icon_sizes[] = {TAVO_SITE_ICON_SIZES};
// The window carries the sizes up to this one (a title bar, a task list, a window switcher).
inline constexpr int largest_window_icon = 64;

// size×size colour numbers (0–15), row by row from the top left; colour 0 is the background.
std::vector<std::uint8_t> draw_app_icon(int size);

// The same as 32-bit pixels 0xAARRGGBB: the colours of the text mode, fully opaque.
std::vector<std::uint32_t> app_icon_argb(int size);

}  // namespace tavo
