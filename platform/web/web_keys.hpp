// The keys of the browser front end: a KeyboardEvent, described by its `key` and `code` strings
// and its modifier flags, turned into what the console's keyboard receives. Pure: no browser
// call, so it is tested natively.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "console/keyboard.hpp"

namespace tavo {

// The parts of a keydown event that decide the key.
struct WebKeyEvent {
  std::string_view key;   // KeyboardEvent.key: "a", "ä", "Enter", "ArrowLeft", "Dead", …
  std::string_view code;  // KeyboardEvent.code, the key's position: "KeyA", "NumpadDecimal", …
  bool ctrl = false;
  bool alt = false;
  bool meta = false;
  bool shift = false;
  // getModifierState("AltGraph"): the key types the character of its AltGr level (on some
  // systems that also reads as Ctrl with Alt).
  bool alt_graph = false;
};

struct WebKeyOutcome {
  std::optional<Key> key;  // for the type-ahead
  bool break_key = false;  // Ctrl+Break (Ctrl+Pause, Ctrl+ScrollLock)
  // The program takes the key, so the browser must not act on it as well (no scrolling on
  // Backspace or the arrows, no browser shortcut on Ctrl+letter).
  bool taken() const { return key.has_value() || break_key; }
  bool operator==(const WebKeyOutcome&) const = default;
};

WebKeyOutcome map_web_key(const WebKeyEvent& event);

// The outcome as one number for the page's script, and back: 0 is nothing, else bit 8 is a key
// (its code in bits 0–7), bit 9 the Left arrow, bit 10 the break.
int encode_web_key(const WebKeyOutcome& outcome);
WebKeyOutcome decode_web_key(int encoded);

}  // namespace tavo
