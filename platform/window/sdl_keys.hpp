// The keys of the window front end: an SDL keyboard event, described by a few plain values,
// turned into what the console's keyboard receives. Pure: no SDL call, no display needed.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "console/keyboard.hpp"

namespace tavo {

// The parts of SDL_KEYDOWN and SDL_TEXTINPUT that decide the key.
struct SdlKeyEvent {
  enum class Kind : std::uint8_t { key_down, text_input };
  Kind kind = Kind::key_down;
  std::int32_t sym = 0;  // SDL_Keycode of a key press
  // SDL_Scancode: of a key press its own; of a text the key press that typed it (0 when the
  // text does not follow a key press of its own).
  std::int32_t scancode = 0;
  // SDL_Keymod: of a key press its own; of a text the modifiers of the key press before it
  // (a text event carries none).
  std::uint16_t mod = 0;
  std::string_view text;  // UTF-8 of a text input
  // Of a key press: whether its text is the next event (the key types a character).
  bool text_follows = false;
};

struct KeyOutcome {
  std::vector<Key> keys;            // for the type-ahead, in this order
  bool break_key = false;           // Ctrl+Break (Ctrl+Pause, Ctrl+ScrollLock)
  bool toggle_full_screen = false;  // Alt+Enter
  bool operator==(const KeyOutcome&) const = default;
};

KeyOutcome map_sdl_key(const SdlKeyEvent& event);

}  // namespace tavo
