// The texts of the closing screen, in code page 437.
#pragma once

#include <array>
#include <cstddef>

#include "console/text_screen.hpp"

namespace tavo {

// A row of the banner as it looks: written in the source with the block characters ▄ █ ▀ and
// turned into their code page 437 bytes 0xDC, 0xDB and 0xDF when compiled. Any other character
// outside ASCII does not compile.
class BannerRow {
 public:
  template <std::size_t Size>
  consteval explicit BannerRow(const char8_t (&picture)[Size]) {
    for (std::size_t i = 0; i + 1 < Size; ++i) {
      const auto byte = static_cast<unsigned char>(picture[i]);
      if (byte < 0x80) {
        append(static_cast<char>(byte));
        continue;
      }
      // In UTF-8 each of the three block characters is E2 96 and one more byte.
      if (byte != 0xE2 || i + 3 >= Size || static_cast<unsigned char>(picture[i + 1]) != 0x96) {
        throw "not a block character";
      }
      switch (static_cast<unsigned char>(picture[i + 2])) {
        case 0x84:  // ▄
          append('\xDC');
          break;
        case 0x88:  // █
          append('\xDB');
          break;
        case 0x80:  // ▀
          append('\xDF');
          break;
        default:
          throw "not a block character";
      }
      i += 2;
    }
  }

  constexpr Text text() const { return {bytes_.data(), length_}; }

 private:
  consteval void append(char byte) {
    if (length_ == bytes_.size()) throw "longer than a row";
    bytes_[length_++] = byte;
  }

  std::array<char, screen_columns> bytes_{};
  std::size_t length_ = 0;
};

namespace closing_texts {

// Rows 5 to 11 from column 1: G O O D   D X, signed on row 10.
inline constexpr std::array<BannerRow, 7> banner = {
    BannerRow{u8"       ▄▄▄      ▄▄▄       ▄▄▄   ▄▄▄▄▄▄       ▄▄▄▄▄▄  ▄▄▄      ▄▄▄ "},
    BannerRow{u8"     ▄█   █▄  ▄█   █▄   ▄█   █▄  ██   █▄      ██   █▄  ██    ██   "},
    BannerRow{u8"    ███      ███   ███ ███   ███ ██   ███     ██   ███  ██  ██    "},
    BannerRow{u8"    ███  ███ ███   ███ ███   ███ ██   ███     ██   ███   ████     "},
    BannerRow{u8"    ███   ██ ███   ███ ███   ███ ██   ███     ██   ███  ██  ██    "},
    BannerRow{u8"     ▀█   █▀  ▀█   █▀   ▀█   █▀  ██   █▀      ██   █▀  ██    ██      de QX0ZZZ"},
    BannerRow{u8"       ▀▀▀      ▀▀▀       ▀▀▀   ▀▀▀▀▀▀       ▀▀▀▀▀▀  ▀▀▀      ▀▀▀ "},
};

// Rows 13 to 15 from column 1: where the pictures and the text file about the antenna are.
inline constexpr std::array<Text, 3> information = {
    " Anschauliche Darstellungen der Antenne sind in den *.GIF - Dateien enthalten.",
    " In der Textdatei TAVO_DOC sind  u. a. Hinweise zum Bau der Antenne,  und zum",
    " Programm. ",
};

// Row 20: the input begins in column 35, right after the prompt.
inline constexpr Text prompt = "                          [RETURN]";

}  // namespace closing_texts

}  // namespace tavo
