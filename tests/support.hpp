// Helpers shared by the tests: a console on the headless device, and reading rows back.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "console/session.hpp"
#include "console/text_screen.hpp"
#include "platform/headless/headless.hpp"

namespace tavo::testing {

// The characters of one row as raw code page 437 bytes.
inline std::string row_bytes(const TextScreen& screen, int row, int first = 1, int last = 80) {
  std::string out;
  for (int column = first; column <= last; ++column) {
    out += static_cast<char>(screen.cell(row, column).character);
  }
  return out;
}

// The same row with trailing blanks dropped.
inline std::string row_trimmed(const TextScreen& screen, int row) {
  std::string out = row_bytes(screen, row);
  out.erase(out.find_last_not_of(' ') + 1);
  return out;
}

// Runs `body` and returns how the run ended; fails the test when it did not end.
template <typename Body>
EndReason run_until_end(Body&& body) {
  try {
    body();
  } catch (const ProgramEnded& ended) {
    return ended.reason;
  }
  ADD_FAILURE() << "the run did not end";
  return EndReason::normal_end;
}

class ConsoleTest : public ::testing::Test {
 protected:
  HeadlessDevice device;
  Session session{device};
  TextScreen& screen = session.screen();
};

}  // namespace tavo::testing
