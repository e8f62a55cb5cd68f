// The window device's state, one explicit state per concern, and every change of it here: the
// window's life from hidden to closed, the blink of blinking characters, whether the window shows
// the frame or needs it drawn whole, windowed or full screen, and whether the latest key was held
// down. Pure, no SDL: the device applies these, the tests run them.
#pragma once

#include <cstdint>

#include "platform/pixels/screen_pixels.hpp"

namespace tavo::window_state {

// The window's life.
enum class Life {
  hidden,               // created, not yet shown: no empty window before the first frame
  shown,                // showing the program's frames
  holding_last_screen,  // the run has ended; its last text screen stays until a key
  ended_by_window,      // closed by the user, or ended by a signal: nothing is left to show
  destroyed,            // destroyed from outside, without a close request
  closed,               // the program has closed the window
};

enum class LifeEvent {
  first_frame,        // a frame is about to be shown
  last_screen_held,   // the run ended on a screen that must stay
  closed_by_user,     // the close button, a quit request, a signal
  destroyed,          // the window is gone, destroyed from outside
  closed_by_program,  // the device closes the window
};

constexpr Life next(Life life, LifeEvent event) {
  if (life == Life::closed) return life;
  switch (event) {
    case LifeEvent::first_frame:
      return life == Life::hidden ? Life::shown : life;
    case LifeEvent::last_screen_held:
      return life == Life::shown || life == Life::hidden ? Life::holding_last_screen : life;
    case LifeEvent::closed_by_user:
      return life == Life::destroyed ? life : Life::ended_by_window;
    case LifeEvent::destroyed:
      return Life::destroyed;
    case LifeEvent::closed_by_program:
      return Life::closed;
  }
  return life;
}

// Whether the window can still show something (it exists and was shown).
constexpr bool shows_frames(Life life) {
  return life == Life::shown || life == Life::holding_last_screen;
}
// Whether the user's side has ended the run: the window must not wait for anything more.
constexpr bool ended_by_window(Life life) {
  return life == Life::ended_by_window || life == Life::destroyed;
}

// The blink of blinking characters, shown and hidden in turn about twice a second as on the PC.
enum class BlinkPhase {
  steady,  // no blinking character: no timer
  on,      // the blinking characters shown
  off,     // hidden
};

// The phase of the window and the browser alike, as the window's clock counts.
inline constexpr std::uint64_t blink_phase_ms = std::uint64_t{tavo::blink_phase_ms};

struct Blink {
  BlinkPhase phase = BlinkPhase::steady;
  std::uint64_t next_change_ms = 0;

  bool glyphs_shown() const { return phase != BlinkPhase::off; }
  bool running() const { return phase != BlinkPhase::steady; }
};

// A screen is presented: blinking starts shown, a screen without blinking cells stops the timer.
constexpr Blink presented(Blink blink, bool blinking, std::uint64_t now_ms) {
  if (!blinking) return {BlinkPhase::steady, 0};
  if (blink.phase == BlinkPhase::steady) return {BlinkPhase::on, now_ms + blink_phase_ms};
  return blink;
}

// The time has come: the other phase, and the time of the next change.
constexpr Blink ticked(Blink blink, std::uint64_t now_ms) {
  if (blink.phase == BlinkPhase::steady || now_ms < blink.next_change_ms) return blink;
  return {blink.phase == BlinkPhase::on ? BlinkPhase::off : BlinkPhase::on,
          now_ms + blink_phase_ms};
}

// What the window shows of the frame.
enum class Drawing {
  current,       // the window shows the frame; only changed rows need drawing
  whole_needed,  // exposed, resized, switched: everything is drawn again
};

enum class Display { windowed, full_screen };

constexpr Display toggled(Display display) {
  return display == Display::windowed ? Display::full_screen : Display::windowed;
}

// The latest key press: held down from before (a repeat) or pressed afresh.
enum class KeyPress { fresh, repeated };

// At the last screen a key held down from before does not end the wait.
constexpr bool key_counts(Life life, KeyPress press) {
  return life != Life::holding_last_screen || press == KeyPress::fresh;
}

}  // namespace tavo::window_state
