// Feeds arbitrary bytes, with arbitrary pauses between them, to the terminal's key decoder, with
// or without a wait for the terminal's answers.
// Whatever arrives: the decoder never gives more keys than bytes, every Left arrow carries no
// character code, and once the line has been quiet long enough nothing stays pending.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "console/keyboard.hpp"
#include "fuzz_target.hpp"
#include "platform/terminal/terminal_keys.hpp"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using tavo::TerminalKeyDecoder;
  TerminalKeyDecoder decoder;
  tavo::Keyboard keyboard;
  TerminalKeyDecoder::TimePoint now{};
  // An input of odd length ends in the time for which the terminal's answers are awaited, in
  // steps of 20 ms.
  if (size % 2 == 1) decoder.expect_answer(now + std::chrono::milliseconds(20 * data[size - 1]));
  std::size_t bytes = 0;
  // Each input byte pair: a pause in milliseconds (0-255), then the byte that arrives after it.
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    now += std::chrono::milliseconds(data[i]);
    decoder.expire(now, keyboard);
    decoder.feed(data[i + 1], now, keyboard);
    ++bytes;
    if (const auto due = decoder.deadline()) require(*due > now - std::chrono::seconds(1));
  }
  now += std::chrono::seconds(10);
  decoder.expire(now, keyboard);
  require(!decoder.deadline().has_value());
  require(keyboard.waiting_count() <= bytes);
  while (keyboard.has_key()) {
    const tavo::Key key = keyboard.take_key();
    if (key.left_arrow) require(key.code == 0);
  }
  return 0;
}
