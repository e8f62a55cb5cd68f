/*
 * Turns the program's arguments into either a front end to open or a finished German reply with
 * its stream and exit code. parse_command_line goes through the arguments once and takes its texts
 * from the helpers; an argument it rejects passes through shown_argument before it is quoted.
 * Nothing here writes: the caller prints the UTF-8 text and asks unwritten_reply_message for a
 * line when writing it to standard output failed.
 */
#include "app/command_line.hpp"

#include <cerrno>

namespace tavo {
namespace {

std::string usage(std::string_view doc_folder) {
  std::string text =
      "Aufruf: tavo [OPTION]\n"
      "TAVO berechnet logarithmisch-periodische Dipolantennen (LPDA): Elementlängen,\n"
      "Abstände, Boomlänge und Gewinn aus Frequenzbereich, Verkürzungs- und Spacefaktor.\n"
      "\n"
      "  -w, --window    im Fenster zeigen (X11 oder Wayland)\n"
      "  -t, --terminal  im Terminal zeigen, in dem TAVO gestartet wurde\n"
      "  -h, --help      diese Hilfe zeigen und beenden\n"
      "  -V, --version   die Version zeigen und beenden\n"
      "\n"
      "Ohne Option zeigt sich TAVO im Fenster, wenn eine grafische Anzeige erreichbar ist,\n"
      "sonst im Terminal. STRG + PAUSE beendet TAVO jederzeit: im Fenster, im Browser und\n"
      "in Terminals, die die Taste weitergeben (kitty, foot). In anderen Terminals beendet\n"
      "das Schließen des Terminals TAVO; wie xterm die Taste weitergibt, sagt \"man tavo\".\n"
      "Bauhinweise: ";
  text += doc_folder;
  text += "/TAVO_DOC und \"man tavo\".\n";
  return text;
}

// TAVO_VERSION has to be a string literal, since the compiler joins it with its neighbours; the
// build version is appended at run time.
std::string version(std::string_view build_version) {
  std::string text = "TAVO " TAVO_VERSION "\n";
  text += build_version;
  text += '\n';
  return text;
}

// Exit code 2 keeps a wrong command line apart from the 1 that main returns when no front end
// opens.
CommandLineReply wrong(std::string_view what) {
  std::string text = "tavo: ";
  text += what;
  text += " - Hilfe mit \"tavo --help\".\n";
  return {text, true, 2};
}

}  // namespace

CommandLine parse_command_line(std::span<const std::string_view> arguments, BuildFacts build) {
  CommandLine command_line;
  // Both choices are only noted in the loop and weighed after it, so a later help or version still
  // wins: "-w -t -h" prints the help, not the conflict. Repeating one of them changes nothing.
  bool window = false;
  bool terminal = false;
  for (const std::string_view argument : arguments) {
    if (argument == "-h" || argument == "--help") {
      command_line.reply = CommandLineReply{usage(build.doc_folder), false, 0};
      return command_line;
    }
    if (argument == "-V" || argument == "--version") {
      command_line.reply = CommandLineReply{version(build.version), false, 0};
      return command_line;
    }
    if (argument == "-w" || argument == "--window") {
      window = true;
    } else if (argument == "-t" || argument == "--terminal") {
      terminal = true;
    } else {
      // Short options cannot be joined: "-wt" ends here as an unknown option. An empty argument
      // has no '-' and counts as an unexpected one.
      std::string what =
          argument.starts_with('-') ? "unbekannte Option \"" : "unerwartetes Argument \"";
      what += shown_argument(argument);
      what += '"';
      command_line.reply = wrong(what);
      return command_line;
    }
  }
  if (window && terminal) {
    command_line.reply = wrong("--window und --terminal schließen einander aus");
  } else if (window) {
    command_line.front_end = FrontEnd::window;
  } else if (terminal) {
    command_line.front_end = FrontEnd::terminal;
  }
  return command_line;
}

std::string shown_argument(std::string_view argument) {
  constexpr std::string_view hex = "0123456789abcdef";
  // Pairs: a character that C writes with a backslash, then the letter it writes after it.
  constexpr std::string_view named =
      "\\\\\aa\bb\tt\nn\vv\ff\rr\x1b"
      "e";
  std::string shown;
  for (const char c : argument) {
    // Unsigned, because a plain char may be negative from 0x80 on and would then give a wrong
    // index into the hex digits.
    const auto byte = static_cast<unsigned char>(c);
    // Only even positions hold characters to escape. A tab is found at 6 and takes the 't' at 7; a
    // typed 'a' is found at 3, an odd place, and stays as it is.
    if (const std::size_t at = named.find(c); at != std::string_view::npos && at % 2 == 0) {
      shown += '\\';
      shown += named[at + 1];
    } else if (byte >= 0x20 && byte < 0x7F) {
      shown += c;
    } else {
      shown += "\\x";
      shown += hex[byte >> 4];
      shown += hex[byte & 0xF];
    }
  }
  return shown;
}

std::string unwritten_reply_message(int error) {
  std::string line = "tavo: die Ausgabe ließ sich nicht schreiben";
  switch (error) {
    case ENOSPC:
      line += ", kein Platz mehr auf dem Gerät";
      break;
    case EBADF:
      line += ", die Standardausgabe ist geschlossen";
      break;
    case EPIPE:
      line += ", niemand liest sie";
      break;
    case EIO:
      line += ", Ein-/Ausgabefehler";
      break;
    default:
      line += " (Fehler " + std::to_string(error) + ")";
      break;
  }
  line += ".\n";
  return line;
}

}  // namespace tavo
