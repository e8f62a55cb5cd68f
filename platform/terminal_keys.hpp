// The terminal's input byte stream turned into the keys of the PC keyboard: code page 437
// characters, RETURN, Backspace, Escape, the Left arrow, keys without a character code and the
// break request. Pure: bytes and the time they arrived go in, keys come out into a Keyboard.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "console/keyboard.hpp"
#include "console/utf8.hpp"

namespace tavo {

class TerminalKeyDecoder {
 public:
  using Clock = std::chrono::steady_clock;
  using TimePoint = Clock::time_point;

  // An Escape with nothing after it for this long is the Escape key itself, not the start of a
  // key sequence.
  static constexpr std::chrono::milliseconds escape_timeout{50};

  // Takes one byte that arrived at `now`; the keys it completes go into `keyboard`.
  void feed(std::uint8_t byte, TimePoint now, Keyboard& keyboard);
  // Settles a sequence that has waited out the timeout by `now`.
  void expire(TimePoint now, Keyboard& keyboard);
  // When expire() must be called at the latest; nothing while no sequence is pending.
  std::optional<TimePoint> deadline() const;

  // The terminal's answer to the primary device attributes request, once it has come: whether
  // the terminal draws sixel graphics.
  std::optional<bool> sixel_reported() const { return sixel_reported_; }

 private:
  enum class State : std::uint8_t {
    ground,
    escape,       // ESC seen
    csi,          // ESC [ and parameters
    ss3,          // ESC O and parameters
    console_key,  // ESC [ [: a function key of the Linux console, one byte follows
    mouse,        // ESC [ M: three bytes of an old-style mouse report follow
    utf8,         // inside a multi-byte UTF-8 character
    report,       // ESC P, ESC ], ESC _, ESC ^ or ESC X: a string up to BEL or ESC \ follows
  };

  void settle(Keyboard& keyboard);
  void ground_byte(std::uint8_t byte, Keyboard& keyboard);
  void finish_csi(std::uint8_t final_byte, Keyboard& keyboard);
  void finish_ss3(std::uint8_t final_byte, Keyboard& keyboard);
  void finish_kitty_key(Keyboard& keyboard);
  void deliver(Key key, Keyboard& keyboard);
  void reset();

  State state_ = State::ground;
  std::string parameters_;
  TimePoint last_byte_{};
  bool alt_ = false;       // the character follows an Escape: Alt held
  bool after_cr_ = false;  // the last byte was a CR: a LF right after it is the same RETURN
  Utf8Decoder utf8_;
  int mouse_left_ = 0;
  std::size_t report_length_ = 0;
  bool report_escape_ = false;  // an ESC inside the string: a backslash after it ends it
  std::optional<bool> sixel_reported_;
};

}  // namespace tavo
