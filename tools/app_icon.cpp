// Writes TAVO's icon at each installed size as a PNG file, in the folders of the hicolor icon
// theme: FOLDER/<size>x<size>/apps/NAME.png; or, for the browser's site, at the sizes of its
// web app manifest: FOLDER/icon-<size>.png.
//   tavo_app_icon FOLDER NAME
//   tavo_app_icon --site FOLDER
#include "platform/pixels/app_icon.hpp"

#include <png.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

bool write_png(int size, const std::filesystem::path& file) {
  const std::vector<std::uint32_t> argb = tavo::app_icon_argb(size);
  std::vector<png_byte> rgba;
  rgba.reserve(argb.size() * 4);
  for (const std::uint32_t pixel : argb) {
    for (const int shift : {16, 8, 0, 24}) rgba.push_back(static_cast<png_byte>(pixel >> shift));
  }
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(size);
  image.height = static_cast<png_uint_32>(size);
  image.format = PNG_FORMAT_RGBA;
  const int written =
      png_image_write_to_file(&image, file.c_str(), 0, rgba.data(), size * 4, nullptr);
  png_image_free(&image);
  return written != 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: tavo_app_icon FOLDER NAME | --site FOLDER\n", stderr);
    return 2;
  }
  if (std::string(argv[1]) == "--site") {
    for (const int size : tavo::site_icon_sizes) {
      const std::filesystem::path file =
          std::filesystem::path(argv[2]) / ("icon-" + std::to_string(size) + ".png");
      if (!write_png(size, file)) {
        std::fprintf(stderr, "tavo_app_icon: cannot write %s\n", file.c_str());
        return 1;
      }
    }
    return 0;
  }
  for (const int size : tavo::app_icon_sizes) {
    const std::string dimensions = std::to_string(size) + "x" + std::to_string(size);
    const std::filesystem::path folder = std::filesystem::path(argv[1]) / dimensions / "apps";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / (std::string(argv[2]) + ".png");
    if (!write_png(size, file)) {
      std::fprintf(stderr, "tavo_app_icon: cannot write %s\n", file.c_str());
      return 1;
    }
  }
  return 0;
}
