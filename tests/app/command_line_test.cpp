/*
 * Checks what the program says outside its screens: replies to command-line arguments, the message
 * for output that could not be written, and the messages for faulty modules or a missing front
 * end. Most tests walk a table that pairs an input with the exact text or value expected, so a
 * change of German wording has to be made here too. The functions under test take their facts as
 * arguments, such as the build, an error number, a terminal type or a character conversion. No
 * test therefore needs a real terminal, window or locale.
 */
#include "app/command_line.hpp"

#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "app/device_fit.hpp"
#include "app/message_charset.hpp"

namespace tavo::testing {
namespace {

// Made-up facts that later tests look for again: the first text must come back as the second line
// of the version reply, the second as the directory of the notes in the help. TAVO_VERSION is
// joined at compile time, so the expectations follow the version being built.
constexpr BuildFacts build{"Build " TAVO_VERSION ", Stand abc1234", "/opt/tavo/share/doc/tavo"};

// Where a reply is expected; none goes with the cases that give no reply.
enum class Stream { none, out, err };

// One argument list and its outcome. With exit code -1 only the front end is compared, otherwise
// only the reply, so the fields of the other kind have no effect. The views point into string
// literals, which outlive the table.
struct ArgumentsCase {
  std::vector<std::string_view> arguments;
  int exit_code;  // -1: the program runs
  Stream stream;
  std::string first_line;
  FrontEnd front_end = FrontEnd::best;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ArgumentsCase. A failing case then shows its arguments, such as [ -w --help ], and an empty list
// shows as [ ].
void PrintTo(const ArgumentsCase& c, std::ostream* out) {
  *out << '[';
  for (std::string_view argument : c.arguments) *out << ' ' << argument;
  *out << " ]";
}

// Without a line end, find gives npos and substr returns the whole text.
std::string first_line(const std::string& text) {
  return text.substr(0, text.find('\n'));
}

class CommandLineTable : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(CommandLineTable, ExitCodeStreamAndFirstLine) {
  const ArgumentsCase& c = GetParam();
  const CommandLine parsed = parse_command_line(c.arguments, build);
  // An absent reply is the sign that the program goes on to start, so nothing of a reply may be
  // read on this path.
  if (c.exit_code < 0) {
    EXPECT_FALSE(parsed.reply.has_value());
    EXPECT_EQ(parsed.front_end, c.front_end);
    return;
  }
  // Has to be an ASSERT: the lines below dereference the reply, and an EXPECT would carry on with
  // an empty optional.
  ASSERT_TRUE(parsed.reply.has_value());
  EXPECT_EQ(parsed.reply->exit_code, c.exit_code);
  EXPECT_EQ(parsed.reply->on_error_stream, c.stream == Stream::err);
  EXPECT_EQ(first_line(parsed.reply->text), c.first_line);
  // The first-line comparison cannot notice a missing final line end, because it cuts the text at
  // the first one.
  EXPECT_TRUE(parsed.reply->text.ends_with('\n'));
}

const std::string usage_line = "Aufruf: tavo [OPTION]";
const std::string version_line = "TAVO " TAVO_VERSION;

// Arguments count from left to right, and the first one that settles the matter wins: --version
// before --bogus answers with 0, the reverse order fails with 2. Short options cannot be joined
// (-wt) and --help takes no value. A word without a leading dash, even an empty one, is an
// unexpected argument rather than an unknown option. Repeating a front end is allowed, naming both
// is an error. Some literals are split after a \x escape because a following digit such as the 1
// of 1m would be read as part of it.
INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTable,
    ::testing::Values(
        ArgumentsCase{{}, -1, Stream::none, "", FrontEnd::best},
        ArgumentsCase{{"-w"}, -1, Stream::none, "", FrontEnd::window},
        ArgumentsCase{{"--window"}, -1, Stream::none, "", FrontEnd::window},
        ArgumentsCase{{"-t"}, -1, Stream::none, "", FrontEnd::terminal},
        ArgumentsCase{{"--terminal", "--terminal"}, -1, Stream::none, "", FrontEnd::terminal},
        ArgumentsCase{{"-h"}, 0, Stream::out, usage_line},
        ArgumentsCase{{"--help"}, 0, Stream::out, usage_line},
        ArgumentsCase{{"-w", "--help"}, 0, Stream::out, usage_line},
        ArgumentsCase{{"-V"}, 0, Stream::out, version_line},
        ArgumentsCase{{"--version", "--bogus"}, 0, Stream::out, version_line},
        ArgumentsCase{{"--bogus", "--version"},
                      2,
                      Stream::err,
                      "tavo: unbekannte Option \"--bogus\" - Hilfe mit \"tavo --help\"."},
        ArgumentsCase{
            {"-x"}, 2, Stream::err, "tavo: unbekannte Option \"-x\" - Hilfe mit \"tavo --help\"."},
        ArgumentsCase{{"-wt"},
                      2,
                      Stream::err,
                      "tavo: unbekannte Option \"-wt\" - Hilfe mit \"tavo --help\"."},
        ArgumentsCase{{"--help=1"},
                      2,
                      Stream::err,
                      "tavo: unbekannte Option \"--help=1\" - Hilfe mit \"tavo --help\"."},
        ArgumentsCase{{"antenne.txt"},
                      2,
                      Stream::err,
                      "tavo: unerwartetes Argument \"antenne.txt\" - Hilfe mit \"tavo --help\"."},
        ArgumentsCase{
            {""}, 2, Stream::err, "tavo: unerwartetes Argument \"\" - Hilfe mit \"tavo --help\"."},
        // Control characters and bytes outside ASCII never reach the terminal as they are.
        ArgumentsCase{{"\x1b]0;PWNED\a\x1b[2J"},
                      2,
                      Stream::err,
                      "tavo: unerwartetes Argument \"\\e]0;PWNED\\a\\e[2J\" - Hilfe mit \"tavo "
                      "--help\"."},
        ArgumentsCase{{"--gr\xc3\xb6\xc3\x9f\x9b"
                       "1m"},
                      2,
                      Stream::err,
                      "tavo: unbekannte Option \"--gr\\xc3\\xb6\\xc3\\x9f\\x9b"
                      "1m\" - Hilfe mit "
                      "\"tavo --help\"."},
        ArgumentsCase{{"-w", "-t"},
                      2,
                      Stream::err,
                      "tavo: --window und --terminal schließen einander aus - Hilfe mit \"tavo "
                      "--help\"."}));

// Compares the whole text, so a third line or a missing line end fails as well.
TEST(CommandLine, VersionShowsTheBuildLineSecond) {
  const CommandLine parsed = parse_command_line(std::vector<std::string_view>{"-V"}, build);
  ASSERT_TRUE(parsed.reply.has_value());
  EXPECT_EQ(parsed.reply->text, "TAVO " TAVO_VERSION "\nBuild " TAVO_VERSION ", Stand abc1234\n");
}

TEST(CommandLine, HelpNamesEveryOptionAndWhereTheNotesAre) {
  const CommandLine parsed = parse_command_line(std::vector<std::string_view>{"-h"}, build);
  ASSERT_TRUE(parsed.reply.has_value());
  // Both spellings are searched as one piece, so the help must keep the short form, comma and long
  // form together. The last entry is the directory from the build facts with the file name added.
  for (const char* named : {"-w, --window", "-t, --terminal", "-h, --help", "-V, --version",
                            "/opt/tavo/share/doc/tavo/TAVO_DOC"}) {
    EXPECT_NE(parsed.reply->text.find(named), std::string::npos) << named;
  }
}

TEST(ShownArgument, EscapesEveryByteThatIsNotPrintableAscii) {
  // The backslash is doubled so that a typed \e and a real escape byte stay distinguishable. The
  // case with a zero byte needs its explicit length of 4, since a view made from the bare literal
  // would end at that byte and be empty.
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"plain -x ~", "plain -x ~"},
      {"back\\slash", "back\\\\slash"},
      {"\a\b\t\n\v\f\r\x1b", "\\a\\b\\t\\n\\v\\f\\r\\e"},
      {std::string_view("\0\x01\x1f\x7f", 4), "\\x00\\x01\\x1f\\x7f"},
      {"\x80\x9b\xa0\xff", "\\x80\\x9b\\xa0\\xff"},
      {"ab\x1b"
       "c",
       "ab\\ec"},
  };
  for (const auto& [argument, shown] : cases) EXPECT_EQ(shown_argument(argument), shown);
}

TEST(UnwrittenReply, OneGermanLineWithTheReason) {
  // Four errors have wording of their own. EROFS stands for the rest, which show their number; it
  // is taken from the macro because its value depends on the platform.
  const std::pair<int, std::string> cases[] = {
      {ENOSPC, "tavo: die Ausgabe ließ sich nicht schreiben, kein Platz mehr auf dem Gerät.\n"},
      {EBADF,
       "tavo: die Ausgabe ließ sich nicht schreiben, die Standardausgabe ist geschlossen.\n"},
      {EPIPE, "tavo: die Ausgabe ließ sich nicht schreiben, niemand liest sie.\n"},
      {EIO, "tavo: die Ausgabe ließ sich nicht schreiben, Ein-/Ausgabefehler.\n"},
      {EROFS,
       "tavo: die Ausgabe ließ sich nicht schreiben (Fehler " + std::to_string(EROFS) + ").\n"},
  };
  for (const auto& [error, line] : cases) EXPECT_EQ(unwritten_reply_message(error), line);
}

// The messages in the locale's character set: ISO-8859-1 takes every character below 256 as its
// one byte, ASCII none above 127; what a set lacks is written as German does without umlauts.
TEST(MessageCharset, EachCharacterAsTheSetHasItOrItsStandIn) {
  // The character's number is its byte here: ö is U+00F6 and becomes \xf6, while → is U+2192,
  // above 0xFF, and is refused.
  const CharacterConversion latin1 = [](char32_t c) -> std::optional<std::string> {
    if (c > 0xFF) return std::nullopt;
    return std::string(1, static_cast<char>(c));
  };
  // Refuses even plain letters, so the ASCII cases also show that characters below 128 come
  // through unchanged without the conversion's consent.
  const CharacterConversion ascii = [](char32_t) -> std::optional<std::string> {
    return std::nullopt;
  };
  struct Case {
    // Points to one of the two conversions above, which live until the test ends.
    const CharacterConversion* convert;
    std::string_view utf8;
    std::string_view expected;
  };
  // A refused character gets its German spelling where there is one, ö as oe and ß as ss, and ×
  // becomes x. Others, such as π, turn into a single question mark.
  const Case cases[] = {
      {&latin1, "kein Fenster möglich", "kein Fenster m\xf6glich"},
      {&latin1, "Abstände, Verkürzungs- ließ 80×30",
       "Abst\xe4nde, Verk\xfcrzungs- lie\xdf 80\xd7"
       "30"},
      {&latin1, "Ä Ö Ü → …", "\xc4 \xd6 \xdc ? ?"},
      {&ascii, "möglich ÄÖÜ äöü ß 80×30", "moeglich AeOeUe aeoeue ss 80x30"},
      {&ascii, "tavo: \"--x\" - Hilfe\n", "tavo: \"--x\" - Hilfe\n"},
      {&ascii, "π", "?"},
  };
  for (const Case& c : cases) EXPECT_EQ(in_character_set(c.utf8, *c.convert), c.expected) << c.utf8;
}

// Several faults are joined by a semicolon under one TAVO: prefix, and the full stop is added once
// at the end, so the reasons passed in carry none.
TEST(ModuleFaultMessage, NamesEachModuleAndItsReasonInOneLine) {
  EXPECT_EQ(module_fault_message({"das Modul tavo-window.so fehlt (gesucht in /a und /a/lib)"}),
            "TAVO: das Modul tavo-window.so fehlt (gesucht in /a und /a/lib).");
  EXPECT_EQ(module_fault_message({"das Modul tavo-window.so (/a/tavo-window.so) ist gekürzt",
                                  "das Modul tavo-window.so (/a/tavo-window.so) hat keinen "
                                  "Einstieg tavo_open_front_end"}),
            "TAVO: das Modul tavo-window.so (/a/tavo-window.so) ist gekürzt; das Modul "
            "tavo-window.so (/a/tavo-window.so) hat keinen Einstieg tavo_open_front_end.");
}

// The terminal that TAVO was started in: a terminal type that can place the cursor is needed.
struct FitCase {
  bool streams_are_terminal;
  // nullopt means that TERM is not set; an empty value is expected to count the same.
  std::optional<std::string_view> term;
  TerminalFit fit;
};

TEST(TerminalFit, NeedsTerminalStreamsAndATypeThatPlacesTheCursor) {
  // The last two cases differ only in the type, which shows that streams that are no terminal
  // decide before the type is looked at.
  const FitCase cases[] = {
      {true, "xterm-256color", TerminalFit::usable},
      {true, "linux", TerminalFit::usable},
      {true, "dumb", TerminalFit::no_cursor},
      {true, std::nullopt, TerminalFit::type_unknown},
      {true, "", TerminalFit::type_unknown},
      {false, "xterm", TerminalFit::not_a_terminal},
      {false, "dumb", TerminalFit::not_a_terminal},
  };
  for (const FitCase& c : cases) {
    // value_or keeps the failure text printable when the type is unset.
    EXPECT_EQ(terminal_fit(c.streams_are_terminal, c.term), c.fit)
        << c.streams_are_terminal << ' ' << c.term.value_or("(unset)");
  }
}

// A requested front end, the conditions found, and the exact message. In the cases below, a false
// first flag goes with a build without a window, a false second flag with one without a terminal.
struct MessageCase {
  FrontEnd choice;
  Surroundings surroundings;
  std::string line;
};

TEST(NoFrontEndMessage, SaysWhyInOneLine) {
  // For best, the message has to account for both front ends; for a named one, only that one is
  // explained. A usable terminal can still lead here, and then the message says that it could not
  // be taken over.
  const MessageCase cases[] = {
      {FrontEnd::best,
       {true, true, TerminalFit::not_a_terminal},
       "TAVO braucht ein Fenster (X11 oder Wayland) oder ein Terminal."},
      {FrontEnd::best,
       {true, true, TerminalFit::no_cursor},
       "TAVO kann sich hier nicht zeigen: das Terminal (TERM=dumb) kann den Cursor nicht setzen, "
       "und keine grafische Anzeige (X11 oder Wayland) ist erreichbar."},
      {FrontEnd::best,
       {false, true, TerminalFit::type_unknown},
       "TAVO kann sich hier nicht zeigen: TERM ist nicht gesetzt, die Art des Terminals ist "
       "unbekannt, und dieses TAVO hat kein Fenster."},
      {FrontEnd::window,
       {true, true, TerminalFit::usable},
       "TAVO: kein Fenster möglich, keine grafische Anzeige (X11 oder Wayland) erreichbar."},
      {FrontEnd::window,
       {false, true, TerminalFit::usable},
       "TAVO: dieses TAVO wurde ohne Fenster gebaut."},
      {FrontEnd::terminal,
       {true, true, TerminalFit::not_a_terminal},
       "TAVO: kein Terminal möglich, Standardein- und -ausgabe sind kein Terminal."},
      {FrontEnd::terminal,
       {true, true, TerminalFit::no_cursor},
       "TAVO: kein Terminal möglich, das Terminal (TERM=dumb) kann den Cursor nicht setzen."},
      {FrontEnd::terminal,
       {true, true, TerminalFit::usable},
       "TAVO: kein Terminal möglich, das Terminal ließ sich nicht übernehmen."},
      {FrontEnd::terminal,
       {true, false, TerminalFit::usable},
       "TAVO: dieses TAVO wurde ohne Terminal gebaut."},
  };
  for (const MessageCase& c : cases) {
    const std::string line = no_front_end_message(c.choice, c.surroundings);
    EXPECT_EQ(line, c.line);
    // Checked on the message itself, so an expected line that wrongly contained a line end would
    // fail too.
    EXPECT_EQ(line.find('\n'), std::string::npos);
  }
}

}  // namespace
}  // namespace tavo::testing
