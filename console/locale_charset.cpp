#include "console/locale_charset.hpp"

#include <langinfo.h>
#include <locale.h>

#include <cctype>
#include <cstdlib>
#include <string_view>

namespace tavo {

namespace {

// The locale's name as the C library takes it from the environment: the first of LC_ALL,
// LC_CTYPE and LANG that is set and not empty; nothing for the "C" locale.
const char* named_locale() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return nullptr;
}

}  // namespace

bool names_utf8(std::string_view name) {
  std::string lower;
  for (char c : name) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find("utf-8") != std::string::npos || lower.find("utf8") != std::string::npos;
}

std::string locale_character_set() {
  // A name that says UTF-8 is taken at its word, as it is when the locale is not installed:
  // loading the locale only to learn that costs a third of a millisecond and its tables at
  // every start.
  const char* named = named_locale();
  if (named != nullptr && names_utf8(named)) return "UTF-8";
  if (const locale_t chosen = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr))) {
    std::string name = ::nl_langinfo_l(CODESET, chosen);
    ::freelocale(chosen);
    return name;
  }
  return "ANSI_X3.4-1968";
}

}  // namespace tavo
