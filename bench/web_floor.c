/* The floor of the page figures: the least a WebAssembly page does to show one 640×480 frame.
   The module makes the frame's RGBA bytes; web_floor.html puts them into its canvas. */
#include <stdint.h>

#define WIDTH 640
#define HEIGHT 480

static uint8_t frame[WIDTH * HEIGHT * 4];

__attribute__((export_name("draw"))) uint8_t* draw(void) {
  for (int y = 0; y < HEIGHT; ++y) {
    for (int x = 0; x < WIDTH; ++x) {
      uint8_t* pixel = frame + (y * WIDTH + x) * 4;
      /* A grid in two of the PC colours on black, as the gain diagram has. */
      const int line = x % 32 == 0 || y % 16 == 0;
      pixel[0] = 0;
      pixel[1] = 0;
      pixel[2] = line ? 0xAA : 0;
      pixel[3] = 0xFF;
    }
  }
  return frame;
}
