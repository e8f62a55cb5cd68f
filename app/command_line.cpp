#include "app/command_line.hpp"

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
      "sonst im Terminal. STRG + PAUSE beendet TAVO jederzeit.\n"
      "Bauhinweise: ";
  text += doc_folder;
  text += "/TAVO_DOC und \"man tavo\".\n";
  return text;
}

std::string version(std::string_view build_version) {
  std::string text = "TAVO " TAVO_VERSION "\n";
  text += build_version;
  text += '\n';
  return text;
}

CommandLineReply wrong(std::string_view what) {
  std::string text = "tavo: ";
  text += what;
  text += " - Hilfe mit \"tavo --help\".\n";
  return {text, true, 2};
}

}  // namespace

CommandLine parse_command_line(std::span<const std::string_view> arguments, BuildFacts build) {
  CommandLine command_line;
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
      std::string what =
          argument.starts_with('-') ? "unbekannte Option \"" : "unerwartetes Argument \"";
      what += argument;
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

}  // namespace tavo
