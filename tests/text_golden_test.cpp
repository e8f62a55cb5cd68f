/*
 * Tests the golden comparison itself on a small screen with one word, using a temporary folder so
 * that the real golden files stay untouched. The cases cover a missing golden file, a difference
 * and a return to matching.
 */
#include "tests/text_golden.hpp"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/support.hpp"

namespace tavo::testing {
namespace {

class TextGoldenTest : public ConsoleTest {
 protected:
  TextGoldenTest() {
    // The process id keeps test programs running at the same time apart. Tests within one process
    // share the path, so the destructor must empty it or the next test would find an old golden
    // file.
    folder =
        std::filesystem::temp_directory_path() / ("tavo_text_golden_" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Not created here: matches_golden has to make it on a mismatch.
    actual_folder = folder / "actual";
    session.set_cursor(3, 5);
    session.set_colours(14, 4);
    session.write_text("Booml\x84nge");
  }
  ~TextGoldenTest() override { std::filesystem::remove_all(folder); }

  static std::string contents(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path folder;
  std::filesystem::path actual_folder;
};

TEST_F(TextGoldenTest, MissingGoldenIsWrittenAndFails) {
  EXPECT_FALSE(matches_golden(screen, "screen", folder, actual_folder));
  EXPECT_EQ(contents(folder / "screen.txt"), screen.to_text());
  // The first call wrote the golden file, so the same screen now matches.
  EXPECT_TRUE(matches_golden(screen, "screen", folder, actual_folder));
}

TEST_F(TextGoldenTest, DifferenceFailsAndWritesTheActualScreen) {
  std::ofstream(folder / "screen.txt", std::ios::binary) << screen.to_text();
  session.set_colours(13, 4);  // the same characters in another colour
  session.set_cursor(3, 5);
  session.write_text("Booml\x84nge");
  EXPECT_FALSE(matches_golden(screen, "screen", folder, actual_folder));
  EXPECT_EQ(contents(actual_folder / "screen.actual.txt"), screen.to_text());
  EXPECT_FALSE(std::filesystem::exists(folder / "screen.actual.txt")) << "none beside the golden";
  // Once the screen matches again the stale actual file goes.
  session.set_colours(14, 4);
  session.set_cursor(3, 5);
  session.write_text("Booml\x84nge");
  EXPECT_TRUE(matches_golden(screen, "screen", folder, actual_folder));
  EXPECT_FALSE(std::filesystem::exists(actual_folder / "screen.actual.txt"));
}

}  // namespace
}  // namespace tavo::testing
