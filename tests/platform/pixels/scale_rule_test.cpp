#include "platform/pixels/scale_rule.hpp"

#include <gtest/gtest.h>

#include <string>

namespace tavo::testing {
namespace {

struct ScaleCase {
  const char* name;
  ScaleRoom room;  // logical pixels and the device pixel ratio
  FrameScale expected;
};

constexpr ScaleKind whole = ScaleKind::whole;
constexpr ScaleKind sharp = ScaleKind::sharp;

class FrameScaleRule : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(FrameScaleRule, ChoosesTheScaleAndItsKind) {
  const ScaleCase& c = GetParam();
  const FrameScale got = choose_frame_scale(c.room);
  EXPECT_EQ(got.kind, c.expected.kind);
  EXPECT_EQ(got.scale, c.expected.scale);
  EXPECT_EQ(got.width, c.expected.width);
  EXPECT_EQ(got.height, c.expected.height);
  EXPECT_NEAR(got.factor, c.expected.factor, 1e-6);
}

// The window passes its drawable size with a ratio of 1; the page its room in CSS pixels and
// devicePixelRatio (the page's room is the browser window less the line under the screen).
INSTANTIATE_TEST_SUITE_P(
    Rooms, FrameScaleRule,
    ::testing::Values(
        ScaleCase{"unscaled", {640, 480, 1}, {whole, 1, 1.0, 640, 480}},
        ScaleCase{"sxga_double", {1280, 1024, 1}, {whole, 2, 2.0, 1280, 960}},
        ScaleCase{"full_hd_double_fills_89_percent", {1920, 1080, 1}, {whole, 2, 2.0, 1280, 960}},
        ScaleCase{"uhd_four_fills_89_percent", {3840, 2160, 1}, {whole, 4, 4.0, 2560, 1920}},
        ScaleCase{"laptop_1366x768_sharp", {1366, 768, 1}, {sharp, 2, 1.6, 1024, 768}},
        ScaleCase{"laptop_1280x800_sharp", {1280, 800, 1}, {sharp, 2, 800.0 / 480, 1066, 800}},
        ScaleCase{
            "page_1920x969_less_its_line", {1920, 889, 1}, {sharp, 2, 889.0 / 480, 1185, 889}},
        ScaleCase{"at_the_threshold_whole", {749, 600, 1}, {whole, 1, 1.0, 640, 480}},
        ScaleCase{"past_the_threshold_sharp", {756, 600, 1}, {sharp, 2, 756.0 / 640, 756, 567}},
        ScaleCase{"phone_portrait_390_dpr3", {390, 712, 3}, {sharp, 2, 1170.0 / 640, 1170, 877}},
        ScaleCase{
            "phone_landscape_844x270_dpr3", {844, 270, 3}, {sharp, 2, 810.0 / 480, 1080, 810}},
        ScaleCase{"phone_320_dpr2_exact", {320, 400, 2}, {whole, 1, 1.0, 640, 480}},
        ScaleCase{"retina_1440x800_dpr2", {1440, 800, 2}, {whole, 3, 3.0, 1920, 1440}},
        ScaleCase{"dpr_1_25", {1536, 700, 1.25}, {sharp, 2, 875.0 / 480, 1166, 875}},
        ScaleCase{"below_one_sharp", {300, 400, 1}, {sharp, 1, 300.0 / 640, 300, 225}}),
    [](const auto& test) { return std::string(test.param.name); });

// The text mode (640×400) keeps the factor of the graphics frame: the picture does not jump.
TEST(ShownSize, TextModeAtTheFramesFactor) {
  const FrameScale laptop = choose_frame_scale({1366, 768, 1});
  EXPECT_EQ(shown_size(laptop, 640, 480), (ShownSize{1024, 768}));
  EXPECT_EQ(shown_size(laptop, 640, 400), (ShownSize{1024, 640}));
  const FrameScale full_hd = choose_frame_scale({1920, 1080, 1});
  EXPECT_EQ(shown_size(full_hd, 640, 400), (ShownSize{1280, 800}));
}

}  // namespace
}  // namespace tavo::testing
