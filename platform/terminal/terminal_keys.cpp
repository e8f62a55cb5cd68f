#include "platform/terminal/terminal_keys.hpp"

#include <vector>

#include "console/cp437.hpp"

namespace tavo {

namespace {

constexpr std::uint8_t escape_byte = 0x1B;
constexpr std::size_t max_parameter_bytes = 64;

// Modifier bits of a key report (the report carries 1 + these bits); Caps Lock and Num Lock
// are states, not keys held, and do not count.
constexpr int modifier_shift = 1;
constexpr int modifier_alt = 2;
constexpr int modifier_ctrl = 4;
constexpr int modifier_meta = 32;
constexpr int modifier_locks = 64 | 128;

// The keys of the kitty keyboard report that matter here.
constexpr long kitty_caps_lock = 57358;
constexpr long kitty_scroll_lock = 57359;
constexpr long kitty_menu = 57363;
constexpr long kitty_pause = 57362;
constexpr long kitty_keypad_left = 57417;
constexpr long kitty_first_modifier = 57441;
constexpr long kitty_last_modifier = 57452;
constexpr long kitty_first_functional = 57344;
constexpr long kitty_keypad_0 = 57399;
constexpr long kitty_keypad_equal = 57415;
constexpr long kitty_keypad_separator = 57416;

// The characters of the numeric keypad in its application mode (ESC O j … ESC O y), and in the
// kitty keyboard report (KP_0 … KP_9, then decimal, / * - + Enter =). The decimal key types "."
// on every layout: it is there to type numbers, and a comma would end the number. On the German
// layout that key is the keypad's separator (ESC O l, kitty's KP_SEPARATOR), so that types "."
// too; the main keyboard's comma stays a comma.
constexpr std::string_view application_keypad = "*+.-./0123456789";
constexpr std::string_view kitty_keypad = "0123456789./*-+\r=";

// The numeric fields of a parameter string such as "1;5" or "57362;5:1"; of a field with
// sub-fields ("5:1") only the first counts. An empty field is 0.
std::vector<long> fields_of(const std::string& parameters) {
  std::vector<long> fields{0};
  bool in_subfield = false;
  for (char c : parameters) {
    if (c == ';') {
      fields.push_back(0);
      in_subfield = false;
    } else if (c == ':') {
      in_subfield = true;
    } else if (c >= '0' && c <= '9' && !in_subfield && fields.back() < 1'000'000) {
      fields.back() = fields.back() * 10 + (c - '0');
    }
  }
  return fields;
}

// The modifier bits of a report, the lock states masked; 0 when none is given.
int modifiers_of(const std::vector<long>& fields) {
  if (fields.size() < 2 || fields[1] < 1) return 0;
  return static_cast<int>(fields[1] - 1) & ~modifier_locks;
}

// The byte that a terminal sends without the keyboard protocol for the key `code` (a character
// of the main keyboard) with Ctrl held: letters and @ [ \ ] ^ _ ? (and the digits that stand for
// them on a PC keyboard) are control characters; any other key sends its own character.
std::optional<std::uint8_t> control_character(long code) {
  if ((code >= 'a' && code <= 'z') || (code >= '@' && code <= '_')) {
    return static_cast<std::uint8_t>(code & 0x1F);
  }
  switch (code) {
    case ' ':
    case '2':
      return std::uint8_t{0};
    case '3':
      return std::uint8_t{0x1B};
    case '4':
      return std::uint8_t{0x1C};
    case '5':
      return std::uint8_t{0x1D};
    case '6':
      return std::uint8_t{0x1E};
    case '7':
    case '/':
      return std::uint8_t{0x1F};
    case '8':
    case '?':
      return std::uint8_t{0x7F};
    default:
      return unicode_to_cp437(static_cast<char32_t>(code));
  }
}

}  // namespace

void TerminalKeyDecoder::reset() {
  state_ = State::ground;
  parameters_.clear();
  tail_.clear();
  mouse_left_ = 0;
}

void TerminalKeyDecoder::deliver(Key key, Keyboard& keyboard) {
  // A key pressed with Alt held arrives after an Escape; on the PC such a key has no character.
  if (alt_) key = Key::without_code();
  alt_ = false;
  keyboard.press(key);
}

void TerminalKeyDecoder::feed(std::uint8_t byte, TimePoint now, Keyboard& keyboard) {
  expire(now, keyboard);
  const TimePoint byte_before = last_byte_;
  last_byte_ = now;
  switch (state_) {
    case State::ground:
    case State::utf8:
      ground_byte(byte, keyboard);
      return;
    case State::escape:
      if (now - byte_before > alt_pair_time && byte != '[' && byte != 'O' && byte != escape_byte) {
        // Typed after the Escape key, not with Alt held.
        reset();
        deliver(Key::character(key_escape), keyboard);
        ground_byte(byte, keyboard);
      } else if (byte == '[') {
        state_ = State::csi;
      } else if (byte == 'O') {
        state_ = State::ss3;
      } else if (answer_awaited(now) &&
                 (byte == 'P' || byte == ']' || byte == '_' || byte == '^' || byte == 'X')) {
        // Only the terminal's answers begin so; Alt with one of these keys is taken below.
        state_ = State::report;
        report_length_ = 0;
        report_escape_ = false;
      } else if (byte == escape_byte) {
        // The first Escape stands alone; the second may begin a sequence.
        deliver(Key::character(key_escape), keyboard);
      } else {
        state_ = State::ground;
        alt_ = true;
        ground_byte(byte, keyboard);
      }
      return;
    case State::csi:
      if (parameters_.empty() && byte == '[') {
        state_ = State::console_key;
      } else if (parameters_.empty() && byte == 'M') {
        state_ = State::mouse;
        mouse_left_ = 3;
      } else if (byte >= 0x20 && byte <= 0x3F) {
        if (parameters_.size() < max_parameter_bytes) parameters_ += static_cast<char>(byte);
      } else if (byte >= 0x40 && byte <= 0x7E) {
        finish_csi(byte, keyboard);
        reset();
      } else {
        // Not a sequence after all: drop what was collected and take the byte on its own.
        reset();
        ground_byte(byte, keyboard);
      }
      return;
    case State::ss3:
      if (byte >= 0x20 && byte <= 0x3F) {
        if (parameters_.size() < max_parameter_bytes) parameters_ += static_cast<char>(byte);
      } else if (byte >= 0x40 && byte <= 0x7E) {
        finish_ss3(byte, keyboard);
        reset();
      } else {
        reset();
        ground_byte(byte, keyboard);
      }
      return;
    case State::console_key:
      deliver(Key::without_code(), keyboard);
      reset();
      return;
    case State::mouse:
      if (--mouse_left_ == 0) reset();
      return;
    case State::report_tail:
      tail_byte(byte, keyboard);
      return;
    case State::report:
      // A string the terminal sends about itself (an answer to a graphics command): dropped.
      ++report_length_;
      if (byte == 0x07 || (report_escape_ && byte == '\\')) {
        reset();
      } else {
        report_escape_ = byte == escape_byte;
      }
      return;
  }
}

void TerminalKeyDecoder::tail_byte(std::uint8_t byte, Keyboard& keyboard) {
  if (((byte >= '0' && byte <= '9') || byte == ';') && tail_.size() < max_parameter_bytes) {
    tail_ += static_cast<char>(byte);
    return;
  }
  if (byte == 'c' || byte == 'u') {
    // The final byte of the attributes or of the keyboard protocol's answer: all of it dropped.
    reset();
    return;
  }
  // Not the answer's rest after all: what was held back was typed.
  const std::string typed = tail_;
  reset();
  for (char c : typed) ground_byte(static_cast<std::uint8_t>(c), keyboard);
  ground_byte(byte, keyboard);
}

void TerminalKeyDecoder::high_byte(std::uint8_t byte, Keyboard& keyboard) {
  after_cr_ = false;
  const char32_t character = high_bytes_[byte - 0x80];
  if (const std::optional<std::uint8_t> code =
          character == 0 ? std::nullopt : unicode_to_cp437(character)) {
    deliver(Key::character(*code), keyboard);
  } else if (alt_) {
    deliver(Key::without_code(), keyboard);
  }
}

void TerminalKeyDecoder::ground_byte(std::uint8_t byte, Keyboard& keyboard) {
  if (single_byte_ && byte >= 0x80) {
    high_byte(byte, keyboard);
    return;
  }
  if (utf8_.pending() || byte >= 0x80) {
    const std::optional<char32_t> character = utf8_.feed(byte);
    state_ = utf8_.pending() ? State::utf8 : State::ground;
    if (byte >= 0x80) after_cr_ = false;
    if (!character) return;  // more bytes to come, or a byte that starts no character
    if (*character >= 0x80) {
      if (const std::optional<std::uint8_t> code = unicode_to_cp437(*character)) {
        deliver(Key::character(*code), keyboard);
      } else if (alt_) {
        deliver(Key::without_code(), keyboard);
      }
      // A character that code page 437 does not have cannot be typed on the PC: nothing.
      return;
    }
    // A broken character is forgotten; the byte that broke it counts on its own.
  }
  const bool cr_before = after_cr_;
  after_cr_ = byte == '\r';
  if (byte == escape_byte) {
    state_ = State::escape;
  } else if (byte == '\r') {
    deliver(Key::character(key_return), keyboard);
  } else if (byte == '\n') {
    if (!cr_before) deliver(Key::character(key_return), keyboard);
  } else if (byte == 0x7F || byte == 0x08) {
    deliver(Key::character(key_backspace), keyboard);
  } else {
    deliver(Key::character(byte), keyboard);
  }
}

void TerminalKeyDecoder::finish_csi(std::uint8_t final_byte, Keyboard& keyboard) {
  if (!parameters_.empty() && parameters_[0] >= '<' && parameters_[0] <= '?') {
    // A report of the terminal (device attributes, mouse, keyboard protocol), never a key.
    if (parameters_[0] == '?') finish_report(fields_of(parameters_.substr(1)), final_byte);
    return;
  }
  const std::vector<long> fields = fields_of(parameters_);
  if (final_byte == 'R' && fields.size() == 2 && !cursor_reported_ && answer_awaited(last_byte_)) {
    // The cursor position asked for; at any other time this is a function key with modifiers.
    cursor_reported_ = CursorPosition{static_cast<int>(fields[0]), static_cast<int>(fields[1])};
    return;
  }
  switch (final_byte) {
    case 'D':
      // Left, also with Shift; with Ctrl or Alt it is another key.
      deliver((modifiers_of(fields) & ~modifier_shift) == 0 ? Key::left() : Key::without_code(),
              keyboard);
      return;
    case 'u':
      finish_kitty_key(keyboard);
      return;
    case '~':
      // The brackets around pasted text: the text itself comes as typed keys.
      if (fields[0] == 200 || fields[0] == 201) return;
      deliver(Key::without_code(), keyboard);
      return;
    case 'I':  // focus in
    case 'O':  // focus out
    case 'c':
    case 'n':
    case 't':
    case 'x':
    case 'y':
      return;
    default:
      deliver(Key::without_code(), keyboard);
      return;
  }
}

void TerminalKeyDecoder::finish_report(const std::vector<long>& fields, std::uint8_t final_byte) {
  if (final_byte == 'c') {
    // A VT220 or later answers with its class (62 and up) and then its features; 4 is sixel.
    bool sixel = false;
    if (fields[0] >= 62) {
      for (std::size_t i = 1; i < fields.size(); ++i) sixel = sixel || fields[i] == 4;
    }
    sixel_reported_ = sixel;
  } else if (final_byte == 'u') {
    keyboard_protocol_reported_ = true;  // the protocol's flags now in force
  }
}

void TerminalKeyDecoder::finish_ss3(std::uint8_t final_byte, Keyboard& keyboard) {
  const int modifiers = modifiers_of(fields_of(parameters_));
  if (final_byte == 'D') {
    deliver((modifiers & ~modifier_shift) == 0 ? Key::left() : Key::without_code(), keyboard);
  } else if (final_byte == 'M') {
    deliver(Key::character(key_return), keyboard);  // the keypad's Enter
  } else if (final_byte >= 'j' && final_byte <= 'y') {
    deliver(Key::character(static_cast<std::uint8_t>(application_keypad[final_byte - 'j'])),
            keyboard);
  } else {
    deliver(Key::without_code(), keyboard);
  }
}

void TerminalKeyDecoder::finish_kitty_key(Keyboard& keyboard) {
  const std::vector<long> fields = fields_of(parameters_);
  const long code = fields[0];
  const int modifiers = modifiers_of(fields);
  if (parameters_.find(":3") != std::string::npos) return;  // a key released
  if (code == kitty_pause || code == kitty_scroll_lock) {
    // Ctrl+Pause (Ctrl+Break) and Ctrl+ScrollLock, with Ctrl the only modifier held, are the
    // break; alone or with other modifiers they are keys without a character code.
    if (modifiers == modifier_ctrl) {
      keyboard.request_break();
    } else {
      deliver(Key::without_code(), keyboard);
    }
    return;
  }
  if ((code >= kitty_caps_lock && code <= kitty_menu) ||
      (code >= kitty_first_modifier && code <= kitty_last_modifier)) {
    return;  // lock keys and modifiers alone add nothing
  }
  if (code == kitty_keypad_left) {
    deliver(Key::left(), keyboard);
    return;
  }
  if (code >= kitty_keypad_0 && code <= kitty_keypad_equal) {
    deliver(Key::character(static_cast<std::uint8_t>(
                kitty_keypad[static_cast<std::size_t>(code - kitty_keypad_0)])),
            keyboard);
    return;
  }
  if (code == kitty_keypad_separator) {
    deliver(Key::character('.'), keyboard);
    return;
  }
  if (code >= kitty_first_functional || (modifiers & (modifier_alt | modifier_meta)) != 0) {
    // Function keys; and keys with Alt held, which arrive after an Escape without the protocol.
    deliver(Key::without_code(), keyboard);
    return;
  }
  if ((modifiers & modifier_ctrl) != 0) {
    // With Ctrl held, what the terminal sends without the protocol: RETURN, Backspace, Tab and
    // Escape as themselves, control characters, other characters as they are.
    if (code == 13 || code == 8 || code == 127 || code == 9 || code == 27) {
      deliver(Key::character(code == 13   ? key_return
                             : code == 9  ? std::uint8_t{9}
                             : code == 27 ? key_escape
                                          : key_backspace),
              keyboard);
    } else if (const std::optional<std::uint8_t> byte = control_character(code)) {
      if (*byte == escape_byte) {
        deliver(Key::character(key_escape), keyboard);  // Ctrl+[ is the Escape key
      } else if (*byte < 0x80) {
        ground_byte(*byte, keyboard);  // as if the terminal had sent the byte: 0x7F, LF, …
      } else {
        deliver(Key::character(*byte), keyboard);
      }
    }
    return;
  }
  if (code == 9 && (modifiers & modifier_shift) != 0) {
    deliver(Key::without_code(), keyboard);  // Shift+Tab, the back tab
    return;
  }
  switch (code) {
    case 13:
      deliver(Key::character(key_return), keyboard);
      return;
    case 8:
    case 127:
      deliver(Key::character(key_backspace), keyboard);
      return;
    case 9:
    case 27:
      deliver(Key::character(static_cast<std::uint8_t>(code)), keyboard);
      return;
    default:
      if (const std::optional<std::uint8_t> byte = unicode_to_cp437(static_cast<char32_t>(code))) {
        deliver(Key::character(*byte), keyboard);
      }
      return;
  }
}

void TerminalKeyDecoder::settle(TimePoint now, Keyboard& keyboard) {
  switch (state_) {
    case State::escape:
      deliver(Key::character(key_escape), keyboard);
      break;
    case State::csi:
      if (!parameters_.empty() && parameters_[0] >= '<' && parameters_[0] <= '?') {
        // A report of the terminal cut short: never a key. Its rest may follow: for a while
        // after its last byte, what comes is held back and dropped if it ends the report.
        const TimePoint until = last_byte_ + report_tail_wait;
        reset();
        if (now < until) {
          state_ = State::report_tail;
          tail_until_ = until;
        }
        return;
      }
      [[fallthrough]];
    case State::ss3:
    case State::console_key:
      // Alt+[ or Alt+O, or a sequence cut short: a key all the same, without a code.
      alt_ = false;
      deliver(Key::without_code(), keyboard);
      break;
    case State::report:
      // Alt with P ] _ ^ X and nothing after it is a key; a string cut short is dropped.
      if (report_length_ == 0) deliver(Key::without_code(), keyboard);
      break;
    case State::report_tail: {
      // The rest never came: what was held back was typed.
      const std::string typed = tail_;
      reset();
      for (char c : typed) ground_byte(static_cast<std::uint8_t>(c), keyboard);
      return;
    }
    case State::mouse:
    case State::ground:
    case State::utf8:
      break;
  }
  reset();
}

void TerminalKeyDecoder::expire(TimePoint now, Keyboard& keyboard) {
  if (const std::optional<TimePoint> due = deadline(); due && now >= *due) settle(now, keyboard);
}

std::optional<TerminalKeyDecoder::TimePoint> TerminalKeyDecoder::deadline() const {
  if (state_ == State::ground || state_ == State::utf8) return std::nullopt;
  if (state_ == State::report_tail) return tail_until_;
  const TimePoint due = last_byte_ + escape_timeout;
  // While the terminal's answer is awaited, a sequence begun may be that answer.
  if (!sixel_reported_ && answer_until_ > due) return answer_until_;
  return due;
}

}  // namespace tavo
