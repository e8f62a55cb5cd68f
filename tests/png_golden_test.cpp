/*
 * Tests the golden comparison itself, including the failures it is meant to report. Each test gets
 * a small known surface and a temporary folder that stands in for the golden folder, so the real
 * goldens are not touched. The expected failures are caught by EXPECT_NONFATAL_FAILURE; a failure
 * outside that macro counts against the test as usual.
 */
#include "tests/png_golden.hpp"

#include <gtest/gtest-spi.h>
#include <unistd.h>

#include <string>

#include "tests/support.hpp"

namespace tavo::testing {
namespace {

class PngGoldenTest : public ::testing::Test {
 protected:
  PngGoldenTest() {
    // The process id keeps test processes running at the same time apart. Tests within one process
    // share the name, so the destructor must empty the place for the next one.
    directory =
        std::filesystem::temp_directory_path() / ("tavo_png_golden_" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory);
    // Not created here: the comparison has to make this folder itself when it first writes a
    // picture.
    actual_directory = directory / "actual";
    // A few colours, one of them through a changed palette entry 0.
    surface.palette[0] = 0x01;
    surface.at(0, 0) = 15;
    // The last pixel of the top row, index 639, would show up elsewhere if rows and columns were
    // swapped.
    surface.at(639, 0) = 6;
    surface.at(320, 479) = 12;
  }
  ~PngGoldenTest() override { std::filesystem::remove_all(directory); }

  std::filesystem::path directory;
  std::filesystem::path actual_directory;
  GraphicsSurface surface;
};

TEST_F(PngGoldenTest, WrittenPictureReadsBackAsTheSurfaceColours) {
  ASSERT_TRUE(write_png(surface, directory / "round.png"));
  const std::optional<RgbImage> read = read_png(directory / "round.png");
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->width, 640);
  EXPECT_EQ(read->height, 480);
  EXPECT_EQ(read->pixels[0], (Rgb{0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(read->pixels[639], (Rgb{0xAA, 0x55, 0x00}));
  EXPECT_EQ(read->pixels[1], (Rgb{0x00, 0x00, 0xAA}));  // colour 0 shown as blue
  EXPECT_EQ(*read, surface_rgb(surface));
  EXPECT_FALSE(read_png(directory / "missing.png").has_value());
}

TEST_F(PngGoldenTest, MissingGoldenIsWrittenAndFails) {
  // Passes only when the call adds exactly one nonfatal failure whose message contains the text.
  EXPECT_NONFATAL_FAILURE(expect_matches_golden(surface, "scene", directory, actual_directory),
                          "no golden");
  ASSERT_TRUE(std::filesystem::exists(directory / "scene.png"));
  // Once there it is what the next run is compared with.
  expect_matches_golden(surface, "scene", directory, actual_directory);
  EXPECT_FALSE(std::filesystem::exists(actual_directory / "scene.actual.png"));
}

TEST_F(PngGoldenTest, DifferenceFailsAndWritesTheActualPicture) {
  ASSERT_TRUE(write_png(surface, directory / "scene.png"));
  // Changed after the golden was written, so exactly one pixel differs.
  surface.at(5, 7) = 14;
  EXPECT_NONFATAL_FAILURE(expect_matches_golden(surface, "scene", directory, actual_directory),
                          "1 pixels differ, the first at x 5, y 7");
  // This run's picture goes apart from the goldens, none beside them.
  EXPECT_FALSE(std::filesystem::exists(directory / "scene.actual.png"));
  const std::optional<RgbImage> actual = read_png(actual_directory / "scene.actual.png");
  ASSERT_TRUE(actual.has_value());
  EXPECT_EQ(*actual, surface_rgb(surface));
  // The same colours through another palette still match: pixels are compared, not numbers.
  GraphicsSurface same_colours = surface;
  same_colours.at(5, 7) = 0;
  // Entry 3 now has the same value as entry 0, so number 3 in the golden and number 0 in the plain
  // surface both decode to the same blue.
  same_colours.palette[3] = 0x01;
  same_colours.at(6, 7) = 3;
  write_png(same_colours, directory / "scene.png");
  GraphicsSurface plain = same_colours;
  plain.at(6, 7) = 0;
  expect_matches_golden(plain, "scene", directory, actual_directory);
  // The picture written by the first comparison is gone because the matching one removed it.
  EXPECT_FALSE(std::filesystem::exists(actual_directory / "scene.actual.png"));
}

}  // namespace
}  // namespace tavo::testing
