#include "platform/window/sdl_window.hpp"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

#include "console/break_looks.hpp"
#include "console/text_screen.hpp"
#include "platform/pixels/app_icon.hpp"
#include "platform/pixels/screen_pixels.hpp"
#include "platform/window/sdl_keys.hpp"
#include "platform/window/sdl_signals.hpp"
#include "platform/window/sdl_x11.hpp"
#include "platform/window/window_state.hpp"

namespace tavo {

namespace {

using window_state::Blink;
using window_state::Display;
using window_state::Drawing;
using window_state::KeyPress;
using window_state::Life;
using window_state::LifeEvent;
// Room left on the desktop for the window's frame and title when the first size is chosen.
constexpr int decoration_allowance = 48;
// The most rectangles of changed rows put into the window at once.
constexpr int max_runs_put = 16;

bool is_real_display(const char* driver) {
  if (driver == nullptr) return false;
  for (const char* name : {"x11", "wayland", "windows", "cocoa"}) {
    if (std::strcmp(driver, name) == 0) return true;
  }
  return false;
}

// What the window manager needs only once the window is there, set after the first frame so as
// not to hold up the first picture (the minimum size asks the display for the size hints set
// so far, and the icon's sizes are drawn and sent): the window is not made smaller than
// 640×480, and the icon of the title bar and the task list, the largest for displays that take
// one icon, on X11 every size.
void after_first_frame(SDL_Window* window) {
  SDL_SetWindowMinimumSize(window, surface_width, surface_height);
  std::vector<std::uint32_t> icon = app_icon_argb(largest_window_icon);
  SDL_Surface* icon_surface =
      SDL_CreateRGBSurfaceWithFormatFrom(icon.data(), largest_window_icon, largest_window_icon, 32,
                                         largest_window_icon * 4, SDL_PIXELFORMAT_ARGB8888);
  if (icon_surface != nullptr) SDL_SetWindowIcon(window, icon_surface);
  SDL_FreeSurface(icon_surface);
  x11::set_icons(window);
}

class SdlWindowDevice final : public Device {
 public:
  SdlWindowDevice(SDL_Window* window, Uint32 signal_event)
      : window_(window), signal_event_(signal_event) {}
  SdlWindowDevice(const SdlWindowDevice&) = delete;
  SdlWindowDevice& operator=(const SdlWindowDevice&) = delete;
  ~SdlWindowDevice() override { close(); }

  void present(const TextScreen& screen) override;
  void pump(Keyboard& keyboard) override;
  void wait(Keyboard& keyboard) override;
  void finish(const TextScreen& screen, EndReason reason) override;

 private:
  // Every event that SDL has or that the display has sent, handled.
  void take_events(Keyboard& keyboard);
  void handle(const SDL_Event& event, Keyboard& keyboard);
  void end_by_window(Keyboard& keyboard, LifeEvent event);
  static bool text_follows();
  void show(const TextScreen& screen);
  void show_frame(std::span<const RowRange> runs);
  void toggle_full_screen();
  void measure_room();
  void close();

  SDL_Window* window_;
  std::unique_ptr<SignalWatcher> signals_;  // from the first frame on
  Uint32 signal_event_;
  SDL_Surface* staging_ = nullptr;  // only for a window surface that is not 32-bit RGB
  ShownFrame frame_;                // what the window shows, unscaled
  // The window surface that holds the frame shown, and its size.
  SDL_Surface* drawn_surface_ = nullptr;
  int drawn_width_ = 0;
  int drawn_height_ = 0;
  // The size the window really has, where the display can tell (0: as SDL says): without a
  // window manager a request for full screen is granted by SDL but by no one else.
  int room_width_ = 0;
  int room_height_ = 0;
  const TextScreen* shown_ = nullptr;
  Life life_ = Life::hidden;
  Blink blink_;
  Drawing drawing_ = Drawing::current;
  Display display_ = Display::windowed;
  KeyPress last_key_ = KeyPress::fresh;
  BreakLooks looks_;                // the display's looks for a break while the program draws
  std::uint16_t modifiers_ = 0;     // of the latest key event, for the text that follows it
  std::int32_t text_scancode_ = 0;  // the key press whose text comes next (0: none)
};

void SdlWindowDevice::present(const TextScreen& screen) {
  shown_ = &screen;
  blink_ = window_state::presented(blink_, has_blinking_cells(screen), SDL_GetTicks64());
  if (life_ == Life::hidden) {
    SDL_ShowWindow(window_);
    life_ = window_state::next(life_, LifeEvent::first_frame);
    show(screen);
    after_first_frame(window_);
    // From now on a signal closes the window.
    signals_ = std::make_unique<SignalWatcher>();
    signals_->start();
    signals_->connect(signal_event_);
    return;
  }
  show(screen);
}

// Renders the model and puts into the window the rows that differ from what it shows.
void SdlWindowDevice::show(const TextScreen& screen) {
  const int height_before = frame_.image().height;
  frame_.update(screen, blink_.glyphs_shown());
  // A change of the display mode changes the size of the frame and where it goes.
  if (frame_.image().height != height_before) drawing_ = Drawing::whole_needed;
  show_frame(frame_.changed_runs());
}

// The program looks for a break before each output, up to a hundred times for one screen: SDL's
// pump is a dozen system calls, the look whether the display has sent anything or SDL holds an
// event (a signal's) one and a lock; that look is taken only when one is due.
void SdlWindowDevice::pump(Keyboard& keyboard) {
  if (drawing_ == Drawing::current) {
    if (!looks_.due()) return;
    if (x11::nothing_sent() && SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_FALSE) return;
  }
  take_events(keyboard);
}

void SdlWindowDevice::take_events(Keyboard& keyboard) {
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) handle(event, keyboard);
  looks_.taken();
  if (drawing_ == Drawing::whole_needed) show_frame({});
}

void SdlWindowDevice::wait(Keyboard& keyboard) {
  take_events(keyboard);
  while (!keyboard.has_key() && !keyboard.break_requested()) {
    SDL_Event event;
    int got = 0;
    if (blink_.running()) {
      const Uint64 now = SDL_GetTicks64();
      if (now >= blink_.next_change_ms) {
        blink_ = window_state::ticked(blink_, now);
        if (shown_ != nullptr) show(*shown_);
        continue;
      }
      got = SDL_WaitEventTimeout(&event, static_cast<int>(blink_.next_change_ms - now));
      if (got == 0) continue;
    } else {
      got = SDL_WaitEvent(&event);
      if (got == 0) {
        SDL_Delay(10);  // an error of the event queue: do not spin on it
        continue;
      }
    }
    handle(event, keyboard);
    take_events(keyboard);
  }
}

void SdlWindowDevice::finish(const TextScreen& screen, EndReason) {
  // A text screen with something on it (a failure report, an entry screen left by a break)
  // stays until a key is pressed or the window is closed, as it stayed on the PC's monitor.
  if (window_ != nullptr && !window_state::ended_by_window(life_) &&
      screen.mode() == DisplayMode::text_80x25 && shows_anything(render_screen(screen))) {
    present(screen);
    life_ = window_state::next(life_, LifeEvent::last_screen_held);
    // Keys typed before the last screen appeared do not count.
    Keyboard typed_before;
    take_events(typed_before);
    if (!window_state::ended_by_window(life_)) {
      Keyboard typed_now;
      wait(typed_now);
    }
  }
  close();
}

void SdlWindowDevice::end_by_window(Keyboard& keyboard, LifeEvent event) {
  life_ = window_state::next(life_, event);
  keyboard.request_break();
}

void SdlWindowDevice::handle(const SDL_Event& event, Keyboard& keyboard) {
  KeyOutcome outcome;
  switch (event.type) {
    case SDL_QUIT:
      end_by_window(keyboard, LifeEvent::closed_by_user);
      return;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        end_by_window(keyboard, LifeEvent::closed_by_user);
      } else if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                 event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                 event.window.event == SDL_WINDOWEVENT_RESTORED ||
                 event.window.event == SDL_WINDOWEVENT_SHOWN) {
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) measure_room();
        drawing_ = Drawing::whole_needed;
      }
      return;
    case SDL_KEYUP:
      modifiers_ = event.key.keysym.mod;
      return;
    case SDL_KEYDOWN:
      modifiers_ = event.key.keysym.mod;
      text_scancode_ = event.key.keysym.scancode;
      last_key_ = event.key.repeat != 0 ? KeyPress::repeated : KeyPress::fresh;
      // A key held down from before does not end the wait at the last screen.
      if (!window_state::key_counts(life_, last_key_)) return;
      outcome = map_sdl_key({SdlKeyEvent::Kind::key_down,
                             event.key.keysym.sym,
                             event.key.keysym.scancode,
                             modifiers_,
                             {},
                             text_follows()});
      break;
    case SDL_TEXTINPUT:
      if (!window_state::key_counts(life_, last_key_)) return;
      outcome = map_sdl_key(
          {SdlKeyEvent::Kind::text_input, 0, text_scancode_, modifiers_, event.text.text});
      // Only the first text after a key press is that key's own.
      text_scancode_ = 0;
      break;
    default:
      if (x11::destroyed(event)) {
        end_by_window(keyboard, LifeEvent::destroyed);
      } else if (event.type == signal_event_) {
        end_by_window(keyboard, LifeEvent::closed_by_user);
      }
      return;
  }
  for (const Key key : outcome.keys) keyboard.press(key);
  if (outcome.break_key) keyboard.request_break();
  if (outcome.toggle_full_screen) toggle_full_screen();
}

void SdlWindowDevice::toggle_full_screen() {
  display_ = window_state::toggled(display_);
  SDL_SetWindowFullscreen(window_, display_ == Display::full_screen
                                       ? static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP)
                                       : 0U);
  measure_room();
  drawing_ = Drawing::whole_needed;
}

// A window manager answers a request for full screen by resizing the window, and SDL reports the
// new size; without one the window keeps its size while SDL's surface takes the desktop's. The
// frame is drawn for the size the display says the window has.
void SdlWindowDevice::measure_room() {
  room_width_ = 0;
  room_height_ = 0;
  x11::window_size(window_, room_width_, room_height_);
}

// SDL queues the text of a key press right behind it, both taken from one event of the display.
bool SdlWindowDevice::text_follows() {
  SDL_Event next;
  return SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
         next.type == SDL_TEXTINPUT;
}

void SdlWindowDevice::show_frame(std::span<const RowRange> runs) {
  if (!window_state::shows_frames(life_)) return;
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr) return;
  const Uint32 format = surface->format->format;
  const bool direct = format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888;
  // A new surface (after a resize), an exposed window or a surface of another pixel format is
  // drawn whole; otherwise only the rows that changed.
  const bool whole = drawing_ == Drawing::whole_needed || surface != drawn_surface_ ||
                     surface->w != drawn_width_ || surface->h != drawn_height_ || !direct;
  drawing_ = Drawing::current;
  if (!whole && runs.empty()) return;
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
  // The part of the surface that the window shows.
  const int room_width = room_width_ > 0 ? std::min(room_width_, target->w) : target->w;
  const int room_height = room_height_ > 0 ? std::min(room_height_, target->h) : target->h;
  const PixelTarget pixels{static_cast<Pixel*>(target->pixels), room_width, room_height,
                           target->pitch / 4};
  const Pixel alpha = format == SDL_PIXELFORMAT_ARGB8888 ? 0xFF000000U : 0U;
  const ScreenImage& frame = frame_.image();
  const Placement placement = place_image(room_width, room_height, frame.width, frame.height);
  if (whole) {
    scale_into(frame, placement, pixels, alpha);
  } else {
    scale_rows(frame, placement, pixels, runs, alpha);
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
  // The runs of changed rows in one call: SDL sends them to the display together and then waits
  // once for it.
  std::array<SDL_Rect, max_runs_put> changed{};
  int count = 0;
  for (const RowRange run : runs) {
    const RowRange band = target_rows(placement, run, room_height);
    if (band.empty()) continue;
    if (count == max_runs_put) {
      // More runs than rectangles: the last one reaches down to the end of the rest.
      SDL_Rect& last = changed[static_cast<std::size_t>(count - 1)];
      last.h = band.end - last.y;
      continue;
    }
    changed[static_cast<std::size_t>(count++)] = {0, band.first, room_width, band.end - band.first};
  }
  if (count > 0) SDL_UpdateWindowSurfaceRects(window_, changed.data(), count);
}

// The signal watcher stops last: closing the window and SDL needs the X server, and a signal
// that came before ends the process when the server does not answer.
void SdlWindowDevice::close() {
  if (window_ == nullptr) return;
  SDL_FreeSurface(staging_);
  staging_ = nullptr;
  if (life_ == Life::destroyed) {
    // SDL would wait for the window that is gone to be unmapped, for ever: leave SDL as it is,
    // the process ends next.
    window_ = nullptr;
  } else {
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    SDL_Quit();
    x11::after_end();
  }
  life_ = window_state::next(life_, LifeEvent::closed_by_program);
  if (signals_ != nullptr) signals_->end_of_run();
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
  // set on the window after its first frame (after_first_frame), for the title bar and the task
  // list.
  ::setenv("SDL_VIDEO_X11_WMCLASS", TAVO_APP_ID, 0);
  ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", TAVO_APP_ID, 0);
  x11::before_start();
  // Until the first frame a signal ends the process through the program's own handlers (nothing
  // is shown yet); the watcher takes the signals from then on (see SignalWatcher).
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
  if (window == nullptr || signal_event == static_cast<Uint32>(-1)) {
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_Quit();
    x11::after_end();
    return nullptr;
  }
  for (const Uint32 unused : {SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP,
                              SDL_MOUSEWHEEL, SDL_FINGERDOWN, SDL_FINGERUP, SDL_FINGERMOTION,
                              SDL_DROPFILE, SDL_DROPTEXT, SDL_DROPBEGIN, SDL_DROPCOMPLETE}) {
    SDL_EventState(unused, SDL_IGNORE);
  }
  SDL_StartTextInput();
  x11::watch(window);
  return std::make_unique<SdlWindowDevice>(window, signal_event);
}

}  // namespace tavo
