// The texts of the construction screen in code page 437, besides the program title. Their blanks
// place the element numbers and spacing labels over the bars of the sketch and keep the notes
// inside the frame, so every blank counts.
#pragma once

#include <array>

#include "console/text_screen.hpp"

namespace tavo::construction_texts {

// Row 9 from column 4: each digit next to its element bar of the side view.
inline constexpr Text element_numbers = "Element  1          2         3        4      5      6";
// Row 12 from column 4: each label between two neighbouring element bars.
inline constexpr Text spacing_labels = "           --Abst.1--     A2       A3      A4     A5";
// Row 17 from column 35, under the side view and the front view.
inline constexpr Text view_names = "Seitenansicht             von vorn";

// Page 1: rows 20 to 25 (the first from column 3), then row 26 empty, then rows 27 to 29.
inline constexpr std::array<Text, 6> page_1_upper = {
    " Es sind zwei gleiche  Antennenbl\x84tter  herzustellen,  die im  Abstand  von",
    "   ca. 5-10 mm (SWR-Meter) nebeneinander umgekehrt,  und voneinander isoliert",
    "   angeordnet werden. F\x81r Optimalgewinn ist anzustreben, da\xE1 der Ist-Wert des",
    "   Spacefaktors  dem Sollwert  entspricht.  Im Bild deuten gleiche Farben die",
    "   Zugeh\x94rigkeit zum gleichen Boom an.  D\x81nne, wei\xE1"
    "e Linie = Elementl\x84ngenbe-",
    "   grenzung.                 (Elementl\x84nge also Mitte Boom bis Element Ende.)",
};
inline constexpr std::array<Text, 3> page_1_lower = {
    // Row 27 holds only blanks, up to column 77.
    "                                                                             ",
    "   Es wurde unter  Benutzung von  Grundlagen  zahlreicher  Ver\x94"
    "ffentlichungen",
    "   erstellt. F\x81r Fehler wird keine Haftung \x81"
    "bernommen. Ver.6  6/97",
};
inline constexpr Text first_prompt = "<RETURN>";

// Clears columns 4 to 79 of a note row, inside the frame.
inline constexpr Text note_row_blanks =
    "                                                                            ";

// Page 2: rows 20 to 28, each from column 3.
inline constexpr std::array<Text, 9> page_2 = {
    "Die Booms werden aus 15mm Alu - Vierkantrohr so abges\x84gt,  da\xE1 das k\x81rzeste",
    "und das l\x84ngste Element noch gut montierbar sind. Also um ca.3mm l\x84nger als",
    "die Bohrung f\x81r das Element.  Damit das Koaxkabel noch gut durch den kalten",
    "Boom pa\xE1t,bohrt man die L\x94"
    "cher an der Seitenwand des Boomrohres. Die beiden",
    "Booms werden mit entschichtetem EpoxyPlatinenmaterial auf variablem Abstand",
    "gehalten. Das ( Aircell 7 ) Kabel wird von hinten durch den >>kalten<< Boom",
    "geschoben. Dort, wo das Kabel am kleinsten Element austritt, wird der Au\xE1"
    "en-",
    "leiter mit dem kalten Boom verbunden.  Dadurch erreicht man eine ausreichen-",
    "de Symmetrierung. Nun nur noch den Innenleiter am hei\xE1"
    "en Boom anschlie\xE1"
    "en.",
};
inline constexpr Text second_prompt =
    "             STRG + PAUSE = ABBRUCH  ****  WEITER MIT <RETURN>";

}  // namespace tavo::construction_texts
