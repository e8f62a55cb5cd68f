/*
 * Plays one ordered script of keys and breaks to a program and can record the screens it shows.
 * Steps marked early are delivered by pump, the others singly by wait, so an early step stays
 * behind the ordinary ones scripted before it.
 */
#include "platform/headless/headless.hpp"

namespace tavo {

void HeadlessDevice::type(std::string_view bytes) {
  for (char byte : bytes) {
    script_.push_back({Key::character(static_cast<std::uint8_t>(byte)), false, false});
  }
}

void HeadlessDevice::press(Key key) {
  script_.push_back({key, false, false});
}

void HeadlessDevice::press_break() {
  script_.push_back({Key{}, true, false});
}

void HeadlessDevice::type_ahead(std::string_view bytes) {
  for (char byte : bytes) {
    script_.push_back({Key::character(static_cast<std::uint8_t>(byte)), false, true});
  }
}

void HeadlessDevice::press_break_while_drawing() {
  script_.push_back({Key{}, true, true});
}

void HeadlessDevice::deliver(const Step& step, Keyboard& keyboard) {
  if (step.is_break) {
    keyboard.request_break();
  } else {
    keyboard.press(step.key);
  }
}

void HeadlessDevice::present(const TextScreen& screen) {
  ++presents_;
  // Only the address is kept, so the screen must outlive later waits; wait then copies its state
  // at that moment.
  presented_ = &screen;
}

void HeadlessDevice::pump(Keyboard& keyboard) {
  // Stops at the first ordinary step: after type("A") and type_ahead("B"), B arrives only once a
  // wait has taken A.
  while (!script_.empty() && script_.front().early) {
    deliver(script_.front(), keyboard);
    script_.pop_front();
  }
}

void HeadlessDevice::wait(Keyboard& keyboard) {
  pump(keyboard);
  if (keyboard.has_key() || keyboard.break_requested()) return;
  // The screen stands waiting for a key, even where the script has none left for it.
  if (keep_screens_ && presented_ != nullptr) screens_at_waits_.push_back(*presented_);
  if (script_.empty() || waits_ >= wait_budget_) throw ScriptExhausted{};
  ++waits_;
  // The step is passed by reference into the queue, so it is removed only after delivery.
  deliver(script_.front(), keyboard);
  script_.pop_front();
}

void HeadlessDevice::finish(const TextScreen& screen, EndReason reason) {
  if (keep_screens_) screens_at_waits_.push_back(screen);
  finished_ = true;
  end_reason_ = reason;
}

}  // namespace tavo
