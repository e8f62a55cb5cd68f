// Writes what the headless front end shows at every wait for a key while the keys are typed:
// the reference the browser's canvas is compared with, pixel for pixel.
//   tavo_web_reference_frames FOLDER HEX_KEYS
// HEX_KEYS are the key codes as hexadecimal bytes ("0d0d0d313434" is RETURN ×3, then 144).
// FOLDER/frame_NNN holds the frame at the NNN-th wait: width and height (4 bytes each, little
// endian), then every pixel as red, green and blue; FOLDER/frame_end, when the run has ended,
// the screen it ended on.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/program_flow.hpp"
#include "platform/headless/headless.hpp"
#include "platform/pixels/screen_pixels.hpp"

namespace {

bool write_frame(const std::string& path, const tavo::ScreenImage& image) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  std::string bytes;
  for (const int size : {image.width, image.height}) {
    for (int byte = 0; byte < 4; ++byte) bytes += static_cast<char>((size >> (8 * byte)) & 0xFF);
  }
  for (const tavo::Pixel pixel : tavo::rgb_pixels(image)) {
    bytes += static_cast<char>(pixel >> 16);
    bytes += static_cast<char>(pixel >> 8);
    bytes += static_cast<char>(pixel);
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 || std::string_view(argv[2]).size() % 2 != 0) {
    std::fputs("usage: tavo_web_reference_frames FOLDER HEX_KEYS\n", stderr);
    return 2;
  }
  const std::string folder = argv[1];
  const std::string_view hex = argv[2];
  tavo::HeadlessDevice device;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const std::string byte(hex.substr(i, 2));
    device.type(std::string(1, static_cast<char>(std::strtoul(byte.c_str(), nullptr, 16))));
  }
  device.keep_screens(true);
  tavo::Session session(device);
  try {
    tavo::run_program(session);
  } catch (const tavo::ScriptExhausted&) {
    // The keys ended before the run: the screens up to the last wait are the reference.
  }
  // The last screen kept is the model at the end of the run, not a wait, when the run ended.
  std::size_t frames = device.screens_at_waits().size();
  if (device.finished()) --frames;
  for (std::size_t i = 0; i < frames; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/frame_%03zu", i);
    if (!write_frame(folder + name, tavo::render_screen(device.screens_at_waits()[i]))) {
      std::fprintf(stderr, "cannot write %s%s\n", folder.c_str(), name);
      return 1;
    }
  }
  if (device.finished() && !device.screens_at_waits().empty() &&
      !write_frame(folder + "/frame_end", tavo::render_screen(device.screens_at_waits().back()))) {
    std::fprintf(stderr, "cannot write %s/frame_end\n", folder.c_str());
    return 1;
  }
  std::printf("%zu\n", frames);
  return 0;
}
