// The program's own lines on standard output and standard error (the help, the version, what is
// wrong with the command line, why no front end can show TAVO) in the character set of the
// locale, as the screens are: the texts are UTF-8 in the program.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tavo {

// What a character becomes in the target character set; nothing where the set lacks it.
using CharacterConversion = std::function<std::optional<std::string>(char32_t)>;

// `utf8` in the set that `convert` writes. A character that the set lacks is written as German
// does without its letters (ä as ae, ß as ss; × as x), anything else as '?'; ASCII stays as it is.
std::string in_character_set(std::string_view utf8, const CharacterConversion& convert);

// `utf8` in the character set of the locale that the environment names (LC_ALL, LC_CTYPE, LANG);
// unchanged where that set is UTF-8.
std::string in_locale_character_set(std::string_view utf8);

}  // namespace tavo
