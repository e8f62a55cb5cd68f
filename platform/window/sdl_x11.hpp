// What the window needs of X11 beside SDL: errors of requests on a window that is gone are
// ignored, and a window destroyed from outside counts as closed. Without X11 these do nothing.
#pragma once

#include <SDL.h>

namespace tavo::x11 {

// Before SDL starts: our error handler in place of Xlib's, which would end the process.
void before_start();
// Once the window exists: its destruction from outside is reported as an SDL_SYSWMEVENT, and a
// lost connection to the X server ends the process.
void watch(SDL_Window* window);
// Whether the event says that the watched window was destroyed.
bool destroyed(const SDL_Event& event);
// After SDL has shut down: Xlib's own handlers again.
void after_end();

}  // namespace tavo::x11
