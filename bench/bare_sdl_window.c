/* The yardstick for the window front end: the least an SDL2 window program does. A 640×480
   window on the window surface (SDL_HINT_FRAMEBUFFER_ACCELERATION "0": no renderer, no GL),
   one frame presented, then a wait for a key; each key presents the other of two frames, so
   that the key → screen time can be measured from outside. Ends when the window is closed. */
#include <SDL.h>

static void present(SDL_Window* window, Uint8 grey) {
  SDL_Surface* surface = SDL_GetWindowSurface(window);
  if (surface == NULL) return;
  SDL_FillRect(surface, NULL, SDL_MapRGB(surface->format, grey, grey, grey));
  SDL_UpdateWindowSurface(window);
}

int main(int argc, char* argv[]) {
  (void)argc;
  (void)argv;
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
  SDL_Window* window =
      SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 640, 480, 0);
  if (window == NULL) {
    SDL_Quit();
    return 1;
  }
  Uint8 grey = 0xAA;
  present(window, grey);
  SDL_Event event;
  while (SDL_WaitEvent(&event)) {
    if (event.type == SDL_QUIT) break;
    if (event.type == SDL_KEYDOWN) {
      grey = grey == 0xAA ? 0x55 : 0xAA;
      present(window, grey);
    } else if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_EXPOSED) {
      present(window, grey);
    }
  }
  SDL_DestroyWindow(window);
  SDL_Quit();
  return 0;
}
