// The texts of the gain diagram in code page 437, besides the program title and the curve labels.
// Their blanks place the scale values under the grid lines, so every blank counts.
#pragma once

#include <array>

#include "console/text_screen.hpp"

namespace tavo::gain_diagram_texts {

// The spacing factor, left of the grid from top to bottom, one on every second row.
inline constexpr std::array<Text, 8> spacing_scale = {"0.20", "0.18", "0.16", "0.14",
                                                      "0.12", "0.10", "0.08", "0.06"};
// The shortening factor, under the grid from left to right.
inline constexpr Text shortening_scale =
    "         .98    .96    .94    .92   .90    .88    .86    .84   .82    .80 ";
// Rows 24 to 26, then 28 and 29: the 80 characters of the third line fill their row, so the
// cursor moves on at once and its line end leaves row 27 empty.
inline constexpr std::array<Text, 5> caption = {
    "    DIAGRAMM ZUR ERMITTLUNG DES ANTENNENGEWINNS: Bei Space-Faktor = 0.10  (rote",
    "    Ziffern links)  und Element - Verk\x81rzungsfaktor = .94   (blaue Ziffern) ist",
    "    der Gewinn 7,65 dB/Dipol (Kreis). Ein 2m Modell h\x84tte 5 Ele. mit 72 cm Boom.",
    "    Das vorliegende Diagramm stammt aus der Dissertation  von  Zorbatek",
    "    aus der  Q U O R  5/97 Seite 48",
};
inline constexpr Text prompt = "<RETURN>";

}  // namespace tavo::gain_diagram_texts
