// Texts of the system built at compile time from runs of one character and literal pieces, such
// as a rule of 77 double-line characters or a prompt after 53 blanks, so that their length shows
// in the source and no text is built when the program starts.
#pragma once

#include <cstddef>

#include "console/text_screen.hpp"

namespace tavo {

template <std::size_t Size>
struct FixedText {
  char bytes[Size];

  consteval FixedText() : bytes{} {}
  // A literal piece, without its terminating zero.
  consteval FixedText(const char (&literal)[Size + 1]) : bytes{} {  // NOLINT: implicit on purpose
    for (std::size_t i = 0; i < Size; ++i) bytes[i] = literal[i];
  }
};

template <std::size_t Size>
FixedText(const char (&)[Size]) -> FixedText<Size - 1>;

// `count` times the same byte.
template <std::size_t Count>
consteval FixedText<Count> repeated(char byte) {
  FixedText<Count> out;
  for (std::size_t i = 0; i < Count; ++i) out.bytes[i] = byte;
  return out;
}

template <std::size_t A, std::size_t B>
consteval FixedText<A + B> operator+(const FixedText<A>& first, const FixedText<B>& second) {
  FixedText<A + B> out;
  for (std::size_t i = 0; i < A; ++i) out.bytes[i] = first.bytes[i];
  for (std::size_t i = 0; i < B; ++i) out.bytes[A + i] = second.bytes[i];
  return out;
}

template <std::size_t A, std::size_t B>
consteval FixedText<A + B - 1> operator+(const FixedText<A>& first, const char (&second)[B]) {
  return first + FixedText<B - 1>(second);
}

template <std::size_t A, std::size_t B>
consteval FixedText<A - 1 + B> operator+(const char (&first)[A], const FixedText<B>& second) {
  return FixedText<A - 1>(first) + second;
}

// The text as the screens use it; the bytes live as long as the program.
template <FixedText Value>
inline constexpr Text fixed_text{Value.bytes, sizeof(Value.bytes)};

}  // namespace tavo
