// The screen as text, for the page's readers: the rows of the screen that shows (its characters
// as UTF-8), kept in the page for screen readers, the "Kopieren" button and printing; for a
// graphics screen also one German sentence saying what its picture shows. Pure, tested natively.
#pragma once

#include <string>
#include <vector>

#include "console/text_screen.hpp"

namespace tavo {

// Every row of the screen's mode (25 or 30), blanks at its end left off.
std::vector<std::string> screen_rows(const TextScreen& screen);

// Nothing for a text screen; for a graphics screen what the picture shows, chosen by its texts.
std::string picture_sentence(const std::vector<std::string>& rows, DisplayMode mode);

}  // namespace tavo
