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
// The window's icon in several sizes (_NET_WM_ICON), where SDL sets one: the window manager picks
// the size it shows, for the title bar and the task list.
void set_icons(SDL_Window* window);
// The size the window has on the X server, which SDL's idea of it can miss (full screen asked for
// with no window manager to grant it). False, and nothing set, where it cannot be told.
bool window_size(SDL_Window* window, int& width, int& height);
// Whether the watched window's display has certainly sent nothing that SDL has not taken yet:
// nothing in Xlib's queue, nothing to read on the connection. False where it cannot be told.
bool nothing_sent();
// Whether the event says that the watched window was destroyed.
bool destroyed(const SDL_Event& event);
// After SDL has shut down: Xlib's own handlers again.
void after_end();

}  // namespace tavo::x11
