// The headless front end for tests: keys come from a script, the model is read back directly.
#pragma once

#include <cstddef>
#include <deque>
#include <string_view>
#include <vector>

#include "console/device.hpp"
#include "console/text_screen.hpp"

namespace tavo {

// Thrown when the program waits for a key and the script has none left (or the step budget is
// spent): the run cannot go on.
struct ScriptExhausted {};

class HeadlessDevice final : public Device {
 public:
  // Keys pressed while the program waits: each wait takes the next one.
  void type(std::string_view bytes);  // every byte a key with that code (13 is RETURN)
  void press(Key key);
  void press_break();  // Ctrl+Break while waiting
  // Keys pressed while a screen is still being drawn, after the keys scripted before them have
  // been read: they arrive at the next event pump.
  void type_ahead(std::string_view bytes);
  void press_break_while_drawing();

  // At most this many waits; the next one ends the run with ScriptExhausted.
  void limit_waits(std::size_t waits) { wait_budget_ = waits; }

  void present(const TextScreen& screen) override;
  void pump(Keyboard& keyboard) override;
  void wait(Keyboard& keyboard) override;
  void finish(const TextScreen& screen, EndReason reason) override;

  std::size_t presents() const { return presents_; }
  std::size_t waits() const { return waits_; }
  bool finished() const { return finished_; }
  EndReason end_reason() const { return end_reason_; }
  std::size_t keys_left() const { return script_.size(); }

  // Keeps a copy of the model as it stood at each wait for a key (the screens a user sees), and
  // the model at the end of the run.
  void keep_screens(bool keep) { keep_screens_ = keep; }
  const std::vector<TextScreen>& screens_at_waits() const { return screens_at_waits_; }

 private:
  struct Step {
    Key key;
    bool is_break;
    bool early;  // pressed while drawing: taken in by the next pump
  };
  void deliver(const Step& step, Keyboard& keyboard);
  std::deque<Step> script_;
  bool keep_screens_ = false;
  const TextScreen* presented_ = nullptr;
  std::vector<TextScreen> screens_at_waits_;
  std::size_t wait_budget_ = static_cast<std::size_t>(-1);
  std::size_t presents_ = 0;
  std::size_t waits_ = 0;
  bool finished_ = false;
  EndReason end_reason_ = EndReason::normal_end;
};

}  // namespace tavo
