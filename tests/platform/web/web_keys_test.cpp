/*
 * Checks how a browser key event becomes a console key, a break or nothing, and how that result is
 * packed into one number and unpacked again. Tables of named cases pair an event with the outcome
 * wanted, and one parameterised test takes each pair through map_web_key, taken() and the encode
 * and decode functions. A last test without a table covers the number alone, for all 256 character
 * codes and the special outcomes. The cases share constants but no changing state, so they can run
 * in any order.
 */
#include "platform/web/web_keys.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace tavo {

// Found by argument-dependent lookup: failures show the key, not the bytes.
inline void PrintTo(const WebKeyOutcome& outcome, std::ostream* out) {
  // The left arrow is known by its flag, so the flag is asked first and the code is printed just
  // for the other keys.
  if (outcome.key) {
    *out << "key " << (outcome.key->left_arrow ? "left" : std::to_string(outcome.key->code));
  } else {
    *out << "no key";
  }
  *out << (outcome.break_key ? " break" : "");
}

namespace {

// Modifier flags of an event.
enum Modifiers : unsigned { none = 0, ctrl = 1, alt = 2, meta = 4, shift = 8, alt_graph = 16 };

// Spreads the flag bits over five bools, so a case can write ctrl | shift instead of a row of true
// and false. That value is 1 | 8 = 9, which makes the first and fourth flags true.
WebKeyEvent event(const char* key, const char* code, unsigned modifiers = none) {
  // The values are matched to the members by position. The flags are all bool, so two of them
  // swapped would still compile.
  return {key,
          code,
          (modifiers & ctrl) != 0,
          (modifiers & alt) != 0,
          (modifiers & meta) != 0,
          (modifiers & shift) != 0,
          (modifiers & alt_graph) != 0};
}

// The code is the console's own byte, not the Unicode number: ä is U+00E4 but is expected as 0x84.
WebKeyOutcome typed(std::uint8_t code) {
  return WebKeyOutcome{Key::character(code), false};
}
// Neither a key nor a break. This is the one outcome for which the test wants taken() to be false,
// so the browser acts on the event itself.
const WebKeyOutcome nothing{};
// A break carries no key, yet it counts as taken.
const WebKeyOutcome break_key{std::nullopt, true};
// The program gets a key press that has no character. It must stay distinct from nothing, or the
// browser would act on the key as well.
const WebKeyOutcome no_code{Key::without_code(), false};
const WebKeyOutcome left{Key::left(), false};

// One row of a table. The name becomes the end of the test's name, so it may hold just letters,
// digits and underscores and must be unique within its table.
struct KeyCase {
  const char* name;
  WebKeyEvent event;
  WebKeyOutcome expected;
};

void PrintTo(const KeyCase& c, std::ostream* out) {
  *out << c.name;
}

class MapWebKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(MapWebKey, GivesTheConsoleKey) {
  const WebKeyOutcome outcome = map_web_key(GetParam().event);
  // EXPECT lets the later checks run after a failure, so one row can report a wrong mapping and a
  // wrong encoding together. The round trip is compared with outcome, not with the expected value,
  // so it is judged apart from the mapping.
  EXPECT_EQ(outcome, GetParam().expected);
  // The browser is kept from acting on exactly the keys the program takes.
  EXPECT_EQ(outcome.taken(), GetParam().expected != nothing);
  // The page's script carries the outcome as one number.
  EXPECT_EQ(decode_web_key(encode_web_key(outcome)), outcome);
}

// The event's key is UTF-8 and must hold exactly one character of the code page: C3 A4 decodes to
// 0xE4, ä, and gives 0x84, while the euro sign, "ab" and a lone lead byte give nothing. Alt Gr
// outranks Ctrl and Alt, so @ is typed even when all three flags are set. For the keypad's decimal
// key the code decides: its comma becomes a point, but the comma of the main keyboard stays, and
// with "Delete" as its key it has no character.
INSTANTIATE_TEST_SUITE_P(
    Characters, MapWebKey,
    ::testing::Values(
        KeyCase{"letter", event("a", "KeyA"), typed('a')},
        KeyCase{"shifted_letter", event("A", "KeyA", shift), typed('A')},
        KeyCase{"digit", event("4", "Digit4"), typed('4')},
        KeyCase{"keypad_digit", event("4", "Numpad4"), typed('4')},
        KeyCase{"point", event(".", "Period"), typed('.')},
        KeyCase{"space", event(" ", "Space"), typed(' ')},
        KeyCase{"a_umlaut", event("\xC3\xA4", "Quote"), typed(0x84)},
        KeyCase{"o_umlaut", event("\xC3\xB6", "Semicolon"), typed(0x94)},
        KeyCase{"u_umlaut", event("\xC3\xBC", "BracketLeft"), typed(0x81)},
        KeyCase{"sharp_s", event("\xC3\x9F", "Minus"), typed(0xE1)},
        KeyCase{"capital_umlauts_a", event("\xC3\x84", "Quote", shift), typed(0x8E)},
        KeyCase{"capital_umlauts_o", event("\xC3\x96", "Semicolon", shift), typed(0x99)},
        KeyCase{"capital_umlauts_u", event("\xC3\x9C", "BracketLeft", shift), typed(0x9A)},
        KeyCase{"composed_after_dead_key", event("\xC3\xA2", "KeyA"), typed(0x83)},
        KeyCase{"not_in_code_page", event("\xE2\x82\xAC", "KeyE", alt_graph), nothing},
        KeyCase{"two_characters", event("ab", "KeyA"), nothing},
        KeyCase{"malformed", event("\xC3", "KeyA"), nothing},
        KeyCase{"alt_gr_character", event("@", "KeyQ", alt_graph), typed('@')},
        KeyCase{"windows_alt_gr_character", event("@", "KeyQ", ctrl | alt | alt_graph), typed('@')},
        KeyCase{"keypad_decimal_german_layout", event(",", "NumpadDecimal"), typed('.')},
        KeyCase{"keypad_decimal_point_layout", event(".", "NumpadDecimal"), typed('.')},
        KeyCase{"keypad_decimal_without_numlock", event("Delete", "NumpadDecimal"), no_code},
        KeyCase{"comma_key", event(",", "Comma"), typed(',')}),
    [](const auto& test) { return std::string(test.param.name); });

// Named keys go by key, not by position: ArrowLeft from Numpad4 is still the left arrow. Shift
// turns Tab into a key without a code, and Alt does the same to a letter, Backspace and the left
// arrow. Meta combinations are left to the browser, and so are names outside the known set, where
// F24 is known and F25 is not.
INSTANTIATE_TEST_SUITE_P(
    NamedKeys, MapWebKey,
    ::testing::Values(KeyCase{"return", event("Enter", "Enter"), typed(13)},
                      KeyCase{"keypad_enter", event("Enter", "NumpadEnter"), typed(13)},
                      KeyCase{"ctrl_return", event("Enter", "Enter", ctrl), typed(13)},
                      KeyCase{"backspace", event("Backspace", "Backspace"), typed(8)},
                      KeyCase{"escape", event("Escape", "Escape"), typed(27)},
                      KeyCase{"tab", event("Tab", "Tab"), typed(9)},
                      KeyCase{"shift_tab", event("Tab", "Tab", shift), no_code},
                      KeyCase{"left", event("ArrowLeft", "ArrowLeft"), left},
                      KeyCase{"keypad_left", event("ArrowLeft", "Numpad4"), left},
                      KeyCase{"up", event("ArrowUp", "ArrowUp"), no_code},
                      KeyCase{"right", event("ArrowRight", "ArrowRight"), no_code},
                      KeyCase{"down", event("ArrowDown", "ArrowDown"), no_code},
                      KeyCase{"home", event("Home", "Home"), no_code},
                      KeyCase{"end", event("End", "End"), no_code},
                      KeyCase{"page_up", event("PageUp", "PageUp"), no_code},
                      KeyCase{"page_down", event("PageDown", "PageDown"), no_code},
                      KeyCase{"insert", event("Insert", "Insert"), no_code},
                      KeyCase{"delete", event("Delete", "Delete"), no_code},
                      KeyCase{"f1", event("F1", "F1"), no_code},
                      KeyCase{"f12_shifted", event("F12", "F12", shift), no_code},
                      KeyCase{"f24", event("F24", "F24"), no_code},
                      KeyCase{"f25_unknown", event("F25", "F25"), nothing},
                      KeyCase{"keypad_5_without_numlock", event("Clear", "Numpad5"), nothing},
                      KeyCase{"print_screen", event("PrintScreen", "PrintScreen"), nothing},
                      KeyCase{"context_menu", event("ContextMenu", "ContextMenu"), nothing},
                      KeyCase{"alt_letter", event("x", "KeyX", alt), no_code},
                      KeyCase{"alt_backspace", event("Backspace", "Backspace", alt), no_code},
                      KeyCase{"alt_left", event("ArrowLeft", "ArrowLeft", alt), no_code},
                      KeyCase{"meta_letter", event("r", "KeyR", meta), nothing},
                      KeyCase{"meta_left", event("ArrowLeft", "ArrowLeft", meta), nothing}),
    [](const auto& test) { return std::string(test.param.name); });

// The results equal the low five bits of the character: Z is 0x5A and gives 26, [ is 0x5B and
// gives 27. The character goes before the position, so z on the KeyY key gives 26, not 25. A
// letter of another script has no such code, so the position decides: Cyrillic ф on KeyA gives 1.
// A digit or an umlaut gives nothing.
INSTANTIATE_TEST_SUITE_P(
    ControlCodes, MapWebKey,
    ::testing::Values(KeyCase{"ctrl_a", event("a", "KeyA", ctrl), typed(1)},
                      KeyCase{"ctrl_c_is_a_character", event("c", "KeyC", ctrl), typed(3)},
                      KeyCase{"ctrl_shift_z", event("Z", "KeyZ", ctrl | shift), typed(26)},
                      KeyCase{"ctrl_z_german_layout", event("z", "KeyY", ctrl), typed(26)},
                      KeyCase{"ctrl_letter_other_script", event("\xD1\x84", "KeyA", ctrl),
                              typed(1)},
                      KeyCase{"ctrl_bracket", event("[", "BracketLeft", ctrl), typed(27)},
                      KeyCase{"ctrl_backslash", event("\\", "Backslash", ctrl), typed(28)},
                      KeyCase{"ctrl_closing_bracket", event("]", "BracketRight", ctrl), typed(29)},
                      KeyCase{"ctrl_digit", event("1", "Digit1", ctrl), nothing},
                      KeyCase{"ctrl_umlaut", event("\xC3\xA4", "Quote", ctrl), nothing}),
    [](const auto& test) { return std::string(test.param.name); });

// A modifier arrives with its own flag already set. Alt pressed alone must therefore not pass for
// an Alt combination, which would give a key without a code. Dead keys and keys used in composing
// wait for the finished character.
INSTANTIATE_TEST_SUITE_P(
    ModifiersAndDeadKeys, MapWebKey,
    ::testing::Values(KeyCase{"shift", event("Shift", "ShiftLeft", shift), nothing},
                      KeyCase{"control", event("Control", "ControlRight", ctrl), nothing},
                      KeyCase{"alt", event("Alt", "AltLeft", alt), nothing},
                      KeyCase{"alt_graph", event("AltGraph", "AltRight", alt_graph), nothing},
                      KeyCase{"meta", event("Meta", "MetaLeft", meta), nothing},
                      KeyCase{"caps_lock", event("CapsLock", "CapsLock"), nothing},
                      KeyCase{"num_lock", event("NumLock", "NumLock"), nothing},
                      KeyCase{"dead_key", event("Dead", "Equal"), nothing},
                      KeyCase{"composing", event("Process", "KeyA"), nothing},
                      KeyCase{"unidentified", event("Unidentified", ""), nothing}),
    [](const auto& test) { return std::string(test.param.name); });

// Ctrl with Pause or Scroll Lock breaks, also when the browser names the key Cancel, even with an
// empty code. Shift or Alt added to it gives a key without a code instead. Alone, Pause is such a
// key too, but Scroll Lock is ignored.
INSTANTIATE_TEST_SUITE_P(
    Break, MapWebKey,
    ::testing::Values(
        KeyCase{"ctrl_pause", event("Pause", "Pause", ctrl), break_key},
        KeyCase{"ctrl_pause_as_cancel", event("Cancel", "Pause", ctrl), break_key},
        KeyCase{"ctrl_break_as_cancel", event("Cancel", "", ctrl), break_key},
        KeyCase{"ctrl_scroll_lock", event("ScrollLock", "ScrollLock", ctrl), break_key},
        KeyCase{"shift_ctrl_pause", event("Pause", "Pause", ctrl | shift), no_code},
        KeyCase{"alt_ctrl_pause", event("Pause", "Pause", ctrl | alt), no_code},
        KeyCase{"shift_ctrl_scroll_lock", event("ScrollLock", "ScrollLock", ctrl | shift), no_code},
        KeyCase{"pause_alone", event("Pause", "Pause"), no_code},
        KeyCase{"scroll_lock_alone", event("ScrollLock", "ScrollLock"), nothing}),
    [](const auto& test) { return std::string(test.param.name); });

// Every key code survives the one number the page's script carries.
TEST(EncodeWebKey, KeepsEveryCodeAndFlag) {
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and the loop would not
  // end.
  for (int code = 0; code < 256; ++code) {
    const WebKeyOutcome outcome{Key::character(static_cast<std::uint8_t>(code)), false};
    EXPECT_EQ(decode_web_key(encode_web_key(outcome)), outcome) << code;
  }
  // Zero stands for no outcome, so character code 0, which the loop also sends through, needs a
  // number other than zero.
  EXPECT_EQ(encode_web_key(nothing), 0);
  EXPECT_EQ(decode_web_key(encode_web_key(left)), left);
  EXPECT_EQ(decode_web_key(encode_web_key(break_key)), break_key);
  // A key without a code must not look like an ignored event, whose number is zero.
  EXPECT_NE(encode_web_key(no_code), 0);
}

}  // namespace
}  // namespace tavo
