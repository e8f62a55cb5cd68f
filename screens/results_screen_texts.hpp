// The texts and pictures of the results screen, in code page 437.
#pragma once

#include "console/fixed_text.hpp"

namespace tavo::results_texts {

// Columns 1 to 79 of one row: the black table rows, the light grey block, the red header.
inline constexpr Text blank_row = fixed_text<repeated<79>(' ')>;

// The element table.
inline constexpr Text element = "Element";
inline constexpr Text spacing = "Abstand";
inline constexpr Text boom = "Booml\x84nge =";
inline constexpr Text equals = "=";
inline constexpr Text centimetres = " cm";
inline constexpr Text not_computable =
    "   Nicht berechenbare Werte --- Verk\x81rzungsfaktor verringern";

// The header.
inline constexpr Text title = "LOGPERIODIC ANT.";
inline constexpr Text to = "bis";
inline constexpr Text megahertz = "MHz";
inline constexpr Text gain = " maximaler GEWINN ca. ";
inline constexpr Text decibels = " dBd";
inline constexpr Text shortening_factor = "ELEMENT-VERK\x9ARZUNGSFAKTOR=";
inline constexpr Text spacing_factor = " ELEMENT-SPACE-FAKTOR  =";
inline constexpr Text target_spacing_factor = " SOLL - SPACEFAKTOR   =";
inline constexpr Text shortest_element = "K\x9ARZESTES  ELEMENT  =";

// The pictures of the numbers.
inline constexpr Text number_picture = "##";
inline constexpr Text half_length_picture = "#####.##";
inline constexpr Text length_picture = "####.##";
inline constexpr Text factor_picture = "##.###";

}  // namespace tavo::results_texts
