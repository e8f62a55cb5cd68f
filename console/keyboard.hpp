// The keyboard as the program sees it: keys waiting in type-ahead and the break request.
// The front ends fill it; the line input and the break poll read it.
#pragma once

#include <cstdint>
#include <deque>

namespace tavo {

inline constexpr std::uint8_t key_return = 13;
inline constexpr std::uint8_t key_backspace = 8;
inline constexpr std::uint8_t key_escape = 27;

// One key press: a code page 437 character code (RETURN 13, Backspace 8, Escape 27, a key
// without a character code 0), or the Left arrow key.
struct Key {
  std::uint8_t code = 0;
  bool left_arrow = false;
  bool operator==(const Key&) const = default;

  static constexpr Key character(std::uint8_t code) { return Key{code, false}; }
  static constexpr Key left() { return Key{0, true}; }
  static constexpr Key without_code() { return Key{0, false}; }
};

// The code that Ctrl gives with the keys [ \ ] on the PC: 27, 28 and 29 (with a letter, the
// letter's place in the alphabet); 0 for any other character.
constexpr std::uint8_t control_code_of_bracket(char32_t character) {
  switch (character) {
    case U'[':
      return 27;
    case U'\\':
      return 28;
    case U']':
      return 29;
    default:
      return 0;
  }
}

// The front ends fill the keyboard through the two virtual calls press() and request_break().
// A front end loaded from a module carries a C++ runtime of its own; through these calls the
// type-ahead's memory is always taken and given back by the program's code, which made the
// keyboard, never by the module's.
class Keyboard {
 public:
  Keyboard() = default;
  Keyboard(const Keyboard&) = delete;
  Keyboard& operator=(const Keyboard&) = delete;
  virtual ~Keyboard() = default;

  // Type-ahead: keys are read in the order in which they were pressed.
  virtual void press(Key key) { waiting_.push_back(key); }
  bool has_key() const { return !waiting_.empty(); }
  Key take_key() {
    Key key = waiting_.front();
    waiting_.pop_front();
    return key;
  }
  std::size_t waiting_count() const { return waiting_.size(); }

  // Ctrl+Break: only sets the flag; the main flow acts on it at its polling points.
  virtual void request_break() { break_requested_ = true; }
  bool break_requested() const { return break_requested_; }
  // Acting on a break: the flag is cleared and every waiting key is thrown away.
  void take_break() {
    break_requested_ = false;
    waiting_.clear();
  }

 private:
  std::deque<Key> waiting_;
  bool break_requested_ = false;
};

}  // namespace tavo
