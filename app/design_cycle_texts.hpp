// The two prompts of the results menu, in code page 437.
#pragma once

#include <string>

#include "console/text_screen.hpp"

namespace tavo::menu_texts {

inline constexpr Text menu_prompt =
    " 1 = ENDE  \xDD 2 = NEUE ANTENNE  \xDD  Neuen Verk\x81rzungsfaktor eingeben  ";
inline const std::string spacing_prompt = std::string(53, ' ') + "Neuer Space-Faktor  ";

}  // namespace tavo::menu_texts
