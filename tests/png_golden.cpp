/*
 * Compares what a graphics surface shows with a stored PNG and fails the running test when they
 * differ. Both sides are brought to RgbImage first, the surface by looking its colour numbers up
 * in the palette and the file by decoding it, so two different palettes can still match. The same
 * writer stores a golden that could not be read and this run's picture after a difference.
 * Failures are added without ending the test, and the caller goes on after them.
 */
#include "tests/png_golden.hpp"

#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdint>
#include <string>

namespace tavo::testing {

namespace {

std::filesystem::path golden_directory() {
  // The folder lies in the source tree, so a newly written golden lands where it can be committed.
  return std::filesystem::path(TAVO_SOURCE_DIR) / "tests" / "golden";
}

}  // namespace

RgbImage surface_rgb(const GraphicsSurface& surface) {
  RgbImage image{surface_width, surface_height, {}};
  image.pixels.reserve(surface.pixels.size());
  for (int y = 0; y < surface_height; ++y) {
    // Pixel (x, y) lands at index y * surface_width + x; the position reported for a difference is
    // worked out from this order.
    for (int x = 0; x < surface_width; ++x) image.pixels.push_back(surface.rgb(x, y));
  }
  return image;
}

bool write_png(const GraphicsSurface& surface, const std::filesystem::path& file) {
  std::array<png_color, 16> colour_map{};
  for (std::size_t i = 0; i < colour_map.size(); ++i) {
    const Rgb rgb = ega_rgb(surface.palette[i]);
    colour_map[i] = png_color{rgb.red, rgb.green, rgb.blue};
  }
  std::vector<png_byte> indices(surface.pixels.size());
  for (std::size_t i = 0; i < indices.size(); ++i) {
    // The mask keeps each index inside the 16 entries of the colour map: 15 stays 15, 16 would
    // become 0.
    indices[i] = static_cast<png_byte>(surface.pixels[i] & 15);
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = surface_width;
  image.height = surface_height;
  image.format = PNG_FORMAT_RGB_COLORMAP;
  image.colormap_entries = static_cast<png_uint_32>(colour_map.size());
  // The row stride is surface_width because each pixel takes one byte and the rows follow each
  // other without padding.
  const int written = png_image_write_to_file(&image, file.c_str(), 0, indices.data(),
                                              surface_width, colour_map.data());
  png_image_free(&image);
  return written != 0;
}

std::optional<RgbImage> read_png(const std::filesystem::path& file) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, file.c_str()) == 0) return std::nullopt;
  // This has to stand between the two read calls: the first fills in the file's own format, and
  // both the buffer size and the decoding follow the format set here. At three bytes per pixel a
  // 640x480 picture needs 921600 bytes.
  image.format = PNG_FORMAT_RGB;
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return std::nullopt;
  }
  RgbImage result{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  result.pixels.reserve(bytes.size() / 3);
  for (std::size_t i = 0; i + 2 < bytes.size(); i += 3) {
    result.pixels.push_back(Rgb{bytes[i], bytes[i + 1], bytes[i + 2]});
  }
  return result;
}

void expect_matches_golden(const GraphicsSurface& surface, std::string_view name) {
  expect_matches_golden(surface, name, golden_directory(), TAVO_GOLDEN_ACTUAL_DIR);
}

void expect_matches_golden(const GraphicsSurface& surface, std::string_view name,
                           const std::filesystem::path& directory,
                           const std::filesystem::path& actual_directory) {
  const std::filesystem::path golden = directory / (std::string(name) + ".png");
  const std::filesystem::path actual = actual_directory / (std::string(name) + ".actual.png");
  const std::optional<RgbImage> expected = read_png(golden);
  // An existing file that cannot be decoded also gives nothing, so it is handled like a missing
  // golden.
  if (!expected) {
    const bool written = write_png(surface, golden);
    ADD_FAILURE() << "no golden picture " << golden.filename()
                  << (written ? ": written from this run; look at it and commit it"
                              : ": and it could not be written");
    return;
  }
  const RgbImage seen = surface_rgb(surface);
  if (seen == *expected) {
    // Takes away the picture an earlier failing run may have left; removing a file that does not
    // exist is no error.
    std::filesystem::remove(actual);
    return;
  }
  std::string where;
  if (expected->width != seen.width || expected->height != seen.height) {
    where =
        "the golden is " + std::to_string(expected->width) + "x" + std::to_string(expected->height);
  } else {
    std::size_t differing = 0;
    std::size_t first = 0;
    for (std::size_t i = 0; i < seen.pixels.size(); ++i) {
      // The count goes up only for unequal pixels, as && skips its right side otherwise, and its
      // old value 0 marks the first of them. Index 4485 is reported as x 5, y 7, since 7 * 640 + 5
      // = 4485.
      if (seen.pixels[i] != expected->pixels[i] && differing++ == 0) first = i;
    }
    where = std::to_string(differing) + " pixels differ, the first at x " +
            std::to_string(first % surface_width) + ", y " + std::to_string(first / surface_width);
  }
  std::filesystem::create_directories(actual_directory);
  write_png(surface, actual);
  ADD_FAILURE() << "the surface differs from " << golden.filename() << ": " << where
                << "; this run's picture is " << actual;
}

}  // namespace tavo::testing
