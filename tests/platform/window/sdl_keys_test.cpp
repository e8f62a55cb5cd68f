/*
 * Checks how SDL keyboard events become console keys, a break or a switch to full screen. SDL
 * reports a typed character twice, as a key press and as a text, so the tables hold both kinds of
 * event and fix which of the two gives the key and which gives nothing. Small helpers build the
 * events and the expected outcomes, and one parameterised test compares map_sdl_key with each row.
 * No state passes from one event to the next here: a key press says in its own last field whether
 * a text follows.
 */
#include "platform/window/sdl_keys.hpp"

#include <SDL_keyboard.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tavo {

// Found by argument-dependent lookup: failures show the keys, not the bytes.
inline void PrintTo(const KeyOutcome& outcome, std::ostream* out) {
  *out << "keys {";
  for (const Key k : outcome.keys) *out << ' ' << (k.left_arrow ? "left" : std::to_string(k.code));
  *out << " }" << (outcome.break_key ? " break" : "")
       << (outcome.toggle_full_screen ? " full screen" : "");
}

namespace {

// SDL's modifier bits under short names, to be combined with |. Left and right keys have separate
// bits, and the tables need both, since the two Alt keys behave differently.
constexpr std::uint16_t none = KMOD_NONE;
constexpr std::uint16_t num = KMOD_NUM;
constexpr std::uint16_t lctrl = KMOD_LCTRL;
constexpr std::uint16_t rctrl = KMOD_RCTRL;
constexpr std::uint16_t lshift = KMOD_LSHIFT;
constexpr std::uint16_t lalt = KMOD_LALT;
// Right Alt acts as Alt Gr: a text typed with it counts, while a text with left Alt is dropped.
// KMOD_MODE is treated the same way.
constexpr std::uint16_t ralt = KMOD_RALT;
constexpr std::uint16_t mode = KMOD_MODE;

// The final false says that no text event follows this press. The modifiers are those held during
// the press, so a modifier key's own press carries its own bit.
SdlKeyEvent down(SDL_Keycode sym, SDL_Scancode scancode, std::uint16_t mod) {
  return {SdlKeyEvent::Kind::key_down, sym, scancode, mod, {}, false};
}
// A key press whose text is the next event.
SdlKeyEvent down_with_text(SDL_Keycode sym, SDL_Scancode scancode, std::uint16_t mod) {
  // Same press with the last field true. For the keypad keys this decides the result: keypad 4
  // without NumLock is the left arrow, but gives nothing when its text is on the way.
  return {SdlKeyEvent::Kind::key_down, sym, scancode, mod, {}, true};
}
// A text, typed by the key press of `scancode` (none: a text without a key press of its own).
SdlKeyEvent text(const char* utf8, std::uint16_t mod = none,
                 SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN) {
  // A text has no keysym, so 0 is passed. The scancode matters just for keys such as the keypad's
  // decimal key, whose comma has to become a point.
  return {SdlKeyEvent::Kind::text_input, 0, scancode, mod, utf8};
}

// Expected characters in typing order, as one text event can give several keys. The codes are the
// console's bytes, not UTF-8.
KeyOutcome keys(std::initializer_list<std::uint8_t> codes) {
  KeyOutcome outcome;
  for (const std::uint8_t code : codes) outcome.keys.push_back(Key::character(code));
  return outcome;
}
// For the keys that are no characters: the left arrow and the key without a code.
KeyOutcome key(Key k) {
  return KeyOutcome{{k}, false, false};
}
// An empty list with both flags false: the event has no effect on the program.
const KeyOutcome nothing{};
const KeyOutcome break_key{{}, true, false};
// Full screen comes without a key, so the program doesn't also receive the Return of Alt+Enter.
const KeyOutcome full_screen{{}, false, true};
const KeyOutcome no_code = key(Key::without_code());

// One row of a table. The name completes the test's name and must be unique within its table. The
// unnamed namespace keeps this type apart from a KeyCase in another test file of the same program.
struct KeyCase {
  const char* name;
  SdlKeyEvent event;
  KeyOutcome expected;
};

// Shows the row's name in a failure report, where GoogleTest would otherwise print the bytes of
// the struct.
void PrintTo(const KeyCase& c, std::ostream* out) {
  *out << c.name;
}

// Empty on purpose: it links the tables to the test body, and each row becomes a test of its own.
class MapSdlKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(MapSdlKey, GivesTheConsoleKey) {
  EXPECT_EQ(map_sdl_key(GetParam().event), GetParam().expected);
}

// A text is taken character by character: ".94" gives three keys, and C3 A4 C3 B6 C3 BC C3 9F
// gives the four codes of ä, ö, ü and ß. A character outside the code page is dropped, and so is a
// broken byte, but the x behind it is kept. Ctrl or left Alt silences the text, because the key
// press has already given the key: Alt+x would otherwise count twice. Left Ctrl with right Alt is
// Alt Gr and still types @.
INSTANTIATE_TEST_SUITE_P(
    Text, MapSdlKey,
    ::testing::Values(
        KeyCase{"letter", text("a"), keys({'a'})},
        KeyCase{"digits_and_point", text(".94"), keys({'.', '9', '4'})},
        KeyCase{"umlauts", text("\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x9F"),
                keys({0x84, 0x94, 0x81, 0xE1})},
        KeyCase{"capital_umlauts", text("\xC3\x84\xC3\x96\xC3\x9C"), keys({0x8E, 0x99, 0x9A})},
        KeyCase{"dead_key_composed", text("\xC3\xA2"), keys({0x83})},
        KeyCase{"shifted_letter", text("A", lshift), keys({'A'})},
        KeyCase{"numlock_on", text("4", num), keys({'4'})},
        KeyCase{"not_in_code_page", text("\xE2\x82\xAC"), nothing},
        KeyCase{"malformed_skipped",
                text("\xC3"
                     "x"),
                keys({'x'})},
        KeyCase{"with_ctrl", text("-", lctrl), nothing},
        KeyCase{"with_left_alt", text("x", lalt), nothing},
        KeyCase{"alt_gr", text("@", ralt), keys({'@'})},
        KeyCase{"alt_gr_as_mode", text("@", mode), keys({'@'})},
        KeyCase{"alt_gr_as_ctrl_and_right_alt", text("@", lctrl | ralt), keys({'@'})}),
    [](const auto& test) { return std::string(test.param.name); });

// The keypad's decimal key types the decimal point whatever its layout gives it; the comma of
// the main keyboard stays a comma.
INSTANTIATE_TEST_SUITE_P(
    KeypadDecimal, MapSdlKey,
    ::testing::Values(
        KeyCase{"german_keypad_decimal", text(",", num, SDL_SCANCODE_KP_PERIOD), keys({'.'})},
        KeyCase{"us_keypad_decimal", text(".", num, SDL_SCANCODE_KP_PERIOD), keys({'.'})},
        KeyCase{"keypad_decimal_key", text(",", num, SDL_SCANCODE_KP_DECIMAL), keys({'.'})},
        KeyCase{"keypad_comma_key", text(",", none, SDL_SCANCODE_KP_COMMA), keys({'.'})},
        KeyCase{"main_keyboard_comma", text(",", none, SDL_SCANCODE_COMMA), keys({','})},
        KeyCase{"main_keyboard_period", text(".", lshift, SDL_SCANCODE_PERIOD), keys({'.'})},
        KeyCase{"comma_without_key_press", text(","), keys({','})},
        KeyCase{"keypad_digit", text("1", num, SDL_SCANCODE_KP_1), keys({'1'})},
        KeyCase{"keypad_decimal_with_ctrl", text(",", lctrl | num, SDL_SCANCODE_KP_PERIOD),
                nothing},
        KeyCase{"keypad_decimal_with_left_alt", text(",", lalt | num, SDL_SCANCODE_KP_PERIOD),
                nothing},
        // Its key press itself types nothing: with NumLock its text follows. Without NumLock
        // the key is Delete, a key without a character code, and a text it brings adds nothing.
        KeyCase{"keypad_decimal_key_press", down(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, num),
                nothing},
        KeyCase{"keypad_decimal_key_press_with_text",
                down_with_text(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, num), nothing},
        KeyCase{"keypad_delete", down(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, none), no_code},
        KeyCase{"keypad_delete_bringing_text",
                down_with_text(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, none), no_code},
        KeyCase{"keypad_delete_with_shift", down(SDLK_KP_PERIOD, SDL_SCANCODE_KP_PERIOD, lshift),
                no_code},
        KeyCase{"keypad_delete_text_us", text(".", none, SDL_SCANCODE_KP_PERIOD), nothing},
        KeyCase{"keypad_delete_text_german", text(",", lshift, SDL_SCANCODE_KP_PERIOD), nothing},
        KeyCase{"keypad_decimal_with_shift_and_numlock",
                text(",", lshift | num, SDL_SCANCODE_KP_PERIOD), keys({'.'})},
        // A key sent by a program with its keysym brings its text whatever NumLock says: the
        // text decides that the key types. The keysym KP_Decimal sent so comes from a key code
        // of its own, not from the keypad's Del key.
        KeyCase{"keypad_decimal_sent_without_numlock",
                down_with_text(SDLK_KP_PERIOD, SDL_SCANCODE_UNKNOWN, none), nothing},
        KeyCase{"keypad_decimal_sent_text", text(".", none, SDL_SCANCODE_UNKNOWN), keys({'.'})},
        KeyCase{"keypad_1_sent_without_numlock", down_with_text(SDLK_KP_1, SDL_SCANCODE_KP_1, none),
                nothing},
        KeyCase{"keypad_4_sent_without_numlock", down_with_text(SDLK_KP_4, SDL_SCANCODE_KP_4, none),
                nothing}),
    [](const auto& test) { return std::string(test.param.name); });

// A plain letter or umlaut gives nothing here, since its text brings the character. Return,
// Backspace, Escape and Tab get their codes from the press. Without NumLock the keypad keys are
// cursor keys: 4 is the left arrow, 8 has no code and 5 gives nothing. With NumLock their text
// does the typing. Ctrl gives the low five bits of the keysym, so z gives 26 even on the Y key.
// Keysym 0x0444 is a Cyrillic letter, so scancode A decides and gives 1. Alt Gr with a letter
// waits for the text, but left Alt gives a key without a code.
INSTANTIATE_TEST_SUITE_P(
    KeyDown, MapSdlKey,
    ::testing::Values(
        KeyCase{"return", down(SDLK_RETURN, SDL_SCANCODE_RETURN, none), keys({13})},
        KeyCase{"keypad_enter", down(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, num), keys({13})},
        KeyCase{"backspace", down(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, none), keys({8})},
        KeyCase{"escape", down(SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, none), keys({27})},
        KeyCase{"tab", down(SDLK_TAB, SDL_SCANCODE_TAB, none), keys({9})},
        KeyCase{"shift_tab", down(SDLK_TAB, SDL_SCANCODE_TAB, lshift), no_code},
        KeyCase{"left", down(SDLK_LEFT, SDL_SCANCODE_LEFT, none), key(Key::left())},
        KeyCase{"keypad_left", down(SDLK_KP_4, SDL_SCANCODE_KP_4, none), key(Key::left())},
        KeyCase{"keypad_4_with_numlock", down(SDLK_KP_4, SDL_SCANCODE_KP_4, num), nothing},
        KeyCase{"keypad_up", down(SDLK_KP_8, SDL_SCANCODE_KP_8, none), no_code},
        KeyCase{"keypad_8_with_numlock", down(SDLK_KP_8, SDL_SCANCODE_KP_8, num), nothing},
        KeyCase{"keypad_5", down(SDLK_KP_5, SDL_SCANCODE_KP_5, none), nothing},
        KeyCase{"ctrl_a", down(SDLK_a, SDL_SCANCODE_A, lctrl), keys({1})},
        KeyCase{"ctrl_c", down(SDLK_c, SDL_SCANCODE_C, rctrl), keys({3})},
        KeyCase{"ctrl_shift_z", down(SDLK_z, SDL_SCANCODE_Z, lctrl | lshift), keys({26})},
        KeyCase{"ctrl_z_german_layout", down(SDLK_z, SDL_SCANCODE_Y, lctrl), keys({26})},
        KeyCase{"ctrl_letter_other_script", down(0x0444, SDL_SCANCODE_A, lctrl), keys({1})},
        KeyCase{"ctrl_brackets", down(SDLK_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, lctrl),
                keys({27})},
        KeyCase{"ctrl_backslash", down(SDLK_BACKSLASH, SDL_SCANCODE_BACKSLASH, lctrl), keys({28})},
        KeyCase{"ctrl_digit", down(SDLK_1, SDL_SCANCODE_1, lctrl), nothing},
        KeyCase{"letter_alone", down(SDLK_a, SDL_SCANCODE_A, none), nothing},
        KeyCase{"umlaut_key_alone", down(0xE4, SDL_SCANCODE_APOSTROPHE, none), nothing},
        KeyCase{"alt_gr_letter", down(SDLK_q, SDL_SCANCODE_Q, ralt), nothing},
        KeyCase{"windows_alt_gr_letter", down(SDLK_q, SDL_SCANCODE_Q, lctrl | ralt), nothing},
        KeyCase{"alt_letter", down(SDLK_x, SDL_SCANCODE_X, lalt), no_code},
        KeyCase{"alt_backspace", down(SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, lalt), no_code},
        KeyCase{"f1", down(SDLK_F1, SDL_SCANCODE_F1, none), no_code},
        KeyCase{"f12", down(SDLK_F12, SDL_SCANCODE_F12, lshift), no_code},
        KeyCase{"up", down(SDLK_UP, SDL_SCANCODE_UP, none), no_code},
        KeyCase{"right", down(SDLK_RIGHT, SDL_SCANCODE_RIGHT, none), no_code},
        KeyCase{"down", down(SDLK_DOWN, SDL_SCANCODE_DOWN, none), no_code},
        KeyCase{"home", down(SDLK_HOME, SDL_SCANCODE_HOME, none), no_code},
        KeyCase{"end", down(SDLK_END, SDL_SCANCODE_END, none), no_code},
        KeyCase{"page_up", down(SDLK_PAGEUP, SDL_SCANCODE_PAGEUP, none), no_code},
        KeyCase{"page_down", down(SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, none), no_code},
        KeyCase{"insert", down(SDLK_INSERT, SDL_SCANCODE_INSERT, none), no_code},
        KeyCase{"delete", down(SDLK_DELETE, SDL_SCANCODE_DELETE, none), no_code},
        KeyCase{"shift", down(SDLK_LSHIFT, SDL_SCANCODE_LSHIFT, lshift), nothing},
        KeyCase{"ctrl", down(SDLK_RCTRL, SDL_SCANCODE_RCTRL, rctrl), nothing},
        KeyCase{"alt_gr_key", down(SDLK_MODE, SDL_SCANCODE_MODE, mode), nothing},
        KeyCase{"caps_lock", down(SDLK_CAPSLOCK, SDL_SCANCODE_CAPSLOCK, KMOD_CAPS), nothing},
        KeyCase{"num_lock", down(SDLK_NUMLOCKCLEAR, SDL_SCANCODE_NUMLOCKCLEAR, num), nothing},
        KeyCase{"scroll_lock", down(SDLK_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK, KMOD_SCROLL),
                nothing},
        KeyCase{"dead_key", down(0x40000000 | SDL_SCANCODE_GRAVE, SDL_SCANCODE_GRAVE, none),
                nothing},
        KeyCase{"unknown", down(SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN, none), nothing},
        KeyCase{"print_screen", down(SDLK_PRINTSCREEN, SDL_SCANCODE_PRINTSCREEN, none), nothing}),
    [](const auto& test) { return std::string(test.param.name); });

// Lock states must not count as modifiers: Ctrl+Pause breaks with NumLock, Caps Lock and Scroll
// Lock all on. For Ctrl+Scroll Lock this matters most, as the key can switch on its own lock bit.
// Shift or Alt added to Ctrl gives a key without a code instead of a break. Ctrl+C stays the
// character 3. Either Alt key with either Enter key switches to full screen, so right Alt is not
// treated as Alt Gr there.
INSTANTIATE_TEST_SUITE_P(
    BreakAndFullScreen, MapSdlKey,
    ::testing::Values(
        KeyCase{"ctrl_pause", down(SDLK_PAUSE, SDL_SCANCODE_PAUSE, lctrl), break_key},
        KeyCase{"right_ctrl_pause", down(SDLK_PAUSE, SDL_SCANCODE_PAUSE, rctrl), break_key},
        KeyCase{"ctrl_pause_with_locks",
                down(SDLK_PAUSE, SDL_SCANCODE_PAUSE, lctrl | num | KMOD_CAPS | KMOD_SCROLL),
                break_key},
        KeyCase{"ctrl_scroll_lock", down(SDLK_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK, lctrl),
                break_key},
        KeyCase{"ctrl_scroll_lock_once_set",
                down(SDLK_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK, lctrl | KMOD_SCROLL), break_key},
        KeyCase{"shift_ctrl_pause", down(SDLK_PAUSE, SDL_SCANCODE_PAUSE, lctrl | lshift), no_code},
        KeyCase{"alt_ctrl_pause", down(SDLK_PAUSE, SDL_SCANCODE_PAUSE, lctrl | lalt), no_code},
        KeyCase{"shift_ctrl_scroll_lock",
                down(SDLK_SCROLLLOCK, SDL_SCANCODE_SCROLLLOCK, lctrl | lshift), no_code},
        KeyCase{"pause_alone", down(SDLK_PAUSE, SDL_SCANCODE_PAUSE, none), no_code},
        KeyCase{"ctrl_c_is_no_break", down(SDLK_c, SDL_SCANCODE_C, lctrl), keys({3})},
        KeyCase{"alt_enter", down(SDLK_RETURN, SDL_SCANCODE_RETURN, lalt), full_screen},
        KeyCase{"right_alt_enter", down(SDLK_RETURN, SDL_SCANCODE_RETURN, ralt), full_screen},
        KeyCase{"alt_keypad_enter", down(SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, lalt), full_screen}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace tavo
