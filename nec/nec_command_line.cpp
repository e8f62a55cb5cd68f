/*
 * Reads the arguments of tavo-nec into a NecCommandLine, or into a Reply that ends the program
 * with a text and an exit status. One loop sorts the arguments into the four design values and the
 * options, and returns at the first mistake. Rules that concern several options wait until the
 * loop is over, so that the order of options does not matter to them. The design values are
 * converted last, and a failure there is passed on as a code instead of a Reply.
 */
#include "nec/nec_command_line.hpp"

#include <cmath>
#include <vector>

#include "console/arithmetic.hpp"
#include "console/number_parse.hpp"
#include "nec/report_text.hpp"

namespace tavo::nec {
namespace {

// The defaults named here repeat those of BuildChoices, and the range of --points repeats the test
// in the parser; they have to be changed together.
std::string usage() {
  return "Aufruf: tavo-nec UNTERE OBERE TAU SIGMA [OPTION]...\n"
         "tavo-nec rechnet die Antenne, die TAVO f\u00fcr diese vier Werte zeigt (untere und\n"
         "obere Grenzfrequenz in MHz, Verk\u00fcrzungsfaktor Tau, Spacefaktor Sigma), mit\n"
         "NEC-2 nach.\n"
         "\n"
         "  --deck               das NEC-2-Kartendeck auf die Standardausgabe (Vorgabe)\n"
         "  --cut-list           die Schnittliste in mm (--csv als CSV, --inch in Zoll)\n"
         "  --check              mit nec2c rechnen: Gewinn, Vor/R\u00fcck, Impedanz und SWR\n"
         "                       \u00fcber das Band, dazu der Gewinn der Tabelle\n"
         "  --points N           Frequenzen der Pr\u00fcfung (ungerade, 3 bis 201; Vorgabe 21)\n"
         "  --plot DATEI.svg     SWR, Gewinn und Vor/R\u00fcck \u00fcber der Frequenz und das\n"
         "                       Richtdiagramm in Bandmitte als SVG-Bild (wie --check)\n"
         "  --diameter MM        Durchmesser der Elemente (Vorgabe 6 mm)\n"
         "  --boom MM            Seite der beiden Vierkantbooms (Vorgabe 15 mm)\n"
         "  --gap MM             Spalt zwischen den Booms (Vorgabe 7,5 mm): ergibt den\n"
         "                       Wellenwiderstand der Speiseleitung\n"
         "  --feeder-ohms Z      Wellenwiderstand der Speiseleitung vorgeben\n"
         "  --feed-ohms R        gew\u00fcnschter Eingangswiderstand: die Speiseleitung wird\n"
         "                       daf\u00fcr gew\u00e4hlt\n"
         "  --termination ART    Ende hinten: open (offen, Vorgabe), short-stub\n"
         "                       (kurzgeschlossene Stichleitung) oder matched (Widerstand)\n"
         "  -h, --help           diese Hilfe zeigen und beenden\n"
         "  -V, --version        die Version zeigen und beenden\n"
         "\n"
         "Zahlen wie in TAVO mit Dezimalpunkt: 0.94 oder .94. Beispiel:\n"
         "  tavo-nec 144 146 .94 .1 --check\n"
         "Mehr in \"man tavo-nec\".\n";
}

// Builds the reply for a wrong command line: on the error stream, with exit status 2 and a pointer
// to the help.
Reply wrong(std::string_view what) {
  std::string text = "tavo-nec: ";
  text += what;
  text += " - Hilfe mit \"tavo-nec --help\".\n";
  return {text, true, 2};
}

// A leading minus followed by a digit or a point is a number, not an option.
bool looks_like_number(std::string_view argument) {
  // Whatever does not start with a minus counts as a value too, and so does a lone "-". So "-.5"
  // is a value and "-x" an option.
  if (argument.size() < 2 || argument[0] != '-') return true;
  return (argument[1] >= '0' && argument[1] <= '9') || argument[1] == '.';
}

// The value of an option, read as the entry screens read a line; positive.
std::optional<double> positive_value(std::string_view text) {
  const long double value = parse_number(text);
  // The negated comparison also refuses NaN. Finiteness is tested after narrowing to double, where
  // a larger long double would turn into infinity.
  if (!(value > 0) || !std::isfinite(static_cast<double>(value))) return std::nullopt;
  return static_cast<double>(value);
}

}  // namespace

NecCommandLine parse_nec_command_line(std::span<const std::string_view> arguments,
                                      std::string_view version) {
  NecCommandLine command_line;
  std::vector<std::string_view> values;
  // Empty until a mode is named, which lets --plot alone select the check further down.
  std::optional<Mode> chosen_mode;
  // These flags record what was typed; the gap has a default of 7.5 mm, so its value alone could
  // not tell.
  bool feeder_given = false;
  bool feed_given = false;
  bool gap_given = false;
  bool points_given = false;

  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string_view argument = arguments[i];
    // Arguments are taken in order: "--help --bogus" shows the help, while "--bogus --help"
    // reports the unknown option.
    if (argument == "-h" || argument == "--help") {
      command_line.reply = Reply{usage(), false, 0};
      return command_line;
    }
    if (argument == "-V" || argument == "--version") {
      command_line.reply = Reply{
          "tavo-nec (TAVO " + std::string(project_version) + ")\n" + std::string(version) + "\n",
          false, 0};
      return command_line;
    }
    if (looks_like_number(argument)) {
      // A fifth value is refused here, so after the loop only too few can remain to be tested.
      if (values.size() == 4) {
        command_line.reply =
            wrong("unerwartetes Argument \"" + std::string(argument) + "\" nach den vier Werten");
        return command_line;
      }
      values.push_back(argument);
      continue;
    }
    // "--name=value" and "--name value" are the same.
    std::string_view inline_value;
    bool has_inline_value = false;
    if (argument.starts_with("--") && argument.find('=') != std::string_view::npos) {
      // The value is taken before the name is cut, because the cut drops it from argument. The
      // first "=" separates, so "--plot=a=b.svg" names the file "a=b.svg".
      inline_value = argument.substr(argument.find('=') + 1);
      argument = argument.substr(0, argument.find('='));
      has_inline_value = true;
    }
    auto mode = [&](Mode wanted) {
      // Naming the same mode twice is accepted; only a different one conflicts.
      if (chosen_mode && *chosen_mode != wanted) return false;
      chosen_mode = wanted;
      return true;
    };
    auto flag = [&](bool& target) {
      // Refuses "--csv=1"; the caller turns false into the message.
      if (has_inline_value) return false;
      target = true;
      return true;
    };
    if (argument == "--deck" || argument == "--cut-list" || argument == "--check") {
      const Mode wanted = argument == "--deck"       ? Mode::deck
                          : argument == "--cut-list" ? Mode::cut_list
                                                     : Mode::check;
      if (has_inline_value) {
        command_line.reply = wrong(std::string(argument) + " nimmt keinen Wert");
        return command_line;
      }
      if (!mode(wanted)) {
        command_line.reply = wrong("--deck, --cut-list und --check schlie\u00dfen einander aus");
        return command_line;
      }
      continue;
    }
    if (argument == "--csv" || argument == "--inch") {
      if (!flag(argument == "--csv" ? command_line.cut_list.csv : command_line.cut_list.inch)) {
        command_line.reply = wrong(std::string(argument) + " nimmt keinen Wert");
        return command_line;
      }
      continue;
    }
    const bool takes_value = argument == "--plot" || argument == "--diameter" ||
                             argument == "--boom" || argument == "--gap" ||
                             argument == "--feeder-ohms" || argument == "--feed-ohms" ||
                             argument == "--termination" || argument == "--points";
    // Tested before a value is fetched, so that an unknown option at the end is reported as
    // unknown and not as lacking a value.
    if (!takes_value) {
      command_line.reply = wrong("unbekannte Option \"" + std::string(argument) + "\"");
      return command_line;
    }
    std::string_view value = inline_value;
    // An inline value counts even when empty: "--plot=" does not take the next argument but is
    // refused below for its empty name.
    if (!has_inline_value) {
      if (i + 1 >= arguments.size()) {
        command_line.reply = wrong(std::string(argument) + " braucht einen Wert");
        return command_line;
      }
      // The next argument is taken whatever it looks like, and the loop skips it. Thus "--gap -5"
      // is refused as a number not above 0, and "--plot --help" names a file.
      value = arguments[++i];
    }
    if (argument == "--plot") {
      if (value.empty()) {
        command_line.reply = wrong("--plot braucht einen Dateinamen");
        return command_line;
      }
      command_line.plot_path = std::string(value);
      continue;
    }
    if (argument == "--termination") {
      if (value == "open") {
        command_line.choices.termination = Termination::open;
      } else if (value == "short-stub") {
        command_line.choices.termination = Termination::short_stub;
      } else if (value == "matched") {
        command_line.choices.termination = Termination::matched;
      } else {
        command_line.reply = wrong("--termination kennt open, short-stub und matched, nicht \"" +
                                   std::string(value) + "\"");
        return command_line;
      }
      continue;
    }
    // From here on the remaining options all take a positive number; those with text values have
    // already continued.
    const std::optional<double> number = positive_value(value);
    if (!number) {
      command_line.reply =
          wrong(std::string(argument) + " braucht eine Zahl \u00fcber 0, nicht \"" +
                std::string(value) + "\"");
      return command_line;
    }
    if (argument == "--points") {
      const double points = *number;
      // The range is tested before the conversion to int, which a huge number would overflow. 21
      // passes; 21.5, 22 and 203 do not.
      if (points != std::floor(points) || points < 3 || points > 201 ||
          static_cast<int>(points) % 2 == 0) {
        command_line.reply = wrong("--points braucht eine ungerade Zahl von 3 bis 201");
        return command_line;
      }
      command_line.points = static_cast<int>(points);
      points_given = true;
    } else if (argument == "--diameter") {
      command_line.choices.element_diameter_mm = *number;
    } else if (argument == "--boom") {
      command_line.choices.boom_side_mm = *number;
    } else if (argument == "--gap") {
      command_line.choices.boom_gap_mm = *number;
      gap_given = true;
    } else if (argument == "--feeder-ohms") {
      command_line.choices.feeder_ohms = *number;
      feeder_given = true;
    } else {
      // Reached by --feed-ohms as the last name left. A further numeric option added to
      // takes_value needs its own branch above, or its number would land here.
      command_line.choices.wanted_input_ohms = *number;
      feed_given = true;
    }
  }

  // The three are rival sources of the feeder impedance, so at most one may be typed. --boom is
  // not counted and may stand beside each of them.
  if (static_cast<int>(feeder_given) + static_cast<int>(feed_given) + static_cast<int>(gap_given) >
      1) {
    command_line.reply = wrong("--feeder-ohms, --feed-ohms und --gap schlie\u00dfen einander aus");
    return command_line;
  }
  if (values.size() < 4) {
    command_line.reply =
        wrong("vier Werte erwartet: untere und obere Grenzfrequenz in MHz, Tau und Sigma");
    return command_line;
  }
  // Without a named mode, --plot means the check and anything else the deck. The tests below need
  // this final mode.
  command_line.mode =
      chosen_mode.value_or(command_line.plot_path.empty() ? Mode::deck : Mode::check);
  if ((command_line.cut_list.csv || command_line.cut_list.inch) &&
      command_line.mode != Mode::cut_list) {
    command_line.reply = wrong("--csv und --inch gelten nur mit --cut-list");
    return command_line;
  }
  // Can only meet an explicit --deck or --cut-list, since --plot without a mode has already chosen
  // the check.
  if (!command_line.plot_path.empty() && command_line.mode != Mode::check) {
    command_line.reply = wrong("--plot rechnet mit nec2c und geht nur mit --check");
    return command_line;
  }
  // "--points 41" alone is refused, because the mode then falls to the deck; together with --plot
  // it is accepted.
  if (points_given && command_line.mode != Mode::check) {
    command_line.reply = wrong("--points gilt nur mit --check");
    return command_line;
  }

  // The four values as the entry screens store them: rounded to single precision, a value
  // beyond its range recorded as failure 6 and the field left at 0.
  PendingFailure failures;
  // The order must match that of the typed values: lower and upper frequency, tau, sigma.
  float* fields[] = {
      &command_line.parameters.lower_frequency_mhz, &command_line.parameters.upper_frequency_mhz,
      &command_line.parameters.shortening_factor, &command_line.parameters.spacing_factor};
  for (std::size_t i = 0; i < 4; ++i) store(failures, *fields[i], parse_number(values[i]));
  // No reply is set for this: main turns the code into a refusal line and exit status 1.
  command_line.input_failure = failures.code();
  return command_line;
}

}  // namespace tavo::nec
