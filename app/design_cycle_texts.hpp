// The two prompts of the results menu, in code page 437.
#pragma once

#include "console/fixed_text.hpp"

namespace tavo::menu_texts {

inline constexpr Text menu_prompt =
    " 1 = ENDE  \xDD 2 = NEUE ANTENNE  \xDD  Neuen Verk\x81rzungsfaktor eingeben  ";
inline constexpr Text spacing_prompt = fixed_text<repeated<53>(' ') + "Neuer Space-Faktor  ">;

}  // namespace tavo::menu_texts
