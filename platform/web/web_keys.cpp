#include "platform/web/web_keys.hpp"

#include <array>
#include <string>
#include <vector>

#include "console/cp437.hpp"
#include "console/utf8.hpp"

namespace tavo {

namespace {

// Keys that only change how other keys read, and keys that compose with the next one: they add
// nothing themselves.
constexpr std::array<std::string_view, 17> keys_without_effect = {
    "Shift",  "Control",    "Alt",  "AltGraph", "Meta",        "OS",
    "Super",  "Hyper",      "Fn",   "FnLock",   "CapsLock",    "NumLock",
    "Symbol", "SymbolLock", "Dead", "Process",  "Unidentified"};

// The keys that give a key press without a character code.
constexpr std::array<std::string_view, 9> keys_without_code = {
    "ArrowUp", "ArrowDown", "ArrowRight", "Home", "End", "PageUp", "PageDown", "Insert", "Delete"};

bool is_one_of(std::string_view key, const auto& names) {
  for (const std::string_view name : names) {
    if (key == name) return true;
  }
  return false;
}

// F1 to F24.
bool is_function_key(std::string_view key) {
  if (key.size() < 2 || key.size() > 3 || key[0] != 'F') return false;
  int number = 0;
  for (const char digit : key.substr(1)) {
    if (digit < '0' || digit > '9') return false;
    number = number * 10 + (digit - '0');
  }
  return number >= 1 && number <= 24;
}

// The one Unicode character that a key types; nothing for the names of keys ("Enter") and for
// anything that is not exactly one well-formed UTF-8 character.
std::optional<char32_t> typed_character(std::string_view key) {
  if (key.empty() || key.size() > 4) return std::nullopt;
  const std::vector<char32_t> characters = decode_utf8(key);
  if (characters.size() != 1) return std::nullopt;
  std::string again;
  append_utf8(again, characters[0]);
  // A malformed part is skipped by the decoder: the key must be the character and nothing else.
  if (again != key) return std::nullopt;
  const char32_t value = characters[0];
  if (value < 0x20 || value == 0x7F) return std::nullopt;
  return value;
}

// The letter 0–25 of Ctrl+letter: from the layout, else from the key's position (so that a
// layout without Latin letters still gives Ctrl+C).
int letter_of(char32_t character, std::string_view code) {
  if (character >= 'a' && character <= 'z') return static_cast<int>(character - 'a');
  if (character >= 'A' && character <= 'Z') return static_cast<int>(character - 'A');
  if (code.size() == 4 && code.substr(0, 3) == "Key" && code[3] >= 'A' && code[3] <= 'Z') {
    return code[3] - 'A';
  }
  return -1;
}

WebKeyOutcome key(Key k) {
  return WebKeyOutcome{k, false};
}

}  // namespace

WebKeyOutcome map_web_key(const WebKeyEvent& event) {
  // Ctrl+Pause reads as "Cancel" on some systems; its position stays "Pause".
  const bool pause = event.code == "Pause" || event.key == "Pause" || event.key == "Cancel";
  const bool scroll_lock = event.code == "ScrollLock" || event.key == "ScrollLock";
  if (pause || scroll_lock) {
    if (event.ctrl && !event.alt && !event.meta && !event.shift) return {std::nullopt, true};
    // With Shift or Alt as well it is an ordinary key; ScrollLock alone is a lock key.
    if (event.ctrl || pause) return key(Key::without_code());
    return {};
  }
  // The system's and the browser's own shortcuts.
  if (event.meta) return {};
  if (is_one_of(event.key, keys_without_effect)) return {};

  const std::optional<char32_t> character = typed_character(event.key);
  const bool left_arrow = event.key == "ArrowLeft";
  const bool without_code = is_one_of(event.key, keys_without_code) || is_function_key(event.key);
  const bool known = character || left_arrow || without_code || event.key == "Enter" ||
                     event.key == "Backspace" || event.key == "Escape" || event.key == "Tab";
  if (!known) return {};
  // Alt combinations give no character code; AltGr types the characters of its level.
  if (event.alt && !event.alt_graph) return key(Key::without_code());
  if (left_arrow) return key(Key::left());
  if (without_code) return key(Key::without_code());
  if (event.key == "Enter") return key(Key::character(key_return));
  if (event.key == "Backspace") return key(Key::character(key_backspace));
  if (event.key == "Escape") return key(Key::character(key_escape));
  if (event.key == "Tab") {
    return key(event.shift || event.ctrl ? Key::without_code() : Key::character(9));
  }

  // What is left are the keys that type a character.
  if (event.ctrl && !event.alt_graph) {
    if (const int letter = letter_of(*character, event.code); letter >= 0) {
      return key(Key::character(static_cast<std::uint8_t>(1 + letter)));
    }
    if (const std::uint8_t code = control_code_of_bracket(*character); code != 0) {
      return key(Key::character(code));
    }
    return {};
  }
  // The keypad's decimal key is the decimal point of the numbers, whatever the layout prints
  // on it (a comma on a German keyboard).
  if (event.code == "NumpadDecimal") return key(Key::character('.'));
  if (const auto byte = unicode_to_cp437(*character)) return key(Key::character(*byte));
  return {};
}

int encode_web_key(const WebKeyOutcome& outcome) {
  int encoded = outcome.break_key ? 0x400 : 0;
  if (outcome.key) {
    encoded |= 0x100 | outcome.key->code;
    if (outcome.key->left_arrow) encoded |= 0x200;
  }
  return encoded;
}

WebKeyOutcome decode_web_key(int encoded) {
  WebKeyOutcome outcome;
  outcome.break_key = (encoded & 0x400) != 0;
  if ((encoded & 0x100) != 0) {
    outcome.key = Key{static_cast<std::uint8_t>(encoded & 0xFF), (encoded & 0x200) != 0};
  }
  return outcome;
}

}  // namespace tavo
