/*
 * Reads a screen's character cells into UTF-8 rows, then picks the sentence for a graphics screen
 * by searching such rows for a telltale word. The choice therefore rests on the screen's text, not
 * on its pixels.
 */
#include "platform/web/web_text.hpp"

#include <algorithm>
#include <string_view>

#include "console/cp437.hpp"

namespace tavo {

namespace {

// What each graphics screen's picture shows, found by a text that only that screen has.
struct PictureSentence {
  std::string_view text_on_screen;
  std::string_view sentence;
};

constexpr PictureSentence picture_sentences[] = {
    {"DIAGRAMM",
     "Bild: das Gewinndiagramm, Linien gleichen Gewinns in dB über dem Verkürzungsfaktor "
     "(waagerecht) und dem Space-Faktor (senkrecht), der Kreis markiert das Beispiel."},
    {"Seitenansicht",
     "Bild: die Bauskizze, die zwei Antennenblätter mit ihren Elementen auf dem Boom, in der "
     "Seitenansicht und von vorn."},
};

constexpr std::string_view closing_sentence = "Bild: das Schlussbild von TAVO.";

}  // namespace

std::vector<std::string> screen_rows(const TextScreen& screen) {
  std::vector<std::string> rows;
  for (int row = 1; row <= screen.bottom_row(); ++row) {
    std::string bytes;
    for (const Cell& cell : screen.row_cells(row)) bytes += static_cast<char>(cell.character);
    // In a row of blanks the search gives npos, and npos + 1 wraps to 0, so everything is erased;
    // the empty row is still added, which keeps the row positions.
    bytes.erase(bytes.find_last_not_of(' ') + 1);
    rows.push_back(cp437_to_utf8(bytes));
  }
  return rows;
}

std::string picture_sentence(const std::vector<std::string>& rows, DisplayMode mode) {
  if (mode == DisplayMode::text_80x25) return {};
  for (const PictureSentence& picture : picture_sentences) {
    const bool shown = std::any_of(rows.begin(), rows.end(), [&](const std::string& row) {
      return row.find(picture.text_on_screen) != std::string::npos;
    });
    if (shown) return std::string(picture.sentence);
  }
  // Any graphics screen without one of the listed texts gets this sentence, so a new picture needs
  // its own table entry.
  return std::string(closing_sentence);
}

}  // namespace tavo
