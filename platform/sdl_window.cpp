#include "platform/sdl_window.hpp"

#include <SDL.h>
#include <SDL_syswm.h>
#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "console/text_screen.hpp"
#include "platform/app_icon.hpp"
#include "platform/screen_pixels.hpp"
#include "platform/sdl_keys.hpp"

namespace tavo {

namespace {

// Blinking characters are shown and hidden in turn, about twice a second as on the PC.
constexpr Uint64 blink_phase_ms = 267;
// Room left on the desktop for the window's frame and title when the first size is chosen.
constexpr int decoration_allowance = 48;

bool is_real_display(const char* driver) {
  if (driver == nullptr) return false;
  for (const char* name : {"x11", "wayland", "windows", "cocoa"}) {
    if (std::strcmp(driver, name) == 0) return true;
  }
  return false;
}

// SIGINT, SIGTERM and SIGHUP end the program as a break does. A signal handler cannot wake
// SDL_WaitEvent (SDL resumes its poll after the interruption), so the three signals are
// blocked in every thread and taken by one thread that waits for nothing else and posts an
// event for each. The signals are blocked before SDL starts, so threads of SDL keep them
// blocked too.
class SignalWatcher {
 public:
  SignalWatcher() {
    sigemptyset(&signals_);
    sigaddset(&signals_, SIGINT);
    sigaddset(&signals_, SIGTERM);
    sigaddset(&signals_, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &signals_, &previous_mask_);
  }
  SignalWatcher(const SignalWatcher&) = delete;
  SignalWatcher& operator=(const SignalWatcher&) = delete;
  ~SignalWatcher() {
    stop();
    pthread_sigmask(SIG_SETMASK, &previous_mask_, nullptr);
  }

  void start(Uint32 event_type) {
    event_type_ = event_type;
    thread_ = std::thread([this] { run(); });
  }

  // Ends the waiting thread; a signal that arrives from now on is already too late to matter.
  void stop() {
    if (!thread_.joinable()) return;
    stopping_ = true;
    pthread_kill(thread_.native_handle(), SIGHUP);
    thread_.join();
    const timespec no_time{};
    while (sigtimedwait(&signals_, nullptr, &no_time) > 0) {
    }
  }

 private:
  void run() {
    for (;;) {
      int signal_number = 0;
      if (sigwait(&signals_, &signal_number) != 0) continue;
      if (stopping_) return;
      SDL_Event event{};
      event.type = event_type_;
      SDL_PushEvent(&event);
    }
  }

  sigset_t signals_{};
  sigset_t previous_mask_{};
  Uint32 event_type_ = 0;
  std::atomic<bool> stopping_ = false;
  std::thread thread_;
};

#if defined(TAVO_WINDOW_X11) && defined(SDL_VIDEO_DRIVER_X11)
// On X11 a request on a window that is already gone fails, and Xlib's default handler then ends
// the process with exit code 1. That happens when the window is destroyed from outside (xkill,
// a window manager's forced close), and now and then after a normal close too, when the error
// of a request on the window reaches SDL only as it closes its connections. These errors are
// ignored. The handler is set before SDL starts, so that SDL, which puts back the handler it
// found when it shuts down its connections, keeps it in force to the end.
namespace x11 {

XErrorHandler previous_error_handler = nullptr;
bool error_handler_set = false;
Window our_window = 0;

int on_error(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow || error->error_code == BadDrawable) return 0;
  return previous_error_handler != nullptr ? previous_error_handler(display, error) : 0;
}

// The X server is gone, and with it everything there was to show or give back.
int on_connection_lost(Display*) {
  std::_Exit(0);
}

void before_start() {
  previous_error_handler = XSetErrorHandler(on_error);
  error_handler_set = true;
}

// A window destroyed from outside counts as closed.
void watch(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) return;
  our_window = info.info.x11.window;
  XSetIOErrorHandler(on_connection_lost);
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool destroyed(const SDL_Event& event) {
  if (event.type != SDL_SYSWMEVENT || event.syswm.msg->subsystem != SDL_SYSWM_X11) return false;
  const XEvent& x_event = event.syswm.msg->msg.x11.event;
  return x_event.type == DestroyNotify && x_event.xdestroywindow.window == our_window;
}

// After SDL has shut down: Xlib's own handlers again.
void after_end() {
  if (!error_handler_set) return;
  XSetErrorHandler(previous_error_handler);
  XSetIOErrorHandler(nullptr);
  error_handler_set = false;
  our_window = 0;
}

}  // namespace x11
#else
namespace x11 {
void before_start() {}
void watch(SDL_Window*) {}
bool destroyed(const SDL_Event&) {
  return false;
}
void after_end() {}
}  // namespace x11
#endif

class SdlWindowDevice final : public Device {
 public:
  SdlWindowDevice(SDL_Window* window, std::unique_ptr<SignalWatcher> signals, Uint32 signal_event)
      : window_(window), signals_(std::move(signals)), signal_event_(signal_event) {}
  SdlWindowDevice(const SdlWindowDevice&) = delete;
  SdlWindowDevice& operator=(const SdlWindowDevice&) = delete;
  ~SdlWindowDevice() override { close(); }

  void present(const TextScreen& screen) override;
  void pump(Keyboard& keyboard) override;
  void wait(Keyboard& keyboard) override;
  void finish(const TextScreen& screen, EndReason reason) override;

 private:
  void handle(const SDL_Event& event, Keyboard& keyboard);
  void end_by_window(Keyboard& keyboard);
  void show(const TextScreen& screen);
  void show_frame(RowRange rows);
  void close();

  SDL_Window* window_;
  std::unique_ptr<SignalWatcher> signals_;
  Uint32 signal_event_;
  SDL_Surface* staging_ = nullptr;  // only for a window surface that is not 32-bit RGB
  ScreenImage frame_;               // what the window shows, unscaled
  ScreenImage next_frame_;          // the frame being made, compared with the one shown
  // The window surface that holds the frame shown, and its size.
  SDL_Surface* drawn_surface_ = nullptr;
  int drawn_width_ = 0;
  int drawn_height_ = 0;
  const TextScreen* shown_ = nullptr;
  bool blinking_ = false;
  bool blink_on_ = true;
  Uint64 next_blink_ = 0;
  bool redraw_pending_ = false;  // the whole window needs drawing again
  bool window_shown_ = false;    // with the first frame: no empty window before it
  bool full_screen_ = false;
  bool ended_by_window_ = false;   // closed, or ended by a signal: nothing is left to show
  bool window_destroyed_ = false;  // from outside, without a close request
  bool holding_last_screen_ = false;
  bool last_key_repeated_ = false;
  std::uint16_t modifiers_ = 0;  // of the latest key event, for the text that follows it
};

void SdlWindowDevice::present(const TextScreen& screen) {
  shown_ = &screen;
  const bool blinking = has_blinking_cells(screen);
  if (blinking && !blinking_) {
    blink_on_ = true;
    next_blink_ = SDL_GetTicks64() + blink_phase_ms;
  }
  blinking_ = blinking;
  if (!window_shown_) {
    SDL_ShowWindow(window_);
    window_shown_ = true;
  }
  show(screen);
}

// Renders the model and puts into the window the rows that differ from what it shows.
void SdlWindowDevice::show(const TextScreen& screen) {
  render_screen(screen, blink_on_, next_frame_);
  // A change of the display mode changes the size of the frame and where it goes.
  if (next_frame_.height != frame_.height) redraw_pending_ = true;
  const RowRange rows = changed_rows(frame_, next_frame_);
  std::swap(frame_, next_frame_);
  show_frame(rows);
}

void SdlWindowDevice::pump(Keyboard& keyboard) {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) handle(event, keyboard);
  if (redraw_pending_) show_frame({0, 0});
}

void SdlWindowDevice::wait(Keyboard& keyboard) {
  pump(keyboard);
  while (!keyboard.has_key() && !keyboard.break_requested()) {
    SDL_Event event;
    int got = 0;
    if (blinking_) {
      const Uint64 now = SDL_GetTicks64();
      if (now >= next_blink_) {
        blink_on_ = !blink_on_;
        next_blink_ = now + blink_phase_ms;
        if (shown_ != nullptr) show(*shown_);
        continue;
      }
      got = SDL_WaitEventTimeout(&event, static_cast<int>(next_blink_ - now));
      if (got == 0) continue;
    } else {
      got = SDL_WaitEvent(&event);
      if (got == 0) {
        SDL_Delay(10);  // an error of the event queue: do not spin on it
        continue;
      }
    }
    handle(event, keyboard);
    pump(keyboard);
  }
}

void SdlWindowDevice::finish(const TextScreen& screen, EndReason) {
  // A text screen with something on it (a failure report, an entry screen left by a break)
  // stays until a key is pressed or the window is closed, as it stayed on the PC's monitor.
  if (window_ != nullptr && !ended_by_window_ && screen.mode() == DisplayMode::text_80x25 &&
      shows_anything(render_screen(screen))) {
    present(screen);
    holding_last_screen_ = true;
    // Keys typed before the last screen appeared do not count.
    Keyboard typed_before;
    pump(typed_before);
    if (!ended_by_window_) {
      Keyboard typed_now;
      wait(typed_now);
    }
  }
  close();
}

void SdlWindowDevice::end_by_window(Keyboard& keyboard) {
  ended_by_window_ = true;
  keyboard.request_break();
}

void SdlWindowDevice::handle(const SDL_Event& event, Keyboard& keyboard) {
  KeyOutcome outcome;
  switch (event.type) {
    case SDL_QUIT:
      end_by_window(keyboard);
      return;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        end_by_window(keyboard);
      } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                 event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                 event.window.event == SDL_WINDOWEVENT_RESTORED ||
                 event.window.event == SDL_WINDOWEVENT_SHOWN) {
        redraw_pending_ = true;
      }
      return;
    case SDL_KEYUP:
      modifiers_ = event.key.keysym.mod;
      return;
    case SDL_KEYDOWN:
      modifiers_ = event.key.keysym.mod;
      last_key_repeated_ = event.key.repeat != 0;
      // A key held down from before does not end the wait at the last screen.
      if (holding_last_screen_ && last_key_repeated_) return;
      outcome = map_sdl_key({SdlKeyEvent::Kind::key_down,
                             event.key.keysym.sym,
                             event.key.keysym.scancode,
                             modifiers_,
                             {}});
      break;
    case SDL_TEXTINPUT:
      if (holding_last_screen_ && last_key_repeated_) return;
      outcome = map_sdl_key({SdlKeyEvent::Kind::text_input, 0, 0, modifiers_, event.text.text});
      break;
    default:
      if (x11::destroyed(event)) {
        window_destroyed_ = true;
        end_by_window(keyboard);
      } else if (event.type == signal_event_) {
        end_by_window(keyboard);
      }
      return;
  }
  for (const Key key : outcome.keys) keyboard.press(key);
  if (outcome.break_key) keyboard.request_break();
  if (outcome.toggle_full_screen) {
    full_screen_ = !full_screen_;
    SDL_SetWindowFullscreen(window_,
                            full_screen_ ? static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP) : 0U);
    redraw_pending_ = true;
  }
}

void SdlWindowDevice::show_frame(RowRange rows) {
  if (!window_shown_) return;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  const Uint32 format = surface->format->format;
  const bool direct = format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
  // A new surface (after a resize), an exposed window or a surface of another pixel format is
  // drawn whole; otherwise only the rows that changed.
  const bool whole = redraw_pending_ || surface != drawn_surface_ || surface->w != drawn_width_ ||
                     surface->h != drawn_height_ || !direct;
  redraw_pending_ = false;
  if (!whole && rows.empty()) return;
  SDL_Surface* target = surface;
  if (!direct) {
    if (staging_ == nullptr || staging_->w != surface->w || staging_->h != surface->h) {
      SDL_FreeSurface(staging_);
      staging_ =
          SDL_CreateRGBSurfaceWithFormat(0, surface->w, surface->h, 32, SDL_PIXELFORMAT_RGB888);
      if (staging_ == nullptr) return;
    }
    target = staging_;
  }
  if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0) return;
  const PixelTarget pixels{static_cast<Pixel*>(target->pixels), target->w, target->h,
                           target->pitch / 4};
  const Pixel alpha = format == SDL_PIXELFORMAT_ARGB8888 ? 0xFF000000U : 0U;
  const Placement placement = place_image(target->w, target->h, frame_.width, frame_.height);
  if (whole) {
    scale_into(frame_, placement, pixels, alpha);
  } else {
    scale_rows(frame_, placement, pixels, rows, alpha);
  }
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  if (!direct) SDL_BlitSurface(staging_, nullptr, surface, nullptr);
  drawn_surface_ = surface;
  drawn_width_ = surface->w;
  drawn_height_ = surface->h;
  if (whole) {
    SDL_UpdateWindowSurface(window_);
    return;
  }
  const RowRange band = target_rows(placement, rows, surface->h);
  const SDL_Rect changed{0, band.first, surface->w, band.end - band.first};
  if (changed.h > 0) SDL_UpdateWindowSurfaceRects(window_, &changed, 1);
}

void SdlWindowDevice::close() {
  if (window_ == nullptr) return;
  signals_->stop();
  SDL_FreeSurface(staging_);
  staging_ = nullptr;
  if (window_destroyed_) {
    // SDL would wait for the window that is gone to be unmapped, for ever: leave SDL as it is,
    // the process ends next.
    window_ = nullptr;
    return;
  }
  SDL_DestroyWindow(window_);
  window_ = nullptr;
  SDL_Quit();
  x11::after_end();
}

// The first window size: the largest whole-number scale of 640×480 that the desktop has room for.
int first_scale() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  return std::max(
      1, std::min(usable.w / surface_width, (usable.h - decoration_allowance) / surface_height));
}

}  // namespace

std::unique_ptr<Device> open_sdl_window_device() {
#if !defined(_WIN32) && !defined(__APPLE__)
  // Here only X11 and Wayland are real displays, and neither is reachable without its variable.
  // SDL would load its X11 driver only to find no server: 1.2 MB more in the terminal.
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
  };
  if (!set("DISPLAY") && !set("WAYLAND_DISPLAY")) return nullptr;
#endif
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // The window surface with our own integer scaling: no renderer, no GL stack, no vsync.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Only the drivers of real displays are tried (the offscreen and KMSDRM drivers never are).
  // Wayland only when a compositor announces itself: its library otherwise complains on the
  // terminal that the terminal front end is about to use.
  SDL_SetHint(SDL_HINT_VIDEODRIVER, std::getenv("WAYLAND_DISPLAY") != nullptr
                                        ? "x11,wayland,windows,cocoa"
                                        : "x11,windows,cocoa");
  // The window class (X11) and application id (Wayland), read when SDL starts, name the desktop
  // entry: the desktop shows the window under TAVO's menu entry and icon. The icon itself is
  // set on the window below, for the title bar and the task list.
  ::setenv("SDL_VIDEO_X11_WMCLASS", TAVO_APP_ID, 0);
  ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", TAVO_APP_ID, 0);
  auto signals = std::make_unique<SignalWatcher>();
  x11::before_start();
  if (SDL_Init(SDL_INIT_VIDEO) != 0 || !is_real_display(SDL_GetCurrentVideoDriver())) {
    SDL_Quit();
    x11::after_end();
    return nullptr;
  }
  const Uint32 signal_event = SDL_RegisterEvents(1);
  const int scale = first_scale();
  SDL_Window* window = SDL_CreateWindow("TAVO", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        surface_width * scale, surface_height * scale,
                                        SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
  if (window != nullptr) {
    std::vector<std::uint32_t> icon = app_icon_argb(64);
    SDL_Surface* icon_surface = SDL_CreateRGBSurfaceWithFormatFrom(icon.data(), 64, 64, 32, 64 * 4,
                                                                   SDL_PIXELFORMAT_ARGB8888);
    if (icon_surface != nullptr) SDL_SetWindowIcon(window, icon_surface);
    SDL_FreeSurface(icon_surface);
  }
  if (window == nullptr || signal_event == static_cast<Uint32>(-1)) {
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_Quit();
    x11::after_end();
    return nullptr;
  }
  SDL_SetWindowMinimumSize(window, surface_width, surface_height);
  for (const Uint32 unused : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP,
                              SDL_MOUSEWHEEL, SDL_FINGERDOWN, SDL_FINGERUP, SDL_FINGERMOTION,
                              SDL_DROPFILE, SDL_DROPTEXT, SDL_DROPBEGIN, SDL_DROPCOMPLETE}) {
    SDL_EventState(unused, SDL_IGNORE);
  }
  SDL_StartTextInput();
  x11::watch(window);
  signals->start(signal_event);
  return std::make_unique<SdlWindowDevice>(window, std::move(signals), signal_event);
}

}  // namespace tavo
