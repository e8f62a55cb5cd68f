// Writes the screens of the typical run as 16-colour GIF pictures of the screen's own size
// (640×480 in the graphics mode, 640×400 in the text mode), every pixel as the window shows it.
//   tavo_screen_pictures FOLDER
#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/pixels/screen_pixels.hpp"
#include "tools/typical_run.hpp"

namespace {

bool write_gif(const tavo::ScreenImage& image, const std::filesystem::path& file) {
  std::array<GifColorType, 16> colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const tavo::Pixel rgb = image.colours[i];
    colours[i] = {static_cast<GifByteType>(rgb >> 16 & 0xFF),
                  static_cast<GifByteType>(rgb >> 8 & 0xFF), static_cast<GifByteType>(rgb & 0xFF)};
  }
  int error = 0;
  // Readable by everyone, as the files it is installed or published beside (giflib's own open
  // would make it readable by its owner only).
  const int descriptor = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (descriptor < 0) return false;
  GifFileType* gif = EGifOpenFileHandle(descriptor, &error);
  if (gif == nullptr) {
    ::close(descriptor);
    return false;
  }
  ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
  bool written = map != nullptr &&
                 EGifPutScreenDesc(gif, image.width, image.height, 4, 0, map) == GIF_OK &&
                 EGifPutImageDesc(gif, 0, 0, image.width, image.height, false, nullptr) == GIF_OK;
  std::vector<GifPixelType> row(static_cast<std::size_t>(image.width));
  for (int y = 0; written && y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) row[static_cast<std::size_t>(x)] = image.at(x, y);
    written = EGifPutLine(gif, row.data(), image.width) == GIF_OK;
  }
  if (EGifCloseFile(gif, &error) != GIF_OK) written = false;
  GifFreeMapObject(map);
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: tavo_screen_pictures FOLDER\n", stderr);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  for (const tavo::RunPicture& picture : tavo::typical_run_pictures()) {
    if (!write_gif(tavo::render_screen(picture.screen), folder / picture.file)) {
      std::fprintf(stderr, "tavo_screen_pictures: cannot write %s\n",
                   (folder / picture.file).c_str());
      return 1;
    }
  }
  return 0;
}
