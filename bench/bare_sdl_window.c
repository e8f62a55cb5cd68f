/* The floor of the window front end: the least an SDL2 program does to show a 640×480 frame and
 * answer keys, on the lightest path (the window surface, no renderer, no GL stack). Opens the
 * window, paints one frame, then waits for keys; every key paints the whole frame again in the
 * other of two colours. Escape, closing the window or SIGTERM ends it.
 *
 *   tavo_bare_sdl_window [scale]      (default 1: a 640×480 window)
 */
#include <SDL.h>
#include <stdlib.h>

static void paint(SDL_Window* window, Uint32 red, Uint32 green, Uint32 blue) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == NULL) return;
  SDL_FillRect(surface, NULL, SDL_MapRGB(surface->format, (Uint8)red, (Uint8)green, (Uint8)blue));
  SDL_UpdateWindowSurface(window);
}

int main(int argc, char** argv) {
  const int scale = argc > 1 ? atoi(argv[1]) : 1;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window = SDL_CreateWindow("bare SDL2 window", SDL_WINDOWPOS_CENTERED,
                                        SDL_WINDOWPOS_CENTERED, 640 * scale, 480 * scale, 0);
  if (window == NULL) return 1;
  int dark = 1;
  paint(window, 0x00, 0x00, 0xAA);
  SDL_Event event;
  while (SDL_WaitEvent(&event)) {
    if (event.type == SDL_QUIT) break;
    if (event.type == SDL_KEYDOWN) {
      if (event.key.keysym.sym == SDLK_ESCAPE) break;
      dark = !dark;
      paint(window, 0x00, 0x00, dark ? 0xAA : 0xFF);
    } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
      paint(window, 0x00, 0x00, dark ? 0xAA : 0xFF);
    }
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
