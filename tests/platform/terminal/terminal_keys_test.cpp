#include "platform/terminal/terminal_keys.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace tavo {
namespace {

using std::chrono::milliseconds;

struct Feed {
  int at_ms;          // when the bytes arrive, on the simulated clock
  std::string bytes;  // fed one at a time
};

struct KeyCase {
  const char* name;
  std::vector<Feed> feeds;
  int settle_at_ms;  // the decoder is asked to settle at this time; -1: not asked
  std::vector<Key> keys;
  bool break_requested = false;
  int answer_until_ms = -1;  // the terminal's answers are awaited until then; -1: none asked for
};

void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.name;
}

// When a pending sequence has timed out, and a while before it does.
constexpr int timed_out = static_cast<int>(TerminalKeyDecoder::escape_timeout.count()) + 10;
constexpr int not_yet = static_cast<int>(TerminalKeyDecoder::escape_timeout.count()) - 10;

Key code(int c) {
  return Key::character(static_cast<std::uint8_t>(c));
}

const std::vector<KeyCase> key_cases = {
    {"LoneEscapeAfterTimeout", {{0, "\x1b"}}, timed_out, {code(27)}},
    {"EscapeStillPendingBeforeTimeout", {{0, "\x1b"}}, not_yet, {}},
    {"EscapeThenLetterLaterIsTwoKeys", {{0, "\x1b"}, {80, "x"}}, -1, {code(27), code('x')}},
    {"AltLetterHasNoCode", {{0, "\x1b"}, {5, "x"}}, -1, {Key::without_code()}},
    {"TwoEscapes", {{0, "\x1b\x1b"}}, timed_out, {code(27), code(27)}},
    {"CsiLeft", {{0, "\x1b[D"}}, timed_out, {Key::left()}},
    {"Ss3Left", {{0, "\x1bOD"}}, timed_out, {Key::left()}},
    {"ShiftLeftIsLeft", {{0, "\x1b[1;2D"}}, timed_out, {Key::left()}},
    {"CtrlLeftIsAnotherKey", {{0, "\x1b[1;5D"}}, timed_out, {Key::without_code()}},
    {"CsiUp", {{0, "\x1b[A"}}, timed_out, {Key::without_code()}},
    {"F5WithParameters", {{0, "\x1b[15~"}}, timed_out, {Key::without_code()}},
    {"CtrlUpWithModifiers", {{0, "\x1b[1;5A"}}, timed_out, {Key::without_code()}},
    {"Ss3F1", {{0, "\x1bOP"}}, timed_out, {Key::without_code()}},
    {"LinuxConsoleF1", {{0, "\x1b[[A"}}, timed_out, {Key::without_code()}},
    {"SequenceSplitAcrossReads", {{0, "\x1b["}, {2, "D"}}, timed_out, {Key::left()}},
    {"CutShortSequenceAfterTimeout", {{0, "\x1b[1;"}}, timed_out, {Key::without_code()}},
    {"UmlautSplitAcrossFeeds", {{0, "\xC3"}, {1, "\xA4"}}, -1, {code(0x84)}},
    {"GermanLetters",
     {{0, "\xC3\xB6\xC3\xBC\xC3\x9F\xC3\x84"}},
     -1,
     {code(0x94), code(0x81), code(0xE1), code(0x8E)}},
    {"CharacterWithoutCodePage437ByteIgnored",
     {{0,
       "\xE2\x82\xAC"
       "a"}},
     -1,
     {code('a')}},
    {"BrokenUtf8Dropped",
     {{0,
       "\xC3"
       "a\x80"
       "b"}},
     -1,
     {code('a'), code('b')}},
    {"BackspaceBothWays", {{0, "\x7f\x08"}}, -1, {code(8), code(8)}},
    {"ReturnFromCrAndLf",
     {{0,
       "\r"
       "a"
       "\n"}},
     -1,
     {code(13), code('a'), code(13)}},
    {"CrLfIsOneReturn", {{0, "\r\n"}}, -1, {code(13)}},
    {"ControlCharacters",
     {{0, std::string("\x03\x09\x1a\x00", 4)}},
     -1,
     {code(3), code(9), code(26), code(0)}},
    {"Printable", {{0, "1.5e"}}, -1, {code('1'), code('.'), code('5'), code('e')}},
    {"KittyCtrlPauseIsBreak", {{0, "\x1b[57362;5u"}}, timed_out, {}, true},
    {"KittyCtrlScrollLockIsBreak", {{0, "\x1b[57359;5u"}}, timed_out, {}, true},
    {"KittyCtrlPauseWithCapsLockIsBreak", {{0, "\x1b[57362;69u"}}, timed_out, {}, true},
    // With any other modifiers, or none, Pause and ScrollLock are keys without a character code.
    {"KittyCtrlShiftPauseIsAKeyWithoutCode",
     {{0, "\x1b[57362;6u"}},
     timed_out,
     {Key::without_code()}},
    {"KittyCtrlAltPauseIsAKeyWithoutCode",
     {{0, "\x1b[57362;7u"}},
     timed_out,
     {Key::without_code()}},
    {"KittyPauseAloneIsAKeyWithoutCode", {{0, "\x1b[57362u"}}, timed_out, {Key::without_code()}},
    {"KittyShiftPauseIsAKeyWithoutCode", {{0, "\x1b[57362;2u"}}, timed_out, {Key::without_code()}},
    {"KittyAltPauseIsAKeyWithoutCode", {{0, "\x1b[57362;3u"}}, timed_out, {Key::without_code()}},
    {"KittyPauseWithCapsLockIsAKeyWithoutCode",
     {{0, "\x1b[57362;65u"}},
     timed_out,
     {Key::without_code()}},
    {"KittyScrollLockAloneIsAKeyWithoutCode",
     {{0, "\x1b[57359u"}},
     timed_out,
     {Key::without_code()}},
    {"KittyShiftScrollLockIsAKeyWithoutCode",
     {{0, "\x1b[57359;2u"}},
     timed_out,
     {Key::without_code()}},
    {"KittyCtrlAltScrollLockIsAKeyWithoutCode",
     {{0, "\x1b[57359;7u"}},
     timed_out,
     {Key::without_code()}},
    {"KittyPauseReleasedAddsNothing", {{0, "\x1b[57362;1:3u"}}, timed_out, {}},
    {"KittyPauseRepeatedIsAKeyWithoutCode",
     {{0, "\x1b[57362;1:2u"}},
     timed_out,
     {Key::without_code()}},
    {"BracketedPasteKeepsText", {{0, "\x1b[200~12\x1b[201~"}}, timed_out, {code('1'), code('2')}},
    {"SgrMouseIgnored",
     {{0,
       "\x1b[<0;10;5M"
       "a"}},
     timed_out,
     {code('a')}},
    {"OldMouseIgnored",
     {{0,
       "\x1b[M !!"
       "a"}},
     timed_out,
     {code('a')}},
    {"FocusReportIgnored", {{0, "\x1b[I\x1b[O"}}, timed_out, {}},
    {"AttributesAnswerIgnored",
     {{0,
       "\x1b[?63;1;2;4c"
       "7"}},
     timed_out,
     {code('7')}},
    {"StringsOfTheTerminalIgnoredWhileItsAnswersAreAwaited",
     {{0,
       "\x1b_Gi=31;OK\x1b\\"
       "\x1b]11;rgb:0/0/0\x07"
       "\x1bP1$r0m\x1b\\"
       "5"}},
     timed_out,
     {code('5')},
     false,
     2000},
    {"AltPIsAKey", {{0, "\x1bP"}}, timed_out, {Key::without_code()}},
    // Alt with P ] _ ^ X at any other time: a key, and what is typed after it stays typed.
    {"AltShiftPThenANumber",
     {{0, "\x1bP"}, {100, "144\r"}},
     -1,
     {Key::without_code(), code('1'), code('4'), code('4'), code(13)}},
    {"AltBracketThenANumber",
     {{0, "\x1b]"}, {100, "7\r"}},
     -1,
     {Key::without_code(), code('7'), code(13)}},
    {"AltUnderscoreCaretAndX",
     {{0, "\x1b_"}, {100, "1\x1b^"}, {200, "2\x1bX"}, {300, "3"}},
     -1,
     {Key::without_code(), code('1'), Key::without_code(), code('2'), Key::without_code(),
      code('3')}},
    {"AltShiftPAfterTheAnswersCame",
     {{0, "\x1b[?62c"}, {500, "\x1bP"}, {600, "1"}},
     -1,
     {Key::without_code(), code('1')},
     false,
     2000},
    {"AltShiftPAfterTheAnswerWaitEnded",
     {{2100, "\x1bP"}, {2200, "1"}},
     -1,
     {Key::without_code(), code('1')},
     false,
     2000},
    {"KeypadInApplicationMode",
     {{0, "\x1bOq\x1bOn\x1bOM"}},
     timed_out,
     {code('1'), code('.'), code(13)}},
    // A line that holds a key's second part back: the key stays the key.
    {"LeftSplitBy80ms", {{0, "\x1b"}, {80, "[D"}}, -1, {Key::left()}},
    {"LeftSplitBy120ms", {{0, "\x1b"}, {120, "["}, {240, "D"}}, -1, {Key::left()}},
    {"Ss3LeftSplitBy120ms", {{0, "\x1bO"}, {120, "D"}}, -1, {Key::left()}},
    {"EscapeThenDigitSoonAfter", {{0, "\x1b"}, {100, "1"}}, -1, {code(27), code('1')}},
    // A report of the terminal that the timeout cut short: neither part becomes keys.
    {"AnswerSplitAfterTimeout",
     {{0, "\x1b[?62;"}, {timed_out + 100, "4c"}, {timed_out + 200, "7"}},
     -1,
     {code('7')}},
    {"AnswerSplitInItsDigits", {{0, "\x1b[?6"}, {timed_out + 100, "2;22c"}}, timed_out * 3, {}},
    // An answer whose rest comes only after the wait for it has ended: its rest is still no key.
    {"AnswerSplitByMoreThanItsWait",
     {{50, "\x1b[?62;"}, {2550, "4c"}, {2700, "144\r"}},
     -1,
     {code('1'), code('4'), code('4'), code(13)},
     false,
     2000},
    {"KeyboardProtocolAnswerSplitByMoreThanItsWait",
     {{50, "\x1b[?"}, {2550, "1u"}, {2700, "5"}},
     -1,
     {code('5')},
     false,
     2000},
    // Digits typed after an answer cut short that never ends are keys all the same.
    {"DigitsAfterAnAnswerCutShortEndedByReturn",
     {{50, "\x1b[?62;"}, {2100, "12\r"}},
     -1,
     {code('1'), code('2'), code(13)},
     false,
     2000},
    {"DigitsAfterAnAnswerCutShortThatNeverEnds",
     {{50, "\x1b[?62;"}, {2100, "12"}},
     8000,
     {code('1'), code('2')},
     false,
     2000},
    // The cursor position is the answer only while answers are awaited, else Shift+F3.
    {"CursorReportWhileAwaitedIsNoKey", {{0, "\x1b[3;7R8"}}, -1, {code('8')}, false, 2000},
    {"CursorReportFormLaterIsAKey", {{0, "\x1b[1;2R8"}}, -1, {Key::without_code(), code('8')}},
    // The numeric keypad in application mode: its keys type their characters, the decimal key
    // (and the German layout's separator there) a point; the main keyboard's comma stays one.
    {"ApplicationKeypadDigits",
     {{0, "\x1bOp\x1bOq\x1bOr\x1bOs\x1bOt\x1bOu\x1bOv\x1bOw\x1bOx\x1bOy"}},
     -1,
     {code('0'), code('1'), code('2'), code('3'), code('4'), code('5'), code('6'), code('7'),
      code('8'), code('9')}},
    {"ApplicationKeypadSigns",
     {{0, "\x1bOk\x1bOm\x1bOj\x1bOo\x1bOM"}},
     -1,
     {code('+'), code('-'), code('*'), code('/'), code(13)}},
    {"ApplicationKeypadDecimalAndSeparator",
     {{0, "0\x1bOn9\x1bOl4,"}},
     -1,
     {code('0'), code('.'), code('9'), code('.'), code('4'), code(',')}},
    {"KittyKeypadKeys",
     {{0, "\x1b[57399u\x1b[57409u\x1b[57416u\x1b[57408u\x1b[57413u\x1b[57414u"}},
     -1,
     {code('0'), code('.'), code('.'), code('9'), code('+'), code(13)}},
};

class KeyDecoding : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyDecoding, GivesTheKeys) {
  const KeyCase& c = GetParam();
  TerminalKeyDecoder decoder;
  Keyboard keyboard;
  const TerminalKeyDecoder::TimePoint start{};
  if (c.answer_until_ms >= 0) decoder.expect_answer(start + milliseconds(c.answer_until_ms));
  for (const Feed& feed : c.feeds) {
    // The device settles what has waited out its time before it reads what has come.
    decoder.expire(start + milliseconds(feed.at_ms), keyboard);
    for (char byte : feed.bytes) {
      decoder.feed(static_cast<std::uint8_t>(byte), start + milliseconds(feed.at_ms), keyboard);
    }
  }
  if (c.settle_at_ms >= 0) decoder.expire(start + milliseconds(c.settle_at_ms), keyboard);
  std::vector<Key> keys;
  while (keyboard.has_key()) keys.push_back(keyboard.take_key());
  ASSERT_EQ(keys.size(), c.keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(keys[i].code, c.keys[i].code) << "key " << i;
    EXPECT_EQ(keys[i].left_arrow, c.keys[i].left_arrow) << "key " << i;
  }
  EXPECT_EQ(keyboard.break_requested(), c.break_requested);
}

INSTANTIATE_TEST_SUITE_P(Terminal, KeyDecoding, ::testing::ValuesIn(key_cases),
                         [](const auto& param_info) { return std::string(param_info.param.name); });

TEST(KeyDecoder, WaitsOnlyWhileASequenceIsPending) {
  TerminalKeyDecoder decoder;
  Keyboard keyboard;
  const TerminalKeyDecoder::TimePoint start{};
  EXPECT_FALSE(decoder.deadline());
  decoder.feed('a', start, keyboard);
  EXPECT_FALSE(decoder.deadline());
  decoder.feed(0x1b, start + milliseconds(10), keyboard);
  ASSERT_TRUE(decoder.deadline());
  EXPECT_EQ(*decoder.deadline(), start + milliseconds(10) + TerminalKeyDecoder::escape_timeout);
  decoder.expire(*decoder.deadline(), keyboard);
  EXPECT_FALSE(decoder.deadline());
  EXPECT_EQ(keyboard.waiting_count(), 2u);
}

TEST(KeyDecoder, ReadsSixelFromTheDeviceAttributes) {
  struct Answer {
    std::string bytes;
    bool sixel;
  };
  for (const Answer& answer :
       {Answer{"\x1b[?63;1;2;4;6;9;15;22c", true}, Answer{"\x1b[?62;1;6;22c", false},
        Answer{"\x1b[?62;4c", true}, Answer{"\x1b[?1;2c", false}, Answer{"\x1b[?4;6c", false},
        // Below class 62 the fields after the first are options of another kind: a VT100's 4
        // (its graphics processor) and a class 61 terminal's 4 are no sixel.
        Answer{"\x1b[?1;4c", false}, Answer{"\x1b[?61;4c", false}}) {
    TerminalKeyDecoder decoder;
    Keyboard keyboard;
    EXPECT_FALSE(decoder.sixel_reported());
    for (char byte : answer.bytes) {
      decoder.feed(static_cast<std::uint8_t>(byte), {}, keyboard);
    }
    ASSERT_TRUE(decoder.sixel_reported()) << answer.bytes.substr(1);
    EXPECT_EQ(*decoder.sixel_reported(), answer.sixel) << answer.bytes.substr(1);
    EXPECT_FALSE(keyboard.has_key());
  }
}

TEST(KeyDecoder, TakesTheAwaitedAnswerWhateverTheLineDoesToIt) {
  using namespace std::chrono_literals;
  const TerminalKeyDecoder::TimePoint start{};
  struct Split {
    const char* name;
    std::vector<Feed> feeds;
  };
  const std::vector<Split> splits = {
      {"whole", {{5, "\x1b[?62;4c"}}},
      {"after its Escape by 120 ms", {{5, "\x1b"}, {125, "[?62;4c"}}},
      {"after its Escape by a second", {{5, "\x1b"}, {1005, "[?62;4c"}}},
      {"in its parameters by 120 ms", {{5, "\x1b[?6"}, {125, "2;4c"}}},
      {"three times, 400 ms apart", {{5, "\x1b["}, {405, "?62"}, {805, ";4c"}}},
  };
  for (const Split& split : splits) {
    TerminalKeyDecoder decoder;
    Keyboard keyboard;
    decoder.expect_answer(start + 2s);
    for (const Feed& feed : split.feeds) {
      const auto at = start + milliseconds(feed.at_ms);
      decoder.expire(at, keyboard);
      for (char byte : feed.bytes) decoder.feed(static_cast<std::uint8_t>(byte), at, keyboard);
    }
    decoder.expire(start + 3s, keyboard);
    EXPECT_FALSE(keyboard.has_key()) << split.name;
    EXPECT_EQ(decoder.sixel_reported(), std::optional<bool>(true)) << split.name;
  }
}

TEST(KeyDecoder, AnEscapeWhileTheAnswerIsAwaitedCountsWhenTheWaitEnds) {
  using namespace std::chrono_literals;
  const TerminalKeyDecoder::TimePoint start{};
  TerminalKeyDecoder decoder;
  Keyboard keyboard;
  decoder.expect_answer(start + 2s);
  decoder.feed(0x1b, start + 100ms, keyboard);
  EXPECT_EQ(decoder.deadline(), std::optional(start + 2s));
  decoder.expire(start + 1s, keyboard);
  EXPECT_FALSE(keyboard.has_key());
  decoder.expire(start + 2s, keyboard);
  ASSERT_TRUE(keyboard.has_key());
  EXPECT_EQ(keyboard.take_key(), code(27));
  // Once the answer has come, an Escape waits only the timeout.
  for (char byte : std::string_view("\x1b[?62c")) {
    decoder.feed(static_cast<std::uint8_t>(byte), start + 2100ms, keyboard);
  }
  decoder.feed(0x1b, start + 2200ms, keyboard);
  EXPECT_EQ(decoder.deadline(), std::optional(start + 2200ms + TerminalKeyDecoder::escape_timeout));
}

std::vector<Key> decoded(const std::string& bytes) {
  TerminalKeyDecoder decoder;
  Keyboard keyboard;
  for (char byte : bytes) decoder.feed(static_cast<std::uint8_t>(byte), {}, keyboard);
  decoder.expire(TerminalKeyDecoder::TimePoint{} + milliseconds(timed_out), keyboard);
  std::vector<Key> keys;
  while (keyboard.has_key()) keys.push_back(keyboard.take_key());
  return keys;
}

// Every key that TAVO takes reads the same whether the terminal sends it as it always did or in
// the keyboard protocol's form (with its "disambiguate" flag, which TAVO asks for).
TEST(KeyDecoder, ReadsTheKeyboardProtocolAsTheKeysWithoutIt) {
  struct Form {
    const char* key;
    std::string legacy;
    std::string protocol;
  };
  const std::vector<Form> forms = {
      {"Escape", "\x1b", "\x1b[27u"},
      {"Shift+Escape", "\x1b", "\x1b[27;2u"},
      {"RETURN", "\r", "\r"},
      {"Shift+RETURN", "\r", "\x1b[13;2u"},
      {"Ctrl+RETURN", "\r", "\x1b[13;5u"},
      {"Alt+RETURN", "\x1b\r", "\x1b[13;3u"},
      {"Backspace", "\x7f", "\x7f"},
      {"Ctrl+Backspace", "\x08", "\x1b[127;5u"},
      {"Alt+Backspace", "\x1b\x7f", "\x1b[127;3u"},
      {"Tab", "\t", "\t"},
      {"Shift+Tab", "\x1b[Z", "\x1b[9;2u"},
      {"Left", "\x1b[D", "\x1b[D"},
      {"Ctrl+Left", "\x1b[1;5D", "\x1b[1;5D"},
      {"F1", "\x1bOP", "\x1bOP"},
      {"Insert", "\x1b[2~", "\x1b[2~"},
      {"Ctrl+C", "\x03", "\x1b[99;5u"},
      {"Ctrl+A", "\x01", "\x1b[97;5u"},
      {"Ctrl+Z", "\x1a", "\x1b[122;5u"},
      {"Ctrl+Shift+A", "\x01", "\x1b[97;6u"},
      {"Ctrl+C with Caps Lock", "\x03", "\x1b[99;69u"},
      {"Ctrl+[", "\x1b\x1b", "\x1b[91;5u\x1b"},
      {"Ctrl+\\", "\x1c", "\x1b[92;5u"},
      {"Ctrl+]", "\x1d", "\x1b[93;5u"},
      {"Ctrl+Space", std::string(1, '\0'), "\x1b[32;5u"},
      {"Ctrl+2", std::string(1, '\0'), "\x1b[50;5u"},
      {"Ctrl+6", "\x1e", "\x1b[54;5u"},
      {"Ctrl+/", "\x1f", "\x1b[47;5u"},
      {"Ctrl+8", "\x7f", "\x1b[56;5u"},
      {"Ctrl+1", "1", "\x1b[49;5u"},
      {"Ctrl+period", ".", "\x1b[46;5u"},
      {"Ctrl+ä", "\xC3\xA4", "\x1b[228;5u"},
      {"Alt+x", "\x1bx", "\x1b[120;3u"},
      {"Alt+Shift+P", "\x1bP", "\x1b[112;4u"},
      {"Alt+ä", "\x1b\xC3\xA4", "\x1b[228;3u"},
      {"Ctrl+Alt+a", "\x1b\x01", "\x1b[97;7u"},
      {"digits, point, comma, e", "1.5,e", "1.5,e"},
      {"Shift+letter", "E", "E"},
      {"umlauts and sharp s", "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F",
       "\xC3\xA4\xC3\xB6\xC3\xBC\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F"},
      {"keypad 1, point, Enter", "\x1bOq\x1bOn\x1bOM", "\x1b[57400u\x1b[57409u\x1b[57414u"},
      {"keypad separator", "\x1bOl", "\x1b[57416u"},
      {"keypad Left", "\x1b[D", "\x1b[57417u"},
      {"Shift alone, Caps Lock alone", "", "\x1b[57441;2u\x1b[57358u"},
  };
  for (const Form& form : forms) {
    const std::vector<Key> legacy = decoded(form.legacy);
    EXPECT_EQ(decoded(form.protocol), legacy) << form.key;
    EXPECT_EQ(legacy.empty(), form.legacy.empty()) << form.key;
  }
  // The break: Ctrl+Pause and Ctrl+ScrollLock have no form but the protocol's.
  for (const std::string& ctrl_break :
       {std::string("\x1b[57362;5u"), std::string("\x1b[57359;5u")}) {
    TerminalKeyDecoder decoder;
    Keyboard keyboard;
    for (char byte : ctrl_break) decoder.feed(static_cast<std::uint8_t>(byte), {}, keyboard);
    EXPECT_TRUE(keyboard.break_requested());
    EXPECT_FALSE(keyboard.has_key());
  }
}

// The terminal's answers to the questions at start: the keyboard protocol's flags, the cursor
// position, the attributes last; none of them is a key.
TEST(KeyDecoder, ReadsTheAnswersToItsQuestions) {
  using namespace std::chrono_literals;
  struct Answers {
    std::string bytes;
    bool keyboard_protocol;
    std::optional<TerminalKeyDecoder::CursorPosition> cursor;
  };
  for (const Answers& answers : {
           Answers{"\x1b[?0u\x1b[1;3R\x1b[?62;22c", true, {{1, 3}}},
           Answers{"\x1b[1;2R\x1b[?62;22c", false, {{1, 2}}},
           Answers{"\x1b[?1;2c", false, std::nullopt},
       }) {
    TerminalKeyDecoder decoder;
    Keyboard keyboard;
    decoder.expect_answer(TerminalKeyDecoder::TimePoint{} + 2s);
    for (char byte : answers.bytes) decoder.feed(static_cast<std::uint8_t>(byte), {}, keyboard);
    EXPECT_EQ(decoder.keyboard_protocol_reported(), answers.keyboard_protocol) << answers.bytes;
    EXPECT_EQ(decoder.cursor_reported(), answers.cursor) << answers.bytes;
    EXPECT_TRUE(decoder.sixel_reported()) << answers.bytes;
    EXPECT_FALSE(keyboard.has_key()) << answers.bytes;
  }
}

// Inputs of the key fuzzer (a pause in milliseconds, then the byte that comes after it, pair by
// pair) that once left a sequence pending after the line had long been quiet.
TEST(KeyDecoder, SettlesEverythingOnceTheLineIsQuiet) {
  using namespace std::chrono_literals;
  const std::vector<std::string> inputs = {
      // A report begun (ESC [ =) and cut short: it stayed "waiting for its rest" for good.
      std::string("\xdd\x5b\x00\xb0\xb0\x1b\x1b\x5b\x00\x3d\x3d\x29\x3d", 13),
  };
  for (const std::string& input : inputs) {
    for (const bool answer_awaited : {false, true}) {
      TerminalKeyDecoder decoder;
      Keyboard keyboard;
      TerminalKeyDecoder::TimePoint now{};
      if (answer_awaited) decoder.expect_answer(now + 2s);
      for (std::size_t i = 0; i + 1 < input.size(); i += 2) {
        now += milliseconds(static_cast<std::uint8_t>(input[i]));
        decoder.expire(now, keyboard);
        decoder.feed(static_cast<std::uint8_t>(input[i + 1]), now, keyboard);
      }
      decoder.expire(now + 10s, keyboard);
      EXPECT_FALSE(decoder.deadline()) << answer_awaited;
    }
  }
}

// Typed bytes of a single-byte character set (ISO-8859-1 here, ASCII below): each read as its
// character, in code page 437 where it has one.
TEST(KeyDecoder, ReadsTheTerminalsSingleByteSet) {
  HighBytes latin1{};
  for (std::size_t i = 0; i < latin1.size(); ++i) latin1[i] = static_cast<char32_t>(0x80 + i);
  const HighBytes ascii{};
  struct Case {
    const HighBytes* set;
    std::string bytes;
    std::vector<Key> keys;
  };
  const std::vector<Case> cases = {
      {&latin1,
       "\xE4\xF6\xFC\xDF\xC4",
       {code(0x84), code(0x94), code(0x81), code(0xE1), code(0x8E)}},
      {&latin1,
       "a\xA4"
       "b",
       {code('a'), code('b')}},                      // the currency sign: not in code page 437
      {&latin1, "\xC3\xBC", {code(0xAC)}},           // not UTF-8 (ü) here but Ã and ¼
      {&latin1, "\x1b\xE4", {Key::without_code()}},  // Alt held
      {&ascii,
       "1\xE4"
       "2",
       {code('1'), code('2')}},
  };
  for (const Case& c : cases) {
    TerminalKeyDecoder decoder;
    decoder.read_single_bytes(*c.set);
    Keyboard keyboard;
    for (char byte : c.bytes) decoder.feed(static_cast<std::uint8_t>(byte), {}, keyboard);
    std::vector<Key> keys;
    while (keyboard.has_key()) keys.push_back(keyboard.take_key());
    EXPECT_EQ(keys, c.keys) << c.bytes;
  }
}

}  // namespace
}  // namespace tavo
