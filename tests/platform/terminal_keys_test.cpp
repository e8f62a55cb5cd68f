/*
 * Feeds terminal input byte by byte into TerminalKeyDecoder and checks the keys and break requests
 * that reach a Keyboard. The decoder holds unfinished sequences between calls, and time enters
 * only through the arguments of feed and expire, so the tests run on a simulated clock without
 * sleeping. A table drives most of the decoding checks; two separate tests cover the pending
 * deadline and the sixel answer.
 */
#include "platform/terminal_keys.hpp"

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
  // The cases pin the timeout from both sides: a lone escape is still pending at 40 ms and has
  // become a key by 60 ms.
  int settle_at_ms;  // the decoder is asked to settle at this time; -1: not asked
  std::vector<Key> keys;
  // Set only by Ctrl+Pause or Ctrl+ScrollLock. The kitty modifier number is 1 plus a bit sum, so 5
  // is 1+4 (Ctrl) and 69 is 1+4+64 (Ctrl with Caps Lock, still a break), while 6 adds Shift and 7
  // adds Alt, which make it no break.
  bool break_requested = false;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.name;
}

// Codes above 127 are code page 437 bytes: ä arrives as UTF-8 C3 A4 and is expected as 0x84.
Key code(int c) {
  return Key::character(static_cast<std::uint8_t>(c));
}

// Some literals are split because a hex escape takes in every hex digit that follows: "\xAC"
// directly before an "a" would be read as one longer escape. The control character case passes a
// length of 4, since its last byte is a NUL that would otherwise end the string.
const std::vector<KeyCase> key_cases = {
    {"LoneEscapeAfterTimeout", {{0, "\x1b"}}, 60, {code(27)}},
    {"EscapeStillPendingBeforeTimeout", {{0, "\x1b"}}, 40, {}},
    {"EscapeThenLetterLaterIsTwoKeys", {{0, "\x1b"}, {80, "x"}}, -1, {code(27), code('x')}},
    {"AltLetterHasNoCode", {{0, "\x1b"}, {5, "x"}}, -1, {Key::without_code()}},
    {"TwoEscapes", {{0, "\x1b\x1b"}}, 60, {code(27), code(27)}},
    {"CsiLeft", {{0, "\x1b[D"}}, 60, {Key::left()}},
    {"Ss3Left", {{0, "\x1bOD"}}, 60, {Key::left()}},
    {"ShiftLeftIsLeft", {{0, "\x1b[1;2D"}}, 60, {Key::left()}},
    {"CtrlLeftIsAnotherKey", {{0, "\x1b[1;5D"}}, 60, {Key::without_code()}},
    {"CsiUp", {{0, "\x1b[A"}}, 60, {Key::without_code()}},
    {"F5WithParameters", {{0, "\x1b[15~"}}, 60, {Key::without_code()}},
    {"CtrlUpWithModifiers", {{0, "\x1b[1;5A"}}, 60, {Key::without_code()}},
    {"Ss3F1", {{0, "\x1bOP"}}, 60, {Key::without_code()}},
    {"LinuxConsoleF1", {{0, "\x1b[[A"}}, 60, {Key::without_code()}},
    {"SequenceSplitAcrossReads", {{0, "\x1b["}, {2, "D"}}, 60, {Key::left()}},
    {"CutShortSequenceAfterTimeout", {{0, "\x1b[1;"}}, 60, {Key::without_code()}},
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
    {"KittyCtrlPauseIsBreak", {{0, "\x1b[57362;5u"}}, 60, {}, true},
    {"KittyCtrlScrollLockIsBreak", {{0, "\x1b[57359;5u"}}, 60, {}, true},
    {"KittyCtrlPauseWithCapsLockIsBreak", {{0, "\x1b[57362;69u"}}, 60, {}, true},
    {"KittyCtrlShiftPauseIsNoBreak", {{0, "\x1b[57362;6u"}}, 60, {}},
    {"KittyCtrlAltPauseIsNoBreak", {{0, "\x1b[57362;7u"}}, 60, {}},
    {"KittyPauseAloneIsNoBreak", {{0, "\x1b[57362u"}}, 60, {}},
    {"BracketedPasteKeepsText", {{0, "\x1b[200~12\x1b[201~"}}, 60, {code('1'), code('2')}},
    {"SgrMouseIgnored",
     {{0,
       "\x1b[<0;10;5M"
       "a"}},
     60,
     {code('a')}},
    {"OldMouseIgnored",
     {{0,
       "\x1b[M !!"
       "a"}},
     60,
     {code('a')}},
    {"FocusReportIgnored", {{0, "\x1b[I\x1b[O"}}, 60, {}},
    {"AttributesAnswerIgnored",
     {{0,
       "\x1b[?63;1;2;4c"
       "7"}},
     60,
     {code('7')}},
    {"GraphicsAnswerIgnored",
     {{0,
       "\x1b_Gi=31;OK\x1b\\"
       "\x1b]11;rgb:0/0/0\x07"
       "5"}},
     60,
     {code('5')}},
    {"AltPIsAKey", {{0, "\x1bP"}}, 60, {Key::without_code()}},
    {"KeypadInApplicationMode", {{0, "\x1bOq\x1bOn\x1bOM"}}, 60, {code('1'), code('.'), code(13)}},
};

class KeyDecoding : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyDecoding, GivesTheKeys) {
  const KeyCase& c = GetParam();
  TerminalKeyDecoder decoder;
  Keyboard keyboard;
  const TerminalKeyDecoder::TimePoint start{};
  for (const Feed& feed : c.feeds) {
    for (char byte : feed.bytes) {
      // Bytes of one feed share a time stamp, so only a later feed can let the timeout pass. In
      // EscapeThenLetterLaterIsTwoKeys the x at 80 ms makes feed itself settle the old escape,
      // without a call to expire.
      decoder.feed(static_cast<std::uint8_t>(byte), start + milliseconds(feed.at_ms), keyboard);
    }
  }
  if (c.settle_at_ms >= 0) decoder.expire(start + milliseconds(c.settle_at_ms), keyboard);
  std::vector<Key> keys;
  while (keyboard.has_key()) keys.push_back(keyboard.take_key());
  // Must stop the test on a mismatch, because the loop below indexes both vectors with the same i.
  ASSERT_EQ(keys.size(), c.keys.size());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(keys[i].code, c.keys[i].code) << "key " << i;
    EXPECT_EQ(keys[i].left_arrow, c.keys[i].left_arrow) << "key " << i;
  }
  EXPECT_EQ(keyboard.break_requested(), c.break_requested);
}

// The case name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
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
  // The wait counts from the arrival of the escape at 10 ms, not from the earlier letter.
  EXPECT_EQ(*decoder.deadline(), start + milliseconds(10) + TerminalKeyDecoder::escape_timeout);
  // Expiring exactly at the deadline is already enough to settle the escape; no extra tick is
  // needed.
  decoder.expire(*decoder.deadline(), keyboard);
  EXPECT_FALSE(decoder.deadline());
  // The letter a and the settled escape.
  EXPECT_EQ(keyboard.waiting_count(), 2u);
}

TEST(KeyDecoder, ReadsSixelFromTheDeviceAttributes) {
  struct Answer {
    std::string bytes;
    bool sixel;
  };
  // Sixel is attribute 4, and it counts only after the first parameter: "?63;1;2;4;..." reports
  // it, "?4;6c" does not.
  for (const Answer& answer :
       {Answer{"\x1b[?63;1;2;4;6;9;15;22c", true}, Answer{"\x1b[?62;1;6;22c", false},
        Answer{"\x1b[?1;2c", false}, Answer{"\x1b[?4;6c", false}}) {
    TerminalKeyDecoder decoder;
    Keyboard keyboard;
    EXPECT_FALSE(decoder.sixel_reported());
    for (char byte : answer.bytes) {
      decoder.feed(static_cast<std::uint8_t>(byte), {}, keyboard);
    }
    // An empty result means no answer yet, which differs from an answer without sixel, so it is
    // checked before it is dereferenced. substr(1) leaves the escape byte out of the failure
    // message, so a terminal showing it does not take it as a control sequence.
    ASSERT_TRUE(decoder.sixel_reported()) << answer.bytes.substr(1);
    EXPECT_EQ(*decoder.sixel_reported(), answer.sixel) << answer.bytes.substr(1);
    EXPECT_FALSE(keyboard.has_key());
  }
}

}  // namespace
}  // namespace tavo
