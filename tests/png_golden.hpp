// Golden pictures of the graphics surface: written as indexed PNG files with the surface's
// palette, compared by the colours of their pixels.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

#include "console/text_screen.hpp"

namespace tavo::testing {

// A decoded picture: the RGB of every pixel, row by row from the top.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;
  bool operator==(const RgbImage&) const = default;
};

// What the surface shows: each pixel's colour number through the palette.
RgbImage surface_rgb(const GraphicsSurface& surface);

// Writes the surface as a 640×480 PNG with a 16-colour palette; false when it cannot be written.
bool write_png(const GraphicsSurface& surface, const std::filesystem::path& file);
// Reads any PNG as 8-bit RGB; nothing when the file is missing or not a PNG.
std::optional<RgbImage> read_png(const std::filesystem::path& file);

// Compares the surface with tests/golden/<name>.png pixel by pixel. On a difference the surface
// is written as <name>.actual.png into the build's tests/golden_actual/ and the test fails; a
// missing golden is written from the surface, and the test fails until that picture has been
// looked at and committed.
void expect_matches_golden(const GraphicsSurface& surface, std::string_view name);
// The same with the golden pictures and this run's pictures in other folders.
void expect_matches_golden(const GraphicsSurface& surface, std::string_view name,
                           const std::filesystem::path& directory,
                           const std::filesystem::path& actual_directory);

}  // namespace tavo::testing
