// Checks the installed pictures against the program itself:
//   tavo_picture_check DOC_FOLDER ICON_FOLDER APP_ID GOLDEN_FOLDER
// Every GIF beside TAVO_DOC is decoded with giflib and compared pixel for pixel with the
// headless rendering of the same screen of the typical run; the graphics screens also with the
// golden pictures of the screen tests and the results with the golden results screen, so that
// each file shows the screen its name says. TAVO_DOC names every picture. Each icon PNG is the
// icon drawing at its size. Prints one line per fault; exit code 1 when there is any.
#include <gif_lib.h>
#include <png.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/pixels/app_icon.hpp"
#include "platform/pixels/screen_pixels.hpp"
#include "tools/typical_run.hpp"

namespace {

namespace fs = std::filesystem;

// Shared by both checks: fault() raises it, and main turns it into the exit code.
int faults = 0;

// Reports and returns, so the checks go on and one run can list several faults.
void fault(const std::string& what) {
  std::fprintf(stderr, "FAULT: %s\n", what.c_str());
  ++faults;
}

// Pixels lie row by row from the top left, width * height of them; difference() indexes by that.
// The top byte is zero except where read_png keeps the alpha.
struct RgbPicture {
  int width = 0;
  int height = 0;
  std::vector<tavo::Pixel> pixels;  // 0x00RRGGBB
};

// Gives nothing unless the file holds exactly one image that fills the GIF's screen. `colours`
// receives the size of the colour table, not the number of colours the pixels use, and keeps the
// caller's value when no fitting image is found.
std::optional<RgbPicture> read_gif(const fs::path& file, int& colours) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(file.c_str(), &error);
  if (gif == nullptr) return std::nullopt;
  std::optional<RgbPicture> picture;
  if (DGifSlurp(gif) == GIF_OK && gif->ImageCount == 1) {
    const SavedImage& image = gif->SavedImages[0];
    // A colour table of the image's own takes precedence over the file's shared one. Both may be
    // absent, hence the null test below.
    const ColorMapObject* map =
        image.ImageDesc.ColorMap != nullptr ? image.ImageDesc.ColorMap : gif->SColorMap;
    const GifImageDesc& desc = image.ImageDesc;
    if (map != nullptr && desc.Left == 0 && desc.Top == 0 && desc.Width == gif->SWidth &&
        desc.Height == gif->SHeight && !desc.Interlace) {
      colours = map->ColorCount;
      picture = RgbPicture{desc.Width, desc.Height, {}};
      // Widened before multiplying, so the product is not formed in int.
      const std::size_t count =
          static_cast<std::size_t>(desc.Width) * static_cast<std::size_t>(desc.Height);
      for (std::size_t i = 0; i < count; ++i) {
        const GifByteType index = image.RasterBits[i];
        // An index past the table would read outside Colors. The whole picture is dropped, and the
        // loop must end here because push_back needs the optional to be filled.
        if (index >= map->ColorCount) {
          picture.reset();
          break;
        }
        const GifColorType c = map->Colors[index];
        // Red 12, green 34 and blue 56 (hex) become 0x00123456.
        picture->pixels.push_back(static_cast<tavo::Pixel>(c.Red) << 16 |
                                  static_cast<tavo::Pixel>(c.Green) << 8 | c.Blue);
      }
    }
  }
  // Reached on success and failure alike once the file is open. It frees the raster and the colour
  // tables, so the pixels have to be copied out before it.
  DGifCloseFile(gif, &error);
  return picture;
}

// Any PNG as 0xAARRGGBB pixels.
std::optional<RgbPicture> read_png(const fs::path& file, bool with_alpha) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, file.c_str()) == 0) return std::nullopt;
  // Set between the two read calls: libpng then converts whatever the file holds to four bytes per
  // pixel in the order alpha, red, green, blue. PNG_IMAGE_SIZE depends on the format, so the
  // buffer is sized after this.
  image.format = PNG_FORMAT_ARGB;
  std::vector<png_byte> bytes(PNG_IMAGE_SIZE(image));
  // Row stride 0 means rows without padding, which lets the loop below walk the buffer in plain
  // steps of four.
  if (png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr) == 0) {
    png_image_free(&image);
    return std::nullopt;
  }
  RgbPicture picture{static_cast<int>(image.width), static_cast<int>(image.height), {}};
  for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
    // Without alpha an opaque 0xFF123456 becomes 0x00123456, the form read_gif gives, so the two
    // can be compared directly.
    const tavo::Pixel alpha = with_alpha ? static_cast<tavo::Pixel>(bytes[i]) << 24 : 0;
    picture.pixels.push_back(alpha | static_cast<tavo::Pixel>(bytes[i + 1]) << 16 |
                             static_cast<tavo::Pixel>(bytes[i + 2]) << 8 | bytes[i + 3]);
  }
  return picture;
}

// A file that cannot be opened gives an empty string rather than an error; the callers then report
// a missing name or a text that differs.
std::string read_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The first pixel that differs, for the fault line.
std::string difference(const RgbPicture& found, const RgbPicture& expected) {
  // Sizes come first because the loop below uses one index for both pixel vectors.
  if (found.width != expected.width || found.height != expected.height) {
    return std::to_string(found.width) + "x" + std::to_string(found.height) + " instead of " +
           std::to_string(expected.width) + "x" + std::to_string(expected.height);
  }
  for (std::size_t i = 0; i < found.pixels.size(); ++i) {
    if (found.pixels[i] != expected.pixels[i]) {
      char line[96];
      // The index is turned back into column and row: at width 640, index 1290 is pixel (10, 2).
      // Six digits are a minimum, so a pixel with alpha, such as FF102030, prints all eight.
      std::snprintf(line, sizeof line, "pixel (%zu, %zu) is %06X instead of %06X",
                    i % static_cast<std::size_t>(found.width),
                    i / static_cast<std::size_t>(found.width), found.pixels[i], expected.pixels[i]);
      return line;
    }
  }
  // Empty means equal; the callers test for that.
  return "";
}

// Works in both directions: first from the run's pictures to the files, then from the files in the
// folder back to the run.
void check_pictures(const fs::path& doc_folder, const fs::path& golden_folder) {
  // The graphics screens have golden pictures of their own tests, the results a golden text.
  const std::map<std::string, std::string> golden_pictures = {
      {"DIAGRAM.GIF", "gain_diagram.png"},
      {"BAUPLAN1.GIF", "construction_page1.png"},
      {"BAUPLAN2.GIF", "construction_page2.png"}};
  const std::string notes = read_text(doc_folder / "TAVO_DOC");
  std::set<std::string> expected_files;
  for (const tavo::RunPicture& picture : tavo::typical_run_pictures()) {
    // Entered before the file is read, so a GIF that is present but unreadable is not reported a
    // second time as a stray by the folder loop at the end.
    expected_files.insert(picture.file);
    if (notes.find(picture.file) == std::string::npos)
      fault("TAVO_DOC does not name " + picture.file);
    int colours = 0;
    const std::optional<RgbPicture> gif = read_gif(doc_folder / picture.file, colours);
    if (!gif) {
      fault(picture.file + " is missing or not a single-image GIF");
      // The remaining comparisons need the decoded picture.
      continue;
    }
    if (colours != 16) fault(picture.file + " has " + std::to_string(colours) + " colours");
    const tavo::ScreenImage rendered = tavo::render_screen(picture.screen);
    const RgbPicture expected{rendered.width, rendered.height, tavo::rgb_pixels(rendered)};
    if (const std::string diff = difference(*gif, expected); !diff.empty()) {
      fault(picture.file + " differs from the screen: " + diff);
    }
    // Fixed sizes, independent of the renderer: if render_screen itself changed its dimensions,
    // GIF and rendering could still agree above, and this would catch it.
    const int expected_height = picture.screen.mode() == tavo::DisplayMode::text_80x25 ? 400 : 480;
    if (gif->width != 640 || gif->height != expected_height) {
      fault(picture.file + " is not the screen's size");
    }
    // Pictures without an entry in the map skip this comparison.
    if (const auto golden = golden_pictures.find(picture.file); golden != golden_pictures.end()) {
      const std::optional<RgbPicture> png = read_png(golden_folder / golden->second, false);
      if (!png) {
        fault("cannot read the golden picture " + golden->second);
      } else if (const std::string diff = difference(*gif, *png); !diff.empty()) {
        fault(picture.file + " is not the screen of " + golden->second + ": " + diff);
      }
    }
    // Compares the screen's text, not the GIF. The pixel comparison above ties the GIF to this
    // same screen, so the two together tie it to the golden text.
    if (picture.file == "ERGEBNIS.GIF" &&
        picture.screen.to_text() != read_text(golden_folder / "results_typical.txt")) {
      fault("ERGEBNIS.GIF is not the results screen of the typical antenna");
    }
  }
  for (const fs::directory_entry& entry : fs::directory_iterator(doc_folder)) {
    const std::string name = entry.path().filename().string();
    // The extension is matched in capitals, as the pictures are named; other files in the folder
    // are ignored.
    if (entry.path().extension() == ".GIF" && !expected_files.contains(name)) {
      fault(name + " is installed but no screen of the run");
    }
  }
}

// A size of 48 is looked up as ICON_FOLDER/48x48/apps/APP_ID.png.
void check_icons(const fs::path& icon_folder, const std::string& app_id) {
  for (const int size : tavo::app_icon_sizes) {
    const std::string dimensions = std::to_string(size) + "x" + std::to_string(size);
    const fs::path file = icon_folder / dimensions / "apps" / (app_id + ".png");
    // Alpha is kept here, so a pixel with the right colour but the wrong transparency counts as a
    // difference.
    const std::optional<RgbPicture> png = read_png(file, true);
    if (!png) {
      fault("icon " + dimensions + " is missing or not a PNG");
      continue;
    }
    const RgbPicture expected{size, size, tavo::app_icon_argb(size)};
    if (const std::string diff = difference(*png, expected); !diff.empty()) {
      fault(std::string("icon ")
                .append(dimensions)
                .append(" differs from the drawing: ")
                .append(diff));
    }
  }
}

}  // namespace

// Exit code 2 marks a wrong call, apart from the 1 that stands for faults found.
int main(int argc, char** argv) {
  if (argc != 5) {
    std::fputs("usage: tavo_picture_check DOC_FOLDER ICON_FOLDER APP_ID GOLDEN_FOLDER\n", stderr);
    return 2;
  }
  check_pictures(argv[1], argv[4]);
  check_icons(argv[2], argv[3]);
  if (faults == 0) std::puts("pictures and icons: every pixel as the program draws it");
  return faults == 0 ? 0 : 1;
}
