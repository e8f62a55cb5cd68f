#include "tools/typical_run.hpp"

#include <cstddef>
#include <stdexcept>
#include <string_view>

#include "app/program_flow.hpp"
#include "platform/headless/headless.hpp"

namespace tavo {
namespace {

// The lines typed, one for each line wait of the run, and which of them ends a screen worth a
// picture: the screen is taken as it stands when RETURN is about to be pressed, the typed value
// still on it.
struct Line {
  std::string_view typed;
  std::string_view file;
  std::string_view caption;
};

constexpr Line run_lines[] = {
    {"", "DIAGRAM.GIF", "Gewinndiagramm: Gewinn über Verkürzungs- und Spacefaktor"},
    {"", "BAUPLAN1.GIF", "Bauskizze mit der ersten Seite der Bauhinweise"},
    {"", "BAUPLAN2.GIF", "Bauskizze mit der zweiten Seite der Bauhinweise"},
    {"144", "EINGABE1.GIF", "Eingabe der unteren Grenzfrequenz"},
    {"146", "", ""},
    {".94", "", ""},
    {".1", "EINGABE4.GIF", "Eingabe des Spacefaktors"},
    {"", "", ""},
    {"", "ERGEBNIS.GIF", "Ergebnis der typischen Antenne: 144 bis 146 MHz, Tau .94, Sigma .1"},
    {"1", "MENUE.GIF", "Ergebnis mit der Menüzeile, 1 beendet"},
    {"", "ENDE.GIF", "Abschiedsbild mit den Hinweisen auf TAVO_DOC und die Bilder"},
};

}  // namespace

std::vector<RunPicture> typical_run_pictures() {
  HeadlessDevice device;
  device.keep_screens(true);
  for (const Line& line : run_lines) {
    device.type(line.typed);
    device.type("\r");
  }
  Session session(device);
  run_program(session);
  if (!device.finished() || device.end_reason() != EndReason::normal_end) {
    throw std::runtime_error("the typical run did not end normally");
  }
  // Every key typed is one wait; the RETURN of a line is the last of its keys.
  const std::vector<TextScreen>& at_waits = device.screens_at_waits();
  std::vector<RunPicture> pictures;
  std::size_t waits = 0;
  for (const Line& line : run_lines) {
    waits += line.typed.size() + 1;
    if (line.file.empty()) continue;
    if (waits > at_waits.size()) throw std::runtime_error("the typical run waited less often");
    pictures.push_back({std::string(line.file), std::string(line.caption), at_waits[waits - 1]});
  }
  return pictures;
}

}  // namespace tavo
