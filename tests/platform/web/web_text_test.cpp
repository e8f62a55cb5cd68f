/*
 * Checks the text made from console screens: rows of UTF-8 characters, and for graphics screens a
 * German sentence that says what the picture shows. The fixture plays a whole scripted run on a
 * headless device and keeps the screen of each wait. The tests then pick screens by content or by
 * place in the run and pass their rows to picture_sentence.
 */
#include "platform/web/web_text.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/program_flow.hpp"
#include "tests/support.hpp"

namespace tavo {
namespace {

// Looks for a part of a row, so the tests don't depend on the column where a value stands.
bool has_row_with(const std::vector<std::string>& rows, const std::string& text) {
  return std::any_of(rows.begin(), rows.end(),
                     [&](const std::string& row) { return row.find(text) != std::string::npos; });
}

// The screens of the typical run at their waits, as the page keeps them for its readers.
class ScreenText : public ::testing::Test {
 protected:
  // Each entry is sent with its own Return, so an empty string is Return alone.
  void SetUp() override {
    for (const char* line : {"", "", "", "144", "146", ".94", ".1", "", "", "1"}) {
      device.type(line);
      device.type("\r");
    }
    // This must come before the run, since the tests read the screens kept during it.
    device.keep_screens(true);
    // The script ends before the program does, so this exception is the expected end of the run.
    EXPECT_THROW(run_program(session), ScriptExhausted);
  }
  // The result refers to an element of the device's list and must not be used longer than that
  // list.
  const TextScreen& first_with(DisplayMode mode, const std::string& text) const {
    for (const TextScreen& screen : device.screens_at_waits()) {
      if (screen.mode() == mode && has_row_with(screen_rows(screen), text)) return screen;
    }
    // Marks the test as failed but goes on, and the first screen is returned in place of a match.
    // That needs at least one kept screen.
    ADD_FAILURE() << "no screen shows " << text;
    return device.screens_at_waits().front();
  }

  // The session is built from the device, so the device has to be declared first: members are
  // built in this order and destroyed in reverse.
  HeadlessDevice device;
  Session session{device};
};

TEST_F(ScreenText, RowsAreTheScreensCharactersAsUtf8) {
  const TextScreen& results = first_with(DisplayMode::text_80x25, "51.39");
  const std::vector<std::string> rows = screen_rows(results);
  // An ASSERT, because rows[3] is read below.
  ASSERT_EQ(rows.size(), 25U);
  for (const std::string& row : rows) {
    // Rows carry no trailing blanks. The test for an empty row comes first, as back() needs a
    // character.
    EXPECT_TRUE(row.empty() || row.back() != ' ') << "[" << row << "]";
  }
  // The results table: the gain and the optimum spacing of the example.
  EXPECT_TRUE(has_row_with(rows, "8.9")) << rows[3];
  EXPECT_TRUE(has_row_with(rows, ".173"));
  EXPECT_TRUE(picture_sentence(rows, results.mode()).empty());
  // The umlauts of the entry screens as themselves.
  const TextScreen& entry = first_with(DisplayMode::text_80x25, "144");
  std::string all;
  for (const std::string& row : screen_rows(entry)) all += row;
  // 0xC3 is the UTF-8 lead byte of the characters U+00C0 to U+00FF, which include the German
  // umlauts and ß.
  EXPECT_NE(all.find_first_of("\xC3"), std::string::npos) << all;
}

TEST_F(ScreenText, EachGraphicsScreenSaysWhatItsPictureShows) {
  const std::vector<TextScreen>& screens = device.screens_at_waits();
  ASSERT_GE(screens.size(), 3U);
  const std::vector<std::string> diagram = screen_rows(screens[0]);
  EXPECT_EQ(diagram.size(), 30U);
  // rfind with position 0 can match just at the start, so the result 0 means that the sentence
  // begins with these words.
  EXPECT_EQ(picture_sentence(diagram, DisplayMode::graphics_640x480).rfind("Bild: das Gewinn", 0),
            0U);
  EXPECT_EQ(picture_sentence(screen_rows(screens[1]), DisplayMode::graphics_640x480)
                .rfind("Bild: die Bauskizze", 0),
            0U);
  const TextScreen& closing = screens.back();
  ASSERT_EQ(closing.mode(), DisplayMode::graphics_640x480);
  EXPECT_EQ(picture_sentence(screen_rows(closing), closing.mode()),
            "Bild: das Schlussbild von TAVO.");
}

}  // namespace
}  // namespace tavo
