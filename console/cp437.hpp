// Code page 437: every byte is one character with a glyph of its own, none a control code.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavo {

// The Unicode character that shows the glyph of a code page 437 byte.
char32_t cp437_to_unicode(std::uint8_t byte);
// The byte of a typed Unicode character, where code page 437 has it (printable ones only:
// control characters come from their keys, not from text).
std::optional<std::uint8_t> unicode_to_cp437(char32_t code_point);

void append_utf8(std::string& out, char32_t code_point);
// Code page 437 bytes as UTF-8, each byte shown as its glyph.
std::string cp437_to_utf8(std::string_view bytes);

}  // namespace tavo
