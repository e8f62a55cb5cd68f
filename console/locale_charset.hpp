// The character set of the locale that the environment names (LC_ALL, LC_CTYPE, LANG): the one
// the program's messages and a terminal's text are written in.
#pragma once

#include <string>
#include <string_view>

namespace tavo {

// The set as the C library names it ("UTF-8", "ISO-8859-1", …). A locale that is not installed
// still tells UTF-8 by its name; anything else unknown is taken as ASCII, which every terminal
// shows.
std::string locale_character_set();

// Whether a character set's or a locale's name says UTF-8 ("UTF-8", "en_US.utf8", …).
bool names_utf8(std::string_view name);

}  // namespace tavo
