#include "tools/typical_run.hpp"

#include <cstddef>
#include <stdexcept>
#include <string_view>

#include "app/program_flow.hpp"
#include "platform/headless/headless.hpp"
#include "tools/typical_lines.hpp"

namespace tavo {
namespace {

// The screens worth a picture, by the wait that ends them: each is taken as it stands when
// RETURN is about to be pressed there, the typed value still on it.
struct Picture {
  std::string_view wait;
  std::string_view file;
  std::string_view caption;
};

constexpr Picture run_pictures[] = {
    {"gain", "DIAGRAM.GIF", "Gewinndiagramm: Gewinn über Verkürzungs- und Spacefaktor"},
    {"page1", "BAUPLAN1.GIF", "Bauskizze mit der ersten Seite der Bauhinweise"},
    {"page2", "BAUPLAN2.GIF", "Bauskizze mit der zweiten Seite der Bauhinweise"},
    {"lower_frequency", "EINGABE1.GIF", "Eingabe der unteren Grenzfrequenz"},
    {"spacing_factor", "EINGABE4.GIF", "Eingabe des Spacefaktors"},
    {"results", "ERGEBNIS.GIF",
     "Ergebnis der typischen Antenne: 144 bis 146 MHz, Tau .94, Sigma .1"},
    {"menu", "MENUE.GIF", "Ergebnis mit der Menüzeile, 1 beendet"},
    {"closing", "ENDE.GIF", "Abschiedsbild mit den Hinweisen auf TAVO_DOC und die Bilder"},
};

}  // namespace

std::vector<RunPicture> typical_run_pictures() {
  const std::vector<typical_run::Line> lines = typical_run::lines(false);
  HeadlessDevice device;
  device.keep_screens(true);
  device.type(typical_run::keys(false));
  Session session(device);
  run_program(session);
  if (!device.finished() || device.end_reason() != EndReason::normal_end) {
    throw std::runtime_error("the typical run did not end normally");
  }
  // Every key typed is one wait; the RETURN of a line is the last of its keys.
  const std::vector<TextScreen>& at_waits = device.screens_at_waits();
  std::vector<RunPicture> pictures;
  for (const Picture& picture : run_pictures) {
    std::size_t waits = 0;
    bool found = false;
    for (const typical_run::Line& line : lines) {
      waits += line.typed.size() + 1;
      if (line.wait == picture.wait) {
        found = true;
        break;
      }
    }
    if (!found) throw std::runtime_error("the typical run has no such wait");
    if (waits > at_waits.size()) throw std::runtime_error("the typical run waited less often");
    pictures.push_back(
        {std::string(picture.file), std::string(picture.caption), at_waits[waits - 1]});
  }
  return pictures;
}

}  // namespace tavo
