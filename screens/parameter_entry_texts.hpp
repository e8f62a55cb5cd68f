// The texts of the parameter entry screens, in code page 437. Their lengths place the items on
// the framed screen, so every blank counts.
#pragma once

#include "console/fixed_text.hpp"

namespace tavo::entry_texts {

// The frame: a red full block in columns 1 and 79 of rows 3 to 23, light grey between them.
inline constexpr Text frame_row =
    "\xDB                                                                             \xDB";
inline constexpr Text title_bar =
    "             QX0ZZZ's TAVO BERECHNUNG v 6,0                                    ";
// The three versions of the bar on row 24.
inline constexpr Text entry_bar =
    "             WERT EINGEBEN und dann [ RETURN ]                                 ";
inline constexpr Text factor_bar =
    "             WERT im Programmverlauf ver\x84nderbar.     Eingeben und [RETURN]  ";
inline constexpr Text return_bar = fixed_text<repeated<64>(' ') + "[RETURN]" + repeated<5>(' ')>;

// The double rule on rows 9 and 18, columns 2 to 78.
inline constexpr Text rule = fixed_text<repeated<77>('\xCD')>;
// What clears the upper half after a value: columns 2 to 78 after screen 1, 2 to 77 later.
inline constexpr Text first_clearing = fixed_text<repeated<77>(' ')>;
inline constexpr Text later_clearing = fixed_text<repeated<76>(' ')>;

// Screen 1: the lower limit frequency.
inline constexpr Text lower_heading =
    "Untere Grenzfrequenz zur Errechnung des l\x84ngsten Elementes";
inline constexpr Text lower_prompt = "Geben Sie die untere Grenzfrequenz";
inline constexpr Text megahertz_prompt = "in Megahertz ein                  ";
inline constexpr Text lower_echo = "Untere Grenzfrequenz      = ";
inline constexpr Text megahertz = "MHz";

// Screen 2: the upper limit frequency.
inline constexpr Text upper_heading = "Obere Grenzfrequenz zur Errechnung des kleinsten Elementes";
inline constexpr Text upper_prompt = "Geben Sie die obere Grenzfrequenz ";
inline constexpr Text upper_echo = "Obere Grenzfrequenz       = ";

// Screen 3: the shortening factor.
inline constexpr Text shortening_line_1 =
    "ELEMENT-VERK\x9ARZUNGSFAKTOR.   Um diesen Faktor verk\x81rzen sich die";
inline constexpr Text shortening_line_2 =
    "Elemente und die Elementabst\x84nde. Wird als Wert z.B. .95 gew\x84hlt";
inline constexpr Text shortening_line_3 = "so wird um jeweils 5% verk\x81rzt.";
inline constexpr Text shortening_prompt =
    "Geben Sie den Element-Verk\x81rzungsfaktor ein. Machbar sind";
inline constexpr Text shortening_range = "Werte von 0.79 .... 0.9875  ";
inline constexpr Text shortening_echo = "Element-Verk\x81rzungsfaktor = ";

// Screen 4: the spacing factor.
inline constexpr Text spacing_line_1 =
    "ELEMENT - SPACE-FAKTOR.   Abstand zwischen Element  1 und 2.";
inline constexpr Text spacing_line_2 =
    "Sozusagen ein Startwert, der in Grenzen w\x84hlbar ist.   Wirkt";
inline constexpr Text spacing_line_3 = "sich auf die Booml\x84nge und auf den Gewinn aus. ";
inline constexpr Text spacing_line_4 = "(Space Faktor 0.05 ... 0.185)";
inline constexpr Text spacing_prompt = "Geben Sie den Element-Spacefaktor ein. Hier sind Werte";
inline constexpr Text spacing_range = "von 0.05 .... 0.185 einzusetzen. ";
inline constexpr Text spacing_echo = "Element-Spacefaktor       = ";

}  // namespace tavo::entry_texts
