// Golden text screens: the cells of a screen with their colours (TextScreen::to_text), kept
// under tests/golden/ as files a reader can diff.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "console/text_screen.hpp"

namespace tavo::testing {

// Compares the screen with <folder>/<name>.txt, by default in tests/golden. On a mismatch the
// screen is written to <name>.actual.txt in `actual_folder`, by default the build's
// tests/golden_actual/; a missing golden file is written from the screen and the check fails
// until the new file has been read and committed.
inline ::testing::AssertionResult matches_golden(
    const TextScreen& screen, const std::string& name,
    const std::filesystem::path& folder = std::filesystem::path(TAVO_SOURCE_DIR) / "tests" /
                                          "golden",
    const std::filesystem::path& actual_folder = TAVO_GOLDEN_ACTUAL_DIR) {
  const std::filesystem::path golden = folder / (name + ".txt");
  const std::filesystem::path actual_file = actual_folder / (name + ".actual.txt");
  const std::string actual = screen.to_text();

  std::ifstream in(golden, std::ios::binary);
  if (!in) {
    std::filesystem::create_directories(folder);
    std::ofstream(golden, std::ios::binary) << actual;
    return ::testing::AssertionFailure()
           << "no golden screen " << name << ".txt; written from this run, review it";
  }
  std::ostringstream expected_text;
  expected_text << in.rdbuf();
  const std::string expected = expected_text.str();
  if (expected == actual) {
    std::filesystem::remove(actual_file);
    return ::testing::AssertionSuccess();
  }
  std::filesystem::create_directories(actual_folder);
  std::ofstream(actual_file, std::ios::binary) << actual;
  return ::testing::AssertionFailure()
         << "screen differs from " << name << ".txt; see " << actual_file;
}

}  // namespace tavo::testing
