// Writes the documents of the browser's site: TAVO_DOC as a page (the same text), followed by
// the screens of the typical run as the pictures that the closing screen names, each with its
// caption.
//   tavo_site_pages TAVO_DOC FOLDER
// writes FOLDER/TAVO_DOC.html; the pictures themselves are written by tavo_screen_pictures.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "console/text_screen.hpp"
#include "tools/typical_run.hpp"

namespace {

// Works in one pass over the input, so the ampersand of an entity just written is never escaped
// again: a<b becomes a&lt;b, not a&amp;lt;b. Quotes are replaced too because captions also go
// inside an alt attribute.
std::string escaped(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '&') {
      out += "&amp;";
    } else if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (c == '"') {
      out += "&quot;";
    } else {
      out += c;
    }
  }
  return out;
}

// Leaves body and html open; main closes them after the last figure. The declared charset holds
// for the document's text as well, which is copied in without conversion and so must be UTF-8.
constexpr const char* page_head = R"(<!DOCTYPE html>
<html lang="de">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>TAVO_DOC</title>
<style>
  body { margin: 1em; background: #000; color: #aaa; font: 15px/1.5 sans-serif; }
  pre { margin: 1em 0; max-width: 80ch; white-space: pre-wrap; color: #ddd;
        font: 14px/1.4 monospace; }
  a { color: #aaa; }
  figure { margin: 1.5em 0; }
  img { display: block; max-width: 100%; height: auto; image-rendering: pixelated; }
  @media print { body { background: #fff; color: #000; } pre { color: #000; } }
</style>
</head>
<body>
<p><a href="./">Zurück zu TAVO</a></p>
)";

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: tavo_site_pages TAVO_DOC FOLDER\n", stderr);
    return 2;
  }
  std::ifstream doc(argv[1], std::ios::binary);
  if (!doc) {
    std::fprintf(stderr, "tavo_site_pages: cannot read %s\n", argv[1]);
    return 1;
  }
  std::ostringstream whole;
  // An empty document sets failbit on whole, which is not tested; text is then empty and so is the
  // pre element.
  whole << doc.rdbuf();
  const std::string text = whole.str();
  // The page is built in memory first, so an exception from the typical run leaves an existing
  // page untouched.
  std::ostringstream page;
  page << page_head << "<pre>" << escaped(text) << "</pre>\n";
  page << "<h2 id=\"bilder\">Die Bilder (*.GIF)</h2>\n";
  for (const tavo::RunPicture& picture : tavo::typical_run_pictures()) {
    // The text mode fills only 25 rows of 16 pixels, 400 in all, so its pictures are lower than
    // those of the graphics mode.
    const int height = picture.screen.mode() == tavo::DisplayMode::text_80x25
                           ? tavo::text_rows * tavo::cell_height
                           : tavo::surface_height;
    page << "<figure><img src=\"" << picture.file << "\" width=\"" << tavo::surface_width
         << "\" height=\"" << height << "\" alt=\"" << escaped(picture.caption) << "\"><figcaption>"
         << picture.file << ": " << escaped(picture.caption) << "</figcaption></figure>\n";
  }
  page << "</body>\n</html>\n";
  const std::filesystem::path file = std::filesystem::path(argv[2]) / "TAVO_DOC.html";
  std::ofstream out(file, std::ios::binary);
  out << page.str();
  // Closing flushes the buffer, so the test below also catches a write that fails only then.
  out.close();
  if (!out) {
    std::fprintf(stderr, "tavo_site_pages: cannot write %s\n", file.c_str());
    return 1;
  }
  return 0;
}
