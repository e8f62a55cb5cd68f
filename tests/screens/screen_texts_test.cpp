/*
 * Checks fixed screen texts against tables of expected lengths and leading blanks. Each table row
 * becomes a test of its own: GoogleTest hands the row to the one parameterised test body, which
 * measures the text and compares both numbers. The four tables cover the title, the gain diagram,
 * the construction pages and the closing screen. Wording is not compared, so a changed text needs
 * a new row only when one of its two numbers changes.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <string>

#include "screens/closing_screen_texts.hpp"
#include "screens/construction_screen_texts.hpp"
#include "screens/gain_diagram_texts.hpp"
#include "screens/program_title.hpp"

namespace tavo::testing {
namespace {

// The layout of the introductory and closing screens rests on the exact length of each text and
// on its leading blanks: a blank lost or added moves a scale value off its grid line, a note
// into the frame or a line onto the next row.
struct TextCase {
  // Also becomes the last part of the test's name through the lambda at the end of each table.
  // GoogleTest accepts only letters, digits and underscores there, and no name twice within a
  // table; "prompt" may occur in two tables because their prefixes differ.
  const char* name;
  Text text;
  std::size_t length;
  std::size_t leading_blanks;
};

// GoogleTest prints a parameter with this operator, which it finds because it stands in the
// namespace of TextCase. Without it the report would show the raw bytes of the struct.
std::ostream& operator<<(std::ostream& out, const TextCase& c) {
  return out << c.name;
}

std::size_t leading_blanks(Text text) {
  const std::size_t first = text.find_first_not_of(' ');
  // A text with nothing but blanks has no first other character, so its whole size counts:
  // page_1_row_27 gives 77 of 77. An empty text gives 0.
  return first == Text::npos ? text.size() : first;
}

// The leading :: is needed: inside tavo::testing a plain testing would name this namespace, not
// GoogleTest's.
class ScreenText : public ::testing::TestWithParam<TextCase> {};

TEST_P(ScreenText, HasItsLengthAndLeadingBlanks) {
  const TextCase& c = GetParam();
  // Both numbers are needed. A blank moved from the front to the end leaves the length as it was,
  // and one lost at the end leaves the leading blanks as they were. EXPECT reports both when both
  // are off.
  EXPECT_EQ(c.text.size(), c.length);
  EXPECT_EQ(leading_blanks(c.text), c.leading_blanks);
}

namespace gd = gain_diagram_texts;
namespace cs = construction_texts;
namespace cl = closing_texts;

INSTANTIATE_TEST_SUITE_P(Title, ScreenText,
                         ::testing::Values(TextCase{"program", program_title[0].text, 22, 1},
                                           TextCase{"calculation", program_title[1].text, 68, 9},
                                           TextCase{"antennas", program_title[2].text, 48, 23}),
                         [](const auto& test) { return std::string(test.param.name); });

// The number in a caption's name is not simply its index plus 24: there is no caption_27, so index
// 3 is caption_28. At 80 bytes caption_26 is as long as a whole screen row and has no room to
// grow.
INSTANTIATE_TEST_SUITE_P(GainDiagram, ScreenText,
                         ::testing::Values(TextCase{"shortening_scale", gd::shortening_scale, 74,
                                                    9},
                                           TextCase{"caption_24", gd::caption[0], 79, 4},
                                           TextCase{"caption_25", gd::caption[1], 79, 4},
                                           TextCase{"caption_26", gd::caption[2], 80, 4},
                                           TextCase{"caption_28", gd::caption[3], 71, 4},
                                           TextCase{"caption_29", gd::caption[4], 35, 4},
                                           TextCase{"prompt", gd::prompt, 8, 0}),
                         [](const auto& test) { return std::string(test.param.name); });

// Names count on from the start of each array: page_1_upper from 20, page_1_lower from 27, page_2
// from 20. An entry put in the middle of an array shifts the index of the ones after it, so their
// rows here must move too.
INSTANTIATE_TEST_SUITE_P(Construction, ScreenText,
                         ::testing::Values(TextCase{"element_numbers", cs::element_numbers, 54, 0},
                                           TextCase{"spacing_labels", cs::spacing_labels, 52, 11},
                                           TextCase{"view_names", cs::view_names, 34, 0},
                                           TextCase{"page_1_row_20", cs::page_1_upper[0], 75, 1},
                                           TextCase{"page_1_row_21", cs::page_1_upper[1], 77, 3},
                                           TextCase{"page_1_row_22", cs::page_1_upper[2], 77, 3},
                                           TextCase{"page_1_row_23", cs::page_1_upper[3], 77, 3},
                                           TextCase{"page_1_row_24", cs::page_1_upper[4], 77, 3},
                                           TextCase{"page_1_row_25", cs::page_1_upper[5], 77, 3},
                                           TextCase{"page_1_row_27", cs::page_1_lower[0], 77, 77},
                                           TextCase{"page_1_row_28", cs::page_1_lower[1], 77, 3},
                                           TextCase{"page_1_row_29", cs::page_1_lower[2], 66, 3},
                                           TextCase{"first_prompt", cs::first_prompt, 8, 0},
                                           TextCase{"note_row_blanks", cs::note_row_blanks, 76, 76},
                                           TextCase{"page_2_row_20", cs::page_2[0], 75, 0},
                                           TextCase{"page_2_row_21", cs::page_2[1], 75, 0},
                                           TextCase{"page_2_row_22", cs::page_2[2], 75, 0},
                                           TextCase{"page_2_row_23", cs::page_2[3], 75, 0},
                                           TextCase{"page_2_row_24", cs::page_2[4], 75, 0},
                                           TextCase{"page_2_row_25", cs::page_2[5], 75, 0},
                                           TextCase{"page_2_row_26", cs::page_2[6], 76, 0},
                                           TextCase{"page_2_row_27", cs::page_2[7], 76, 0},
                                           TextCase{"page_2_row_28", cs::page_2[8], 74, 0},
                                           TextCase{"second_prompt", cs::second_prompt, 62, 13}),
                         [](const auto& test) { return std::string(test.param.name); });

// The leading blanks place the visible part: the prompt has 26 of its 34 bytes blank, which leaves
// 8, the length of the gain diagram's prompt without any. The banner names count from 5, the
// information names from 13.
INSTANTIATE_TEST_SUITE_P(Closing, ScreenText,
                         ::testing::Values(TextCase{"banner_5", cl::banner[0].text(), 66, 7},
                                           TextCase{"banner_6", cl::banner[1].text(), 66, 5},
                                           TextCase{"banner_7", cl::banner[2].text(), 66, 4},
                                           TextCase{"banner_8", cl::banner[3].text(), 66, 4},
                                           TextCase{"banner_9", cl::banner[4].text(), 66, 4},
                                           TextCase{"banner_10", cl::banner[5].text(), 78, 5},
                                           TextCase{"banner_11", cl::banner[6].text(), 66, 7},
                                           TextCase{"information_13", cl::information[0], 78, 1},
                                           TextCase{"information_14", cl::information[1], 77, 1},
                                           TextCase{"information_15", cl::information[2], 11, 1},
                                           TextCase{"prompt", cl::prompt, 34, 26}),
                         [](const auto& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace tavo::testing
