#include "console/font.hpp"

namespace tavo {

// Stand-in glyphs until the generated font is built: blanks are empty, every other character
// is a box outline.
const GlyphRows& glyph(std::uint8_t code) {
  static constexpr GlyphRows blank{};
  static constexpr GlyphRows box{0, 0, 0x7E, 0x42, 0x42, 0x42, 0x42, 0x42,
                                 0x42, 0x42, 0x42, 0x42, 0x7E, 0, 0, 0};
  return (code == 0 || code == ' ' || code == 255) ? blank : box;
}

}  // namespace tavo
