#include "platform/window/sdl_x11.hpp"

#if defined(TAVO_WINDOW_X11) && defined(SDL_VIDEO_DRIVER_X11)
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <poll.h>

#include <cstdlib>
#include <vector>

#include "platform/pixels/app_icon.hpp"
#endif

namespace tavo::x11 {

#if defined(TAVO_WINDOW_X11) && defined(SDL_VIDEO_DRIVER_X11)

namespace {

// On X11 a request on a window that is already gone fails, and Xlib's default handler then ends
// the process with exit code 1. That happens when the window is destroyed from outside (xkill,
// a window manager's forced close), and now and then after a normal close too, when the error
// of a request on the window reaches SDL only as it closes its connections. These errors are
// ignored. The handler is set before SDL starts, so that SDL, which puts back the handler it
// found when it shuts down its connections, keeps it in force to the end.
XErrorHandler previous_error_handler = nullptr;
bool error_handler_set = false;
Window our_window = 0;
Display* our_display = nullptr;

int on_error(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable) return 0;
  return previous_error_handler != nullptr ? previous_error_handler(display, error) : 0;
}

// The X server is gone, and with it everything there was to show or give back.
int on_connection_lost(Display*) {
  std::_Exit(0);
}

}  // namespace

void before_start() {
  previous_error_handler = XSetErrorHandler(on_error);
  error_handler_set = true;
}

void watch(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  our_window = info.info.x11.window;
  our_display = info.info.x11.display;
  XSetIOErrorHandler(on_connection_lost);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

void set_icons(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  // Each size as its width, its height and its pixels, 0xAARRGGBB; Xlib takes 32-bit property
  // items as longs.
  std::vector<unsigned long> icons;
  for (const int size : app_icon_sizes) {
    if (size > largest_window_icon) continue;
    icons.push_back(static_cast<unsigned long>(size));
    icons.push_back(static_cast<unsigned long>(size));
    for (const std::uint32_t pixel : app_icon_argb(size)) icons.push_back(pixel);
  }
  Display* display = info.info.x11.display;
  XChangeProperty(display, info.info.x11.window, XInternAtom(display, "_NET_WM_ICON", False),
                  XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(icons.data()),
                  static_cast<int>(icons.size()));
  XFlush(display);
}

bool window_size(SDL_Window* window, int& width, int& height) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return false;
  }
  XWindowAttributes attributes;
  if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) == 0) {
    return false;
  }
  width = attributes.width;
  height = attributes.height;
  return true;
}

bool nothing_sent() {
  if (our_display == nullptr || XEventsQueued(our_display, QueuedAlready) > 0) return false;
  pollfd connection{ConnectionNumber(our_display), POLLIN, 0};
  return ::poll(&connection, 1, 0) == 0;
}

bool destroyed(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
  const XEvent& x_event = event.syswm.msg->msg.x11.event;
  return x_event.type == DestroyNotify && x_event.xdestroywindow.window == our_window;
}

void after_end() {
  if (!error_handler_set) return;
  XSetErrorHandler(previous_error_handler);
  XSetIOErrorHandler(nullptr);
  error_handler_set = false;
  our_window = 0;
  our_display = nullptr;
}

#else

void before_start() {}
void watch(SDL_Window*) {}
void set_icons(SDL_Window*) {}
bool window_size(SDL_Window*, int&, int&) {
  return false;
}
bool nothing_sent() {
  return false;
}
bool destroyed(const SDL_Event&) {
  return false;
}
void after_end() {}

#endif

}  // namespace tavo::x11
