// The terminal's input byte stream turned into the keys of the PC keyboard: code page 437
// characters, RETURN, Backspace, Escape, the Left arrow, keys without a character code and the
// break request. Pure: bytes and the time they arrived go in, keys come out into a Keyboard.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "console/keyboard.hpp"
#include "console/utf8.hpp"
#include "platform/terminal/terminal_charset.hpp"

namespace tavo {

class TerminalKeyDecoder {
 public:
  using Clock = std::chrono::steady_clock;
  using TimePoint = Clock::time_point;

  // An Escape with nothing after it for this long is the Escape key itself, not the start of a
  // key sequence; within a sequence, each byte may take this long after the one before. A key's
  // sequence leaves the terminal in one piece, but a slow or lossy line (SSH over a mobile link)
  // can hold its second part back by a round trip: 300 ms keeps a Left arrow whose bytes come
  // 120 ms apart a Left arrow, with room to spare. The cost is that the Escape key itself takes
  // effect 0.3 s after it is pressed.
  static constexpr std::chrono::milliseconds escape_timeout{300};
  // A character that follows an Escape this closely came with it (Alt held: the terminal sends
  // both at once); one that follows later was typed after the Escape key.
  static constexpr std::chrono::milliseconds alt_pair_time{20};

  // The rest of a terminal's report that the line cut short is dropped when it comes within
  // this long of the report's last byte; keys typed meanwhile are kept.
  static constexpr std::chrono::seconds report_tail_wait{5};

  // Takes one byte that arrived at `now`; the keys it completes go into `keyboard`.
  void feed(std::uint8_t byte, TimePoint now, Keyboard& keyboard);
  // The terminal was asked about itself, the device attributes last, and its answers are
  // awaited until the attributes have come or until `until`. Meanwhile a sequence begun is not
  // settled by the timeout, so that an answer that the line splits never becomes keys, and
  // ESC P, ESC ], ESC _, ESC ^ and ESC X begin a string of the terminal's; at any other time
  // they are Alt with P ] _ ^ X, keys without a character code.
  void expect_answer(TimePoint until) { answer_until_ = until; }
  // The answers are still awaited at `now`.
  bool answer_awaited(TimePoint now) const { return !sixel_reported_ && now < answer_until_; }
  // Bytes 0x80-0xFF are characters of a single-byte set (the terminal's locale), not UTF-8.
  void read_single_bytes(const HighBytes& characters) {
    high_bytes_ = characters;
    single_byte_ = true;
  }
  // Bytes 0x80-0xFF are UTF-8 again (the terminal turned out to send UTF-8).
  void read_utf8() { single_byte_ = false; }
  // Settles a sequence that has waited out the timeout by `now`.
  void expire(TimePoint now, Keyboard& keyboard);
  // When expire() must be called at the latest; nothing while no sequence is pending.
  std::optional<TimePoint> deadline() const;

  // The terminal's answer to the primary device attributes request, once it has come: whether
  // the terminal draws sixel graphics.
  std::optional<bool> sixel_reported() const { return sixel_reported_; }
  // The terminal answered the question for its keyboard protocol flags (CSI ? u): it speaks the
  // protocol in which every key is reported unambiguously, Ctrl+Pause included.
  bool keyboard_protocol_reported() const { return keyboard_protocol_reported_; }
  // The cursor position that the terminal reported while its answers were awaited (row and
  // column from 1).
  struct CursorPosition {
    int row = 0;
    int column = 0;
    bool operator==(const CursorPosition&) const = default;
  };
  std::optional<CursorPosition> cursor_reported() const { return cursor_reported_; }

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
    report_tail,  // a report of the terminal cut short by the timeout: its rest is dropped
  };

  void settle(TimePoint now, Keyboard& keyboard);
  void tail_byte(std::uint8_t byte, Keyboard& keyboard);
  void finish_report(const std::vector<long>& fields, std::uint8_t final_byte);
  void ground_byte(std::uint8_t byte, Keyboard& keyboard);
  void finish_csi(std::uint8_t final_byte, Keyboard& keyboard);
  void finish_ss3(std::uint8_t final_byte, Keyboard& keyboard);
  void finish_kitty_key(Keyboard& keyboard);
  void high_byte(std::uint8_t byte, Keyboard& keyboard);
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
  std::string tail_;            // what came of a report's rest: digits and ';', maybe typed
  TimePoint tail_until_{};
  std::optional<bool> sixel_reported_;
  bool keyboard_protocol_reported_ = false;
  std::optional<CursorPosition> cursor_reported_;
  TimePoint answer_until_{};
  bool single_byte_ = false;
  HighBytes high_bytes_{};
};

}  // namespace tavo
