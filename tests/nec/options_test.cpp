// The command line of tavo-nec as the builder meets it: arguments → exit code, the stream
// written, its first line; the other stream stays empty.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "nec/nec_command_line.hpp"
#include "tests/nec/nec_test_support.hpp"

namespace tavo::testing {
namespace {

// Checks the command line from two sides. The first two tests run the built program through
// run_tavo_nec and judge what a caller sees: exit code, text and the stream it went to. The last
// one calls the parser in-process, for results that the output does not show directly, such as the
// chosen mode. In the table, 0 goes with standard output; 1 (antenna values that cannot be
// computed) and 2 (a command line that is not accepted) go with standard error.
enum class Stream { out, err };

// Each row is one run of the program. A row's message also shows how its values were read: "0,94"
// stops at the comma and becomes 0, hence the complaint about a factor of 0, and 1e39 is beyond
// the largest single-precision number, about 3.4e38. TAVO_VERSION stands between string literals
// and is joined to them at compile time, so it must itself be a string literal.
TEST(NecOptions, ArgumentsGiveTheirExitCodeStreamAndFirstLine) {
  const struct {
    // Without the program's name, which run() puts in front.
    std::vector<std::string> arguments;
    int exit_code;
    Stream stream;
    // Shares its name with the helper first_line(); there is no clash, as the field is reached
    // only through `c`.
    std::string first_line;
  } cases[] = {
      {{"--help"}, 0, Stream::out, "Aufruf: tavo-nec UNTERE OBERE TAU SIGMA [OPTION]..."},
      {{"-h"}, 0, Stream::out, "Aufruf: tavo-nec UNTERE OBERE TAU SIGMA [OPTION]..."},
      {{"--version"}, 0, Stream::out, "tavo-nec (TAVO 6.0)"},
      {{"-V"}, 0, Stream::out, "tavo-nec (TAVO 6.0)"},
      {{"144", "146", ".94", ".1"},
       0,
       Stream::out,
       "CM TAVO-NEC " TAVO_VERSION ": LPDA 144 bis 146 MHz, Tau .94, Sigma .1"},
      {{"144", "146", ".94", ".1", "--deck"},
       0,
       Stream::out,
       "CM TAVO-NEC " TAVO_VERSION ": LPDA 144 bis 146 MHz, Tau .94, Sigma .1"},
      // Numbers as the entry screens read them: a comma ends the number, text reads as 0.
      {{"144", "146", "0,94", ".1"},
       1,
       Stream::err,
       "tavo-nec: ein Verk\u00fcrzungsfaktor von 0 oder darunter gibt Elemente ohne L\u00e4nge."},
      {{"abc", "146", ".94", ".1"},
       1,
       Stream::err,
       "tavo-nec: eine Frequenz von 0 l\u00e4sst sich nicht rechnen (Fehler 11, Division durch "
       "Null)."},
      {{"1e39", "146", ".94", ".1"},
       1,
       Stream::err,
       "tavo-nec: ein Wert liegt au\u00dferhalb des Zahlenbereichs (Fehler 6, \u00dcberlauf)."},
      {{"144", "146", ".94", "-.1"},
       1,
       Stream::err,
       "tavo-nec: ein negativer Spacefaktor gibt negative Abst\u00e4nde; so l\u00e4sst sich "
       "keine Antenne bauen."},
      {{"144", "146", "1.05", ".1", "--check"},
       1,
       Stream::err,
       "tavo-nec: Nicht berechenbare Werte --- Verk\u00fcrzungsfaktor verringern"},
      {{"144", "146", ".94", ".1", "--cut-list"},
       0,
       Stream::out,
       "Schnittliste: LPDA 144 bis 146 MHz, Tau .94, Sigma .1"},
      {{"144", "146", ".94", ".1", "--cut-list", "--csv"},
       0,
       Stream::out,
       "Element,halbe L\u00e4nge (mm),Spitze-Spitze (mm),Zuschnitt je H\u00e4lfte (mm),Abstand "
       "zum n\u00e4chsten (mm),Lage ab vorn (mm)"},
      {{"144", "146", ".94", ".1", "--cut-list", "--csv", "--inch"},
       0,
       Stream::out,
       "Element,halbe L\u00e4nge (in),Spitze-Spitze (in),Zuschnitt je H\u00e4lfte (in),Abstand "
       "zum n\u00e4chsten (in),Lage ab vorn (in)"},
      {{"144", "146", ".94", ".1", "--check", "--feeder-ohms=60"},
       0,
       Stream::out,
       "LPDA 144 bis 146 MHz, Tau .94, Sigma .1: 5 Elemente, Boom 706.1 mm"},
      {{"--bogus"},
       2,
       Stream::err,
       "tavo-nec: unbekannte Option \"--bogus\" - Hilfe mit \"tavo-nec --help\"."},
      {{"144", "146", ".94"},
       2,
       Stream::err,
       "tavo-nec: vier Werte erwartet: untere und obere Grenzfrequenz in MHz, Tau und Sigma - "
       "Hilfe mit \"tavo-nec --help\"."},
      {{"144", "146", ".94", ".1", "7"},
       2,
       Stream::err,
       "tavo-nec: unerwartetes Argument \"7\" nach den vier Werten - Hilfe mit \"tavo-nec "
       "--help\"."},
      {{"144", "146", ".94", ".1", "--deck", "--check"},
       2,
       Stream::err,
       "tavo-nec: --deck, --cut-list und --check schlie\u00dfen einander aus - Hilfe mit "
       "\"tavo-nec --help\"."},
      {{"144", "146", ".94", ".1", "--diameter"},
       2,
       Stream::err,
       "tavo-nec: --diameter braucht einen Wert - Hilfe mit \"tavo-nec --help\"."},
      {{"144", "146", ".94", ".1", "--diameter", "0"},
       2,
       Stream::err,
       "tavo-nec: --diameter braucht eine Zahl \u00fcber 0, nicht \"0\" - Hilfe mit \"tavo-nec "
       "--help\"."},
      {{"144", "146", ".94", ".1", "--termination", "short"},
       2,
       Stream::err,
       "tavo-nec: --termination kennt open, short-stub und matched, nicht \"short\" - Hilfe mit "
       "\"tavo-nec --help\"."},
      {{"144", "146", ".94", ".1", "--feeder-ohms", "60", "--gap", "5"},
       2,
       Stream::err,
       "tavo-nec: --feeder-ohms, --feed-ohms und --gap schlie\u00dfen einander aus - Hilfe mit "
       "\"tavo-nec --help\"."},
      {{"144", "146", ".94", ".1", "--csv"},
       2,
       Stream::err,
       "tavo-nec: --csv und --inch gelten nur mit --cut-list - Hilfe mit \"tavo-nec --help\"."},
      {{"144", "146", ".94", ".1", "--check", "--points", "20"},
       2,
       Stream::err,
       "tavo-nec: --points braucht eine ungerade Zahl von 3 bis 201 - Hilfe mit \"tavo-nec "
       "--help\"."},
      {{"144", "146", ".94", ".1", "--deck", "--plot", "x.svg"},
       2,
       Stream::err,
       "tavo-nec: --plot rechnet mit nec2c und geht nur mit --check - Hilfe mit \"tavo-nec "
       "--help\"."},
  };
  for (const auto& c : cases) {
    // The joined arguments name the row in a failure message, since all rows share the same
    // checks.
    std::string shown;
    for (const std::string& argument : c.arguments) shown += argument + " ";
    SCOPED_TRACE(shown);
    const Finished finished = run_tavo_nec(c.arguments);
    EXPECT_EQ(finished.exit_code, c.exit_code);
    // Both are references into `finished`, so they hold only within this pass of the loop.
    const std::string& written = c.stream == Stream::out ? finished.out : finished.err;
    const std::string& other = c.stream == Stream::out ? finished.err : finished.out;
    // Only the first line is compared, because a deck, a cut list or the help goes on after it.
    EXPECT_EQ(first_line(written), c.first_line);
    EXPECT_EQ(other, "");
    // A refusal is exactly one line; usage text printed after the message would fail here.
    if (c.stream == Stream::err) {
      EXPECT_EQ(lines_of(written).size(), 1U) << written;
    }
  }
}

// The version's second line is the build, as tavo's.
TEST(NecOptions, VersionNamesTheBuild) {
  const Finished finished = run_tavo_nec({"--version"});
  const std::vector<std::string> lines = lines_of(finished.out);
  // Must stop the test when it fails, because lines[1] is read next.
  ASSERT_EQ(lines.size(), 2U);
  // Only the beginning is fixed; whatever follows the version on this line is left open.
  EXPECT_TRUE(lines[1].starts_with("Build " TAVO_VERSION)) << lines[1];
}

// The values of options are read as the entry screens read numbers, and both spellings of an
// option with a value mean the same.
TEST(NecOptions, OptionValuesAreReadAsTheEntryScreensRead) {
  // Calls the parser without starting a process. The views point at string literals, which live as
  // long as the program, so they stay valid after the argument vector is gone.
  auto parsed = [](std::vector<std::string_view> arguments) {
    return nec::parse_nec_command_line(arguments, "Build");
  };
  // The same two options in both spellings: here the value is the next argument, below it follows
  // an equals sign.
  const nec::NecCommandLine spaced =
      parsed({"144", "146", ".94", ".1", "--diameter", "8", "--termination", "matched"});
  const nec::NecCommandLine joined =
      parsed({"144", "146", ".94", ".1", "--diameter=8,5", "--termination=matched"});
  // The fields below are looked at only when neither line was answered with a reply.
  ASSERT_FALSE(spaced.reply);
  ASSERT_FALSE(joined.reply);
  EXPECT_EQ(spaced.choices.element_diameter_mm, 8);
  EXPECT_EQ(joined.choices.element_diameter_mm, 8);  // the comma ends the number
  EXPECT_EQ(joined.choices.termination, nec::Termination::matched);
  // The F matters: 0.94 has no exact binary form, so the single- and double-precision values
  // differ and a plain 0.94 would not compare equal to a float.
  EXPECT_EQ(spaced.parameters.shortening_factor, 0.94F);
  // No mode was named, so this pins the default; the table's rows with and without --deck expect
  // the same first line for the same reason.
  EXPECT_EQ(spaced.mode, nec::Mode::deck);
  // --plot alone runs the check.
  EXPECT_EQ(parsed({"144", "146", ".94", ".1", "--plot", "a.svg"}).mode, nec::Mode::check);
  // A negative number is a value, not an option.
  EXPECT_EQ(parsed({"144", "146", ".94", "-.1"}).parameters.spacing_factor, -0.1F);
}

}  // namespace
}  // namespace tavo::testing
