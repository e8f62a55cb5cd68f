/*
 * Plays scripted keys and breaks to a program in place of a user. One queue holds steps for waits,
 * the other steps that arrive while drawing; pump empties the second, while wait pumps first and
 * takes from the first only if nothing is pending.
 */
#include "platform/headless.hpp"

namespace tavo {

void HeadlessDevice::type(std::string_view bytes) {
  // The cast keeps bytes from 128 up as codes 128 to 255, where char is signed.
  for (char byte : bytes)
    script_.push_back({Key::character(static_cast<std::uint8_t>(byte)), false});
}

void HeadlessDevice::press(Key key) {
  script_.push_back({key, false});
}

void HeadlessDevice::press_break() {
  script_.push_back({Key{}, true});
}

void HeadlessDevice::type_ahead(std::string_view bytes) {
  for (char byte : bytes)
    early_.push_back({Key::character(static_cast<std::uint8_t>(byte)), false});
}

void HeadlessDevice::press_break_while_drawing() {
  early_.push_back({Key{}, true});
}

void HeadlessDevice::present(const TextScreen&) {
  ++presents_;
}

void HeadlessDevice::pump(Keyboard& keyboard) {
  while (!early_.empty()) {
    const Step step = early_.front();
    early_.pop_front();
    if (step.is_break) {
      keyboard.request_break();
    } else {
      keyboard.press(step.key);
    }
  }
}

void HeadlessDevice::wait(Keyboard& keyboard) {
  pump(keyboard);
  // A pending key or break satisfies the wait without using a scripted step or counting against
  // the budget.
  if (keyboard.has_key() || keyboard.break_requested()) return;
  if (script_.empty() || waits_ >= wait_budget_) throw ScriptExhausted{};
  ++waits_;
  const Step step = script_.front();
  script_.pop_front();
  if (step.is_break) {
    keyboard.request_break();
  } else {
    keyboard.press(step.key);
  }
}

void HeadlessDevice::finish(const TextScreen&, EndReason reason) {
  finished_ = true;
  end_reason_ = reason;
}

}  // namespace tavo
