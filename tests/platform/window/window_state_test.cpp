#include "platform/window/window_state.hpp"

#include <gtest/gtest.h>

namespace tavo::window_state {
namespace {

struct LifeCase {
  Life from;
  LifeEvent event;
  Life to;
};

// Every event from every state the device meets.
TEST(WindowLife, EveryTransition) {
  const LifeCase cases[] = {
      {Life::hidden, LifeEvent::first_frame, Life::shown},
      {Life::shown, LifeEvent::first_frame, Life::shown},
      {Life::holding_last_screen, LifeEvent::first_frame, Life::holding_last_screen},
      {Life::ended_by_window, LifeEvent::first_frame, Life::ended_by_window},
      {Life::shown, LifeEvent::last_screen_held, Life::holding_last_screen},
      {Life::hidden, LifeEvent::last_screen_held, Life::holding_last_screen},
      // Closed before the last screen: nothing to hold.
      {Life::ended_by_window, LifeEvent::last_screen_held, Life::ended_by_window},
      {Life::hidden, LifeEvent::closed_by_user, Life::ended_by_window},
      {Life::shown, LifeEvent::closed_by_user, Life::ended_by_window},
      {Life::holding_last_screen, LifeEvent::closed_by_user, Life::ended_by_window},
      // A window destroyed from outside stays so: SDL must not be asked to destroy it again.
      {Life::destroyed, LifeEvent::closed_by_user, Life::destroyed},
      {Life::shown, LifeEvent::destroyed, Life::destroyed},
      {Life::holding_last_screen, LifeEvent::destroyed, Life::destroyed},
      {Life::ended_by_window, LifeEvent::destroyed, Life::destroyed},
      {Life::destroyed, LifeEvent::closed_by_program, Life::closed},
      {Life::shown, LifeEvent::closed_by_program, Life::closed},
      {Life::closed, LifeEvent::first_frame, Life::closed},
      {Life::closed, LifeEvent::closed_by_user, Life::closed},
      {Life::closed, LifeEvent::destroyed, Life::closed},
  };
  for (const LifeCase& c : cases) {
    EXPECT_EQ(next(c.from, c.event), c.to)
        << static_cast<int>(c.from) << " + " << static_cast<int>(c.event);
  }
}

TEST(WindowLife, WhatEachStateAllows) {
  EXPECT_FALSE(shows_frames(Life::hidden));
  EXPECT_TRUE(shows_frames(Life::shown));
  EXPECT_TRUE(shows_frames(Life::holding_last_screen));
  EXPECT_FALSE(shows_frames(Life::ended_by_window));
  EXPECT_FALSE(shows_frames(Life::destroyed));
  EXPECT_FALSE(shows_frames(Life::closed));
  EXPECT_FALSE(ended_by_window(Life::shown));
  EXPECT_FALSE(ended_by_window(Life::holding_last_screen));
  EXPECT_TRUE(ended_by_window(Life::ended_by_window));
  EXPECT_TRUE(ended_by_window(Life::destroyed));
  // Held keys count everywhere but at the last screen.
  EXPECT_TRUE(key_counts(Life::shown, KeyPress::repeated));
  EXPECT_TRUE(key_counts(Life::holding_last_screen, KeyPress::fresh));
  EXPECT_FALSE(key_counts(Life::holding_last_screen, KeyPress::repeated));
}

// Blinking starts with the characters shown, changes every phase and keeps its clock while the
// screen is presented again; a screen without blinking cells stops it.
TEST(WindowBlink, PhasesAndTheirClock) {
  Blink blink;
  EXPECT_FALSE(blink.running());
  EXPECT_TRUE(blink.glyphs_shown());
  blink = presented(blink, true, 1000);
  EXPECT_EQ(blink.phase, BlinkPhase::on);
  EXPECT_EQ(blink.next_change_ms, 1000 + blink_phase_ms);
  EXPECT_EQ(ticked(blink, 1000 + blink_phase_ms - 1).phase, BlinkPhase::on);
  blink = presented(blink, true, 1100);  // a key echoed: the clock runs on
  EXPECT_EQ(blink.next_change_ms, 1000 + blink_phase_ms);
  blink = ticked(blink, 1300);
  EXPECT_EQ(blink.phase, BlinkPhase::off);
  EXPECT_FALSE(blink.glyphs_shown());
  EXPECT_EQ(blink.next_change_ms, 1300 + blink_phase_ms);
  blink = ticked(blink, 1300 + blink_phase_ms);
  EXPECT_EQ(blink.phase, BlinkPhase::on);
  blink = presented(blink, false, 1700);
  EXPECT_EQ(blink.phase, BlinkPhase::steady);
  EXPECT_EQ(ticked(blink, 5000).phase, BlinkPhase::steady);
  // Blinking again after a pause starts shown.
  EXPECT_EQ(presented(ticked(presented(blink, true, 2000), 2300), true, 2400).phase,
            BlinkPhase::off);
  EXPECT_EQ(presented(presented(blink, false, 2500), true, 2600).phase, BlinkPhase::on);
}

TEST(WindowDisplay, AltEnterTogglesFullScreen) {
  EXPECT_EQ(toggled(Display::windowed), Display::full_screen);
  EXPECT_EQ(toggled(toggled(Display::windowed)), Display::windowed);
}

}  // namespace
}  // namespace tavo::window_state
