// The character set of the locale that TAVO runs in, as the C library's conversion (iconv) knows
// it: what the terminal is sent for each character of the screen, and how the bytes that it
// sends for typed keys are read. The one part of the terminal front end that asks the locale.
#pragma once

#include <optional>

#include "platform/terminal/terminal_charset.hpp"

namespace tavo {

struct TerminalLocale {
  CharacterSet output;
  std::optional<HighBytes> typed;  // nothing: typed text is UTF-8
  // The locale's set is UTF-8.
  bool utf8() const { return !typed; }
};

// The locale that the environment names (LC_ALL, LC_CTYPE, LANG).
TerminalLocale terminal_locale();

}  // namespace tavo
