#include "platform/window/sdl_keys.hpp"

#include <SDL_keyboard.h>

#include "console/cp437.hpp"
#include "console/utf8.hpp"

namespace tavo {

namespace {

// Lock states and AltGr's mode switch do not count as modifiers held with a key.
constexpr unsigned lock_states = KMOD_NUM | KMOD_CAPS | KMOD_SCROLL | KMOD_MODE;

// Keys that only change how other keys read: they add nothing themselves.
bool is_modifier_or_lock(std::int32_t scancode) {
  return (scancode >= SDL_SCANCODE_LCTRL && scancode <= SDL_SCANCODE_RGUI) ||
         scancode == SDL_SCANCODE_MODE || scancode == SDL_SCANCODE_CAPSLOCK ||
         scancode == SDL_SCANCODE_NUMLOCKCLEAR || scancode == SDL_SCANCODE_SCROLLLOCK;
}

// The keypad key that carries Del and the decimal point, by its position: a key sent by a
// program with the keysym KP_Decimal comes from another key code, and its text types.
bool is_keypad_delete(std::int32_t scancode) {
  return scancode == SDL_SCANCODE_KP_PERIOD;
}

// The keys that give a key press without a character code.
bool is_key_without_code(std::int32_t sym, bool keypad_types) {
  switch (sym) {
    case SDLK_UP:
    case SDLK_DOWN:
    case SDLK_RIGHT:
    case SDLK_HOME:
    case SDLK_END:
    case SDLK_PAGEUP:
    case SDLK_PAGEDOWN:
    case SDLK_INSERT:
    case SDLK_DELETE:
    case SDLK_PAUSE:
      return true;
    // The cursor block of the keypad, while it does not type (with NumLock its digits and
    // decimal point come as text).
    case SDLK_KP_8:
    case SDLK_KP_2:
    case SDLK_KP_6:
    case SDLK_KP_7:
    case SDLK_KP_1:
    case SDLK_KP_9:
    case SDLK_KP_3:
    case SDLK_KP_0:
    case SDLK_KP_PERIOD:
      return !keypad_types;
    default:
      return (sym >= SDLK_F1 && sym <= SDLK_F12) || (sym >= SDLK_F13 && sym <= SDLK_F24);
  }
}

// A key that types a character (its text arrives separately).
bool is_character_key(std::int32_t sym) {
  return sym >= 32 && sym != SDLK_DELETE && (sym & SDLK_SCANCODE_MASK) == 0;
}

// The letter a key carries for Ctrl+letter: from the layout, else from its position.
int letter_of(std::int32_t sym, std::int32_t scancode) {
  if (sym >= 'a' && sym <= 'z') return sym - 'a';
  if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z) return scancode - SDL_SCANCODE_A;
  return -1;
}

KeyOutcome map_key_down(const SdlKeyEvent& event) {
  const std::int32_t sym = event.sym;
  const std::int32_t scancode = event.scancode;
  const unsigned mod = event.mod;
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  const bool left_alt = (mod & KMOD_LALT) != 0;
  // AltGr reads as right Alt (on some systems as Ctrl with right Alt, or as the mode switch).
  const bool alt_gr = (mod & (KMOD_RALT | KMOD_MODE)) != 0;
  const auto key = [](Key k) { return KeyOutcome{{k}, false, false}; };

  if (sym == SDLK_PAUSE || sym == SDLK_SCROLLLOCK || scancode == SDL_SCANCODE_PAUSE ||
      scancode == SDL_SCANCODE_SCROLLLOCK) {
    const bool ctrl_only = ctrl && (mod & ~(lock_states | KMOD_CTRL)) == 0;
    if (ctrl_only) return KeyOutcome{{}, true, false};
    // With Shift or Alt as well it is an ordinary key; ScrollLock alone is a lock key.
    if (ctrl || sym == SDLK_PAUSE || scancode == SDL_SCANCODE_PAUSE)
      return key(Key::without_code());
    return {};
  }
  if (is_modifier_or_lock(scancode)) return {};
  if (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) {
    if ((mod & KMOD_ALT) != 0) return KeyOutcome{{}, false, true};
    return key(Key::character(key_return));
  }
  // The keypad's Del key is Delete without NumLock, whatever text its press brings; with NumLock
  // its text types the decimal point.
  if (is_keypad_delete(scancode)) {
    return (mod & KMOD_NUM) != 0 ? KeyOutcome{} : key(Key::without_code());
  }
  // The keypad types with NumLock, and whenever its key press brings a text (a key sent by a
  // program with its keysym, whatever the state of NumLock).
  const bool keypad_types = (mod & KMOD_NUM) != 0 || event.text_follows;
  // Keypad 4 is the keypad's Left arrow while the keypad does not type; else its digit is text.
  const bool left_arrow = sym == SDLK_LEFT || (sym == SDLK_KP_4 && !keypad_types);
  const bool known = sym == SDLK_BACKSPACE || sym == SDLK_ESCAPE || sym == SDLK_TAB || left_arrow ||
                     is_key_without_code(sym, keypad_types) || is_character_key(sym);
  if (!known) return {};
  // Alt combinations give no character code.
  if (left_alt) return key(Key::without_code());
  if (left_arrow) return key(Key::left());
  switch (sym) {
    case SDLK_BACKSPACE:
      return key(Key::character(key_backspace));
    case SDLK_ESCAPE:
      return key(Key::character(key_escape));
    case SDLK_TAB:
      return key((mod & (KMOD_SHIFT | KMOD_CTRL)) != 0 ? Key::without_code() : Key::character(9));
    default:
      break;
  }
  if (is_key_without_code(sym, keypad_types)) return key(Key::without_code());
  // What is left are character keys: their characters come as text, except with Ctrl.
  if (!ctrl || alt_gr) return {};
  if (const int letter = letter_of(sym, scancode); letter >= 0) {
    return key(Key::character(static_cast<std::uint8_t>(1 + letter)));
  }
  if (const std::uint8_t code = control_code_of_bracket(static_cast<char32_t>(sym)); code != 0) {
    return key(Key::character(code));
  }
  return {};
}

// The keypad's decimal key, wherever a keyboard has it.
bool is_keypad_decimal(std::int32_t scancode) {
  return scancode == SDL_SCANCODE_KP_PERIOD || scancode == SDL_SCANCODE_KP_DECIMAL ||
         scancode == SDL_SCANCODE_KP_COMMA;
}

KeyOutcome map_text(const SdlKeyEvent& event) {
  const unsigned mod = event.mod;
  // Ctrl and Alt combinations are keys of their own (some systems also send text for them);
  // AltGr types characters.
  const bool alt_gr = (mod & (KMOD_RALT | KMOD_MODE)) != 0;
  if ((mod & KMOD_LALT) != 0 || ((mod & KMOD_CTRL) != 0 && !alt_gr)) return {};
  // Without NumLock the keypad's Del key was Delete at its key press: its text adds nothing.
  if (is_keypad_delete(event.scancode) && (mod & KMOD_NUM) == 0) return {};
  // The keypad's decimal key is there to type numbers: it types the decimal point on every
  // layout, also where the layout gives it the comma (German), which would end the number.
  if (is_keypad_decimal(event.scancode) && !event.text.empty()) {
    return KeyOutcome{{Key::character('.')}, false, false};
  }
  KeyOutcome outcome;
  for (const char32_t code_point : decode_utf8(event.text)) {
    if (const auto byte = unicode_to_cp437(code_point)) {
      outcome.keys.push_back(Key::character(*byte));
    }
  }
  return outcome;
}

}  // namespace

KeyOutcome map_sdl_key(const SdlKeyEvent& event) {
  return event.kind == SdlKeyEvent::Kind::key_down ? map_key_down(event) : map_text(event);
}

}  // namespace tavo
