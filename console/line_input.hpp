// Keyboard line input: a line is typed and edited at the cursor, RETURN ends it, and it is then
// read as a number or as a text.
#pragma once

#include <cstddef>
#include <string>

#include "console/session.hpp"

namespace tavo {

inline constexpr std::size_t max_line_length = 255;

// The editing loop shared by both reads: returns the line (at most 255 bytes) when RETURN is
// pressed, before the line end that closes the input.
std::string edit_line(Session& session);

// Writes the prompt (if any) with put_text, edits a line, ends the line and reads the line as a
// number into `target`. A number too large for single precision leaves `target` as it was and
// makes failure 6 pending.
void read_number(Session& session, float& target, Text prompt = {});

// The same, reading the line as a text.
std::string read_text(Session& session, Text prompt = {});

}  // namespace tavo
