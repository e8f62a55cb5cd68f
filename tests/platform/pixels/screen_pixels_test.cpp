#include "platform/pixels/screen_pixels.hpp"

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "console/font.hpp"
#include "tests/support.hpp"

namespace tavo::testing {
namespace {

using ScreenPixelsTest = ConsoleTest;

constexpr Pixel black = 0x000000;
constexpr Pixel blue = 0x0000AA;
constexpr Pixel brown = 0xAA5500;
constexpr Pixel light_grey = 0xAAAAAA;
constexpr Pixel yellow = 0xFFFF55;
constexpr Pixel light_red = 0xFF5555;

// Checks the 8×16 pixels of a text cell against a glyph drawn in two colours.
void expect_cell(const ScreenImage& image, int row, int column, std::uint8_t character,
                 Pixel foreground, Pixel background) {
  const GlyphRows& rows = glyph(character);
  for (int y = 0; y < cell_height; ++y) {
    for (int x = 0; x < cell_width; ++x) {
      const bool set = (rows[static_cast<std::size_t>(y)] & (0x80 >> x)) != 0;
      ASSERT_EQ(image.rgb((column - 1) * cell_width + x, (row - 1) * cell_height + y),
                set ? foreground : background)
          << "cell " << row << "," << column << " pixel " << x << "," << y;
    }
  }
}

TEST_F(ScreenPixelsTest, TextCellShowsItsGlyphInItsColours) {
  session.set_colours(14, 6);
  session.set_cursor(3, 5);
  session.write_text("A");
  const ScreenImage image = render_screen(screen);
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 400);
  expect_cell(image, 3, 5, 'A', yellow, brown);
  // The cells around keep the colours of the start-up screen.
  expect_cell(image, 3, 4, ' ', light_grey, black);
  expect_cell(image, 3, 6, ' ', light_grey, black);
  expect_cell(image, 2, 5, ' ', light_grey, black);
  expect_cell(image, 25, 80, ' ', light_grey, black);
}

TEST_F(ScreenPixelsTest, BlinkingCellShowsItsGlyphOnlyInTheOnPhase) {
  session.set_colours(16 + 12, 1);
  session.set_cursor(10, 1);
  session.write_text("X");
  session.set_colours(12, 1);
  session.write_text("Y");
  EXPECT_TRUE(has_blinking_cells(screen));
  const ScreenImage on = render_screen(screen, true);
  const ScreenImage off = render_screen(screen, false);
  expect_cell(on, 10, 1, 'X', light_red, blue);
  expect_cell(off, 10, 1, ' ', light_red, blue);
  expect_cell(off, 10, 2, 'Y', light_red, blue);
}

TEST_F(ScreenPixelsTest, OnlyTextCellsBlink) {
  EXPECT_FALSE(has_blinking_cells(screen));
  session.set_colours(16 + 7, 0);
  session.write_text("x");
  EXPECT_TRUE(has_blinking_cells(screen));
  session.select_mode(DisplayMode::graphics_640x480);
  EXPECT_FALSE(has_blinking_cells(screen));
}

TEST_F(ScreenPixelsTest, TextCursorUnderlinesItsCellInTheCellsForeground) {
  session.set_colours(14, 1);
  session.set_cursor(25, 79);
  session.put_text("ab");  // the cursor stays on the last cell, a scroll pending
  ASSERT_TRUE(screen.cursor_position().wrap_pending);
  const ScreenImage hidden = render_screen(screen);
  screen.show_text_cursor(true);
  const ScreenImage shown = render_screen(screen);
  for (int y = 384; y < 400; ++y) {
    for (int x = 0; x < 640; ++x) {
      const bool underline = x >= 632 && y >= 398;
      ASSERT_EQ(shown.rgb(x, y), underline ? yellow : hidden.rgb(x, y)) << x << "," << y;
    }
  }
  EXPECT_EQ(shown.pixels.size(), hidden.pixels.size());
}

TEST_F(ScreenPixelsTest, GraphicsPixelsShowThroughThePalette) {
  session.select_mode(DisplayMode::graphics_640x480);
  for (int colour = 0; colour < 16; ++colour)
    screen.drawing_surface().at(colour, 479) = static_cast<std::uint8_t>(colour);
  const ScreenImage image = render_screen(screen);
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 480);
  const std::vector<Pixel> pc_colours = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                         0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                         0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  for (int colour = 0; colour < 16; ++colour) {
    EXPECT_EQ(image.rgb(colour, 479), pc_colours[static_cast<std::size_t>(colour)]) << colour;
  }
  // A background for colour 0 changes every pixel of colour 0 at once.
  session.set_colours(15, 0x3C);
  const ScreenImage recoloured = render_screen(screen);
  EXPECT_EQ(recoloured.rgb(0, 0), 0xFF5555U);
  EXPECT_EQ(recoloured.rgb(0, 479), 0xFF5555U);
  EXPECT_EQ(recoloured.rgb(1, 479), blue);
  // The colour numbers stay; only the colour they are shown in changes, and with it every row.
  EXPECT_EQ(recoloured.pixels, image.pixels);
  EXPECT_EQ(changed_rows(image, recoloured), (RowRange{0, 480}));
}

TEST_F(ScreenPixelsTest, RgbPixelsAreTheColoursOfTheColourNumbers) {
  session.set_colours(14, 1);
  session.set_cursor(2, 3);
  session.write_text("W");
  const ScreenImage image = render_screen(screen);
  const std::vector<Pixel> rgb = rgb_pixels(image);
  ASSERT_EQ(rgb.size(), std::size_t{640 * 400});
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      ASSERT_EQ(rgb[static_cast<std::size_t>(y * image.width + x)], image.rgb(x, y))
          << x << "," << y;
    }
  }
  EXPECT_EQ(rgb[static_cast<std::size_t>(16 * 640 + 16)], blue);  // the top left of cell 2,3
}

TEST_F(ScreenPixelsTest, GraphicsTextIsThePaintedPixels) {
  session.select_mode(DisplayMode::graphics_640x480);
  session.set_colours(14, 0);
  session.set_cursor(30, 80);
  session.write_text("Q");
  expect_cell(render_screen(screen), 30, 80, 'Q', yellow, black);
}

// The frame kept from present to present, after each edit of the screen: the same pixels as a
// render of the whole screen, and the same changed rows as a comparison of the whole frames.
TEST_F(ScreenPixelsTest, ShownFrameIsTheRenderedScreenAfterEveryChange) {
  struct Step {
    const char* what;
    std::function<void(Session&, TextScreen&)> edit;
    bool blink_on;
  };
  const std::vector<Step> steps = {
      {"first frame", [](Session&, TextScreen&) {}, true},
      {"nothing changed", [](Session&, TextScreen&) {}, true},
      {"a character typed",
       [](Session& s, TextScreen&) {
         s.set_cursor(12, 40);
         s.write_text("7");
       },
       true},
      {"the same character again",
       [](Session& s, TextScreen&) {
         s.set_cursor(12, 40);
         s.write_text("7");
       },
       true},
      {"a colour that shows no different pixel",
       [](Session& s, TextScreen&) {
         s.set_colours(3, 0);
         s.set_cursor(1, 1);
         s.write_text(" ");
       },
       true},
      {"the cursor shown", [](Session&, TextScreen& t) { t.show_text_cursor(true); }, true},
      {"the cursor moved one row down", [](Session& s, TextScreen&) { s.set_cursor(13, 2); }, true},
      {"the cursor moved along its row", [](Session& s, TextScreen&) { s.set_cursor(13, 9); },
       true},
      {"blinking cells written",
       [](Session& s, TextScreen&) {
         s.set_colours(16 + 12, 1);
         s.set_cursor(20, 5);
         s.write_text("BLINK");
       },
       true},
      {"the dark phase", [](Session&, TextScreen&) {}, false},
      {"the light phase", [](Session&, TextScreen&) {}, true},
      {"the cursor hidden", [](Session&, TextScreen& t) { t.show_text_cursor(false); }, true},
      {"rows at the top and the bottom",
       [](Session& s, TextScreen&) {
         s.set_colours(14, 1);
         s.set_cursor(1, 1);
         s.write_text("top");
         s.set_cursor(25, 78);
         s.put_text("end");
       },
       true},
      {"cleared", [](Session& s, TextScreen&) { s.clear_screen(); }, true},
      {"the graphics mode",
       [](Session& s, TextScreen&) { s.select_mode(DisplayMode::graphics_640x480); }, true},
      {"pixels drawn",
       [](Session&, TextScreen& t) {
         GraphicsSurface& surface = t.drawing_surface();
         surface.at(5, 100) = 9;
         surface.at(639, 479) = 14;
         surface.at(320, 0) = 0x2A;  // shown as its low four bits
       },
       true},
      {"a pixel drawn over in its own colour",
       [](Session&, TextScreen& t) { t.drawing_surface().at(5, 100) = 9; }, true},
      {"text on the graphics", [](Session& s, TextScreen&) { s.write_text("Q"); }, true},
      {"a new palette colour", [](Session& s, TextScreen&) { s.set_colours(15, 0x3C); }, true},
      {"the text mode again",
       [](Session& s, TextScreen&) { s.select_mode(DisplayMode::text_80x25); }, true},
  };
  ShownFrame frame;
  ScreenImage before;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.edit(session, screen);
    const ScreenImage after = render_screen(screen, step.blink_on);
    const RowRange rows = frame.update(screen, step.blink_on);
    EXPECT_EQ(frame.image().width, after.width);
    EXPECT_EQ(frame.image().height, after.height);
    EXPECT_EQ(frame.image().colours, after.colours);
    EXPECT_TRUE(frame.image().pixels == after.pixels);
    EXPECT_EQ(rows, changed_rows(before, after));
    // The runs hold every changed row, from the first to the last, and are joined when close.
    const std::vector<RowRange>& runs = frame.changed_runs();
    if (rows.empty()) {
      EXPECT_TRUE(runs.empty());
    } else {
      ASSERT_FALSE(runs.empty());
      EXPECT_EQ(runs.front().first, rows.first);
      EXPECT_EQ(runs.back().end, rows.end);
    }
    for (std::size_t i = 1; i < runs.size(); ++i) {
      EXPECT_GE(runs[i].first - runs[i - 1].end, ShownFrame::run_join_gap);
    }
    if (before.height == after.height && before.colours == after.colours) {
      for (int y = 0; y < after.height; ++y) {
        const auto start = static_cast<std::ptrdiff_t>(y * after.width);
        const bool differs =
            !std::equal(after.pixels.begin() + start, after.pixels.begin() + start + after.width,
                        before.pixels.begin() + start);
        const bool in_run = std::any_of(
            runs.begin(), runs.end(), [&](RowRange run) { return y >= run.first && y < run.end; });
        EXPECT_TRUE(in_run || !differs) << "row " << y;
      }
    }
    before = after;
  }
}

TEST_F(ScreenPixelsTest, ShowsAnythingOnlyWithAVisiblePixel) {
  session.clear_screen();
  EXPECT_FALSE(shows_anything(render_screen(screen)));
  session.write_text("   ");  // blanks on black
  EXPECT_FALSE(shows_anything(render_screen(screen)));
  session.write_text(".");
  EXPECT_TRUE(shows_anything(render_screen(screen)));
  session.set_colours(0, 7);
  session.clear_screen();  // an empty light grey screen
  EXPECT_TRUE(shows_anything(render_screen(screen)));
}

struct PlacementCase {
  const char* name;
  int window_width, window_height, image_width, image_height;
  Placement expected;
};

class PlaceImage : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(PlaceImage, LargestWholeScaleCentred) {
  const PlacementCase& c = GetParam();
  EXPECT_EQ(place_image(c.window_width, c.window_height, c.image_width, c.image_height),
            c.expected);
}

constexpr ScaleKind whole_kind = ScaleKind::whole;
constexpr ScaleKind sharp_kind = ScaleKind::sharp;

// {scale, left, top, shown width, shown height, kind, image width, image height}
INSTANTIATE_TEST_SUITE_P(
    Windows, PlaceImage,
    ::testing::Values(
        PlacementCase{"exact", 640, 480, 640, 480, {1, 0, 0, 640, 480, whole_kind, 640, 480}},
        PlacementCase{"graphics_in_1000x800_sharp",
                      1000,
                      800,
                      640,
                      480,
                      {2, 0, 25, 1000, 750, sharp_kind, 640, 480}},
        PlacementCase{"double", 1280, 960, 640, 480, {2, 0, 0, 1280, 960, whole_kind, 640, 480}},
        PlacementCase{
            "double_with_room", 1300, 1000, 640, 480, {2, 10, 20, 1280, 960, whole_kind, 640, 480}},
        PlacementCase{
            "height_decides", 1920, 1080, 640, 480, {2, 320, 60, 1280, 960, whole_kind, 640, 480}},
        PlacementCase{
            "width_decides", 1300, 2000, 640, 480, {2, 10, 520, 1280, 960, whole_kind, 640, 480}},
        PlacementCase{
            "text_in_640x480", 640, 480, 640, 400, {1, 0, 40, 640, 400, whole_kind, 640, 400}},
        PlacementCase{
            "text_in_1280x960", 1280, 960, 640, 400, {2, 0, 80, 1280, 800, whole_kind, 640, 400}},
        PlacementCase{
            "text_full_hd", 1920, 1080, 640, 400, {2, 320, 140, 1280, 800, whole_kind, 640, 400}},
        // The text mode keeps the graphics frame's factor (1.6), not one of its own.
        PlacementCase{"text_in_1366x768_sharp",
                      1366,
                      768,
                      640,
                      400,
                      {2, 171, 64, 1024, 640, sharp_kind, 640, 400}},
        PlacementCase{
            "too_small_sharp", 600, 400, 640, 480, {1, 33, 0, 533, 400, sharp_kind, 640, 480}}),
    [](const auto& test) { return std::string(test.param.name); });

// A 3×2 image of distinct pixels, scaled into a buffer whose rows are longer than the target.
class ScaleInto : public ::testing::Test {
 protected:
  static constexpr Pixel guard = 0x12345678;
  static constexpr int pitch = 12;

  ScreenImage image{3,
                    2,
                    {0x000000, 0x010101, 0x020202, 0x030303, 0x040404, 0x050505, 0x060606},
                    {1, 2, 3, 4, 5, 6}};
  std::vector<Pixel> buffer = std::vector<Pixel>(static_cast<std::size_t>(pitch * 7), guard);

  Pixel at(int x, int y) const { return buffer[static_cast<std::size_t>(y * pitch + x)]; }
  // What the image shows at a target pixel under a placement, black outside it.
  Pixel source_at(Placement p, int x, int y) const {
    const int sx = x - p.left;
    const int sy = y - p.top;
    if (sx < 0 || sy < 0 || sx >= image.width * p.scale || sy >= image.height * p.scale) return 0;
    return image.rgb(sx / p.scale, sy / p.scale);
  }
};

TEST_F(ScaleInto, EverySourcePixelBecomesASquareWithBlackAround) {
  const Placement placement{2, 2, 1, 6, 4};
  scale_into(image, placement, PixelTarget{buffer.data(), 10, 7, pitch});
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < pitch; ++x) {
      const Pixel expected = x < 10 ? source_at(placement, x, y) : guard;
      ASSERT_EQ(at(x, y), expected) << x << "," << y;
    }
  }
  EXPECT_EQ(at(2, 1), 0x010101U);
  EXPECT_EQ(at(7, 4), 0x060606U);
}

TEST_F(ScaleInto, ClipsAnImageLargerThanTheTarget) {
  const Placement placement{3, -4, -2, 9, 6};
  scale_into(image, placement, PixelTarget{buffer.data(), 4, 3, pitch});
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 4; ++x) ASSERT_EQ(at(x, y), source_at(placement, x, y)) << x << "," << y;
    EXPECT_EQ(at(4, y), guard);
  }
  EXPECT_EQ(at(0, 0), 0x020202U);
  EXPECT_EQ(at(3, 0), 0x030303U);
  EXPECT_EQ(at(3, 1), 0x060606U);
  EXPECT_EQ(at(0, 2), 0x050505U);
  EXPECT_EQ(at(0, 3), guard);
}

TEST_F(ScaleInto, ScaleRowsWritesOnlyTheTargetRowsOfItsImageRows) {
  const Placement placement{2, 2, 1, 6, 4};
  scale_rows(image, placement, PixelTarget{buffer.data(), 10, 7, pitch}, RowRange{1, 2});
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < pitch; ++x) {
      const bool written = y >= 3 && y < 5 && x < 10;  // image row 1 at scale 2, from top 1
      ASSERT_EQ(at(x, y), written ? source_at(placement, x, y) : guard) << x << "," << y;
    }
  }
}

// Rows equal to others (next to each other, apart and the first and last), an odd width (a
// last pixel without a partner at scale 1) and colour numbers with high bits: every target pixel
// the source pixel's colour at every whole scale, placed inside, beside and beyond the target.
// Scales the image at the placement into a target of the given size and checks every pixel
// against nearest neighbour: each source pixel a scale×scale square, black around, with `alpha`.
void expect_nearest_neighbour(const ScreenImage& image, const Placement& p, int width, int height,
                              Pixel alpha) {
  SCOPED_TRACE(::testing::Message() << "scale " << p.scale << " at " << p.left << "," << p.top);
  std::vector<Pixel> buffer(static_cast<std::size_t>(width * height), 0x12345678);
  scale_into(image, p, PixelTarget{buffer.data(), width, height, width}, alpha);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int sx = x - p.left;
      const int sy = y - p.top;
      const bool inside =
          sx >= 0 && sy >= 0 && sx < image.width * p.scale && sy < image.height * p.scale;
      const Pixel expected = alpha | (inside ? image.rgb(sx / p.scale, sy / p.scale) : Pixel{0});
      ASSERT_EQ(buffer[static_cast<std::size_t>(y * width + x)], expected) << x << "," << y;
    }
  }
}

TEST(ScaleWhole, RepeatedRowsAndOddWidthsAreNearestNeighbour) {
  const std::vector<std::uint8_t> rows = {
      1,    2, 3, 4, 5,     //
      1,    2, 3, 4, 5,     // the row above again
      7,    7, 7, 7, 7,     //
      0x11, 2, 3, 4, 5,     // the first row with a high bit in one number
      7,    7, 7, 7, 7,     // the third row again, one row apart
      1,    2, 3, 4, 0x15,  // almost the first
  };
  const ScreenImage image{
      5, 6, {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA}, rows};
  struct Case {
    Placement placement;
    int width, height;
  };
  for (const Case& c : {Case{{1, 0, 0, 5, 6}, 5, 6}, Case{{1, 2, 1, 5, 6}, 9, 8},
                        Case{{1, -1, -2, 5, 6}, 3, 3}, Case{{2, 1, 0, 10, 12}, 12, 12},
                        Case{{3, -2, -4, 15, 18}, 11, 9}, Case{{3, 0, 1, 15, 18}, 15, 19}}) {
    expect_nearest_neighbour(image, c.placement, c.width, c.height, 0xFF000000);
  }
  // Two runs of image rows: only their target rows are written, the rows between stay.
  const Placement p{2, 1, 0, 10, 12};
  std::vector<Pixel> buffer(12 * 12, 0x12345678);
  const std::vector<RowRange> runs = {{0, 1}, {3, 5}};
  scale_rows(image, p, PixelTarget{buffer.data(), 12, 12, 12}, runs);
  for (int y = 0; y < 12; ++y) {
    const bool written = y < 2 || (y >= 6 && y < 10);
    for (int x = 0; x < 12; ++x) {
      const int sx = x - p.left;
      const Pixel shown = sx >= 0 && sx < 10 ? image.rgb(sx / 2, y / 2) : Pixel{0};
      ASSERT_EQ(buffer[static_cast<std::size_t>(y * 12 + x)], written ? shown : 0x12345678U)
          << x << "," << y;
    }
  }
}

// Rows wider than the blocks that are filled at once when all their colour numbers are the same:
// blocks of one colour, of one colour but for one pixel, of one number with a high bit set, of two
// halves alike, of every number; placed at scales 1–3, some with the first pixel partly left of
// the target.
TEST(ScaleWhole, RowsOfBlocksOfOneColourAreNearestNeighbour) {
  constexpr int width = 41;
  std::vector<std::uint8_t> rows;
  auto add_row = [&](auto colour_at) {
    for (int x = 0; x < width; ++x) rows.push_back(static_cast<std::uint8_t>(colour_at(x)));
  };
  add_row([](int) { return 1; });                           // one colour all along
  add_row([](int x) { return x == 20 ? 2 : 1; });           // one pixel apart in the second block
  add_row([](int x) { return x < 16 ? 0x13 : 3; });         // a high bit: the same colour, 3
  add_row([](int x) { return x == 15 ? 0x14 : 4; });        // one number with a high bit in a block
  add_row([](int x) { return (x / 3) % 2 == 0 ? 5 : 6; });  // stripes across every block edge
  add_row([](int x) { return x % 16; });                    // every number in every block
  add_row([](int x) { return (x / 4) % 2 == 0 ? 8 : 9; });  // both halves of a block alike
  const ScreenImage image{
      width,
      static_cast<int>(rows.size()) / width,
      {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA, 0x555555,
       0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF},
      rows};
  struct Case {
    Placement placement;
    int width, height;
  };
  for (const Case& c :
       {Case{{1, 0, 0, width, 6}, width, 6}, Case{{1, 3, 1, width, 6}, width + 5, 8},
        Case{{1, -5, 0, width, 6}, 30, 6}, Case{{2, 1, 0, 2 * width, 12}, 2 * width + 2, 12},
        Case{{3, -4, -1, 3 * width, 18}, 100, 17}, Case{{3, -3, 0, 3 * width, 18}, 3 * width, 18},
        Case{{2, -1, 0, 2 * width, 12}, 2 * width - 3, 12}}) {
    expect_nearest_neighbour(image, c.placement, c.width, c.height, 0);
  }
}

TEST(TargetRows, AreClippedToTheTarget) {
  EXPECT_EQ(target_rows(Placement{2, 0, 1, 6, 4}, RowRange{1, 2}, 7), (RowRange{3, 5}));
  EXPECT_EQ(target_rows(Placement{2, 0, -3, 6, 4}, RowRange{0, 2}, 3), (RowRange{0, 1}));
  EXPECT_EQ(target_rows(Placement{3, 0, 0, 9, 6}, RowRange{2, 4}, 7), (RowRange{6, 7}));
}

// Only the rows between the first and the last change need to reach the window again.
TEST(ChangedRows, SpanFromTheFirstToTheLastChange) {
  ScreenImage before{4, 12, {0x000000, 0xFFFFFF, 0x555555}, std::vector<std::uint8_t>(48, 2)};
  ScreenImage after = before;
  EXPECT_TRUE(changed_rows(before, after).empty());
  after.pixels[5 * 4 + 3] = 1;
  EXPECT_EQ(changed_rows(before, after), (RowRange{5, 6}));
  after.pixels[10 * 4] = 0;
  after.pixels[3 * 4 + 1] = 0;
  EXPECT_EQ(changed_rows(before, after), (RowRange{3, 11}));
  const ScreenImage other_size{4, 10, before.colours, std::vector<std::uint8_t>(40, 2)};
  EXPECT_EQ(changed_rows(before, other_size), (RowRange{0, 10}));
}

// A new colour for one colour number changes the pixels of that number wherever they are.
TEST(ChangedRows, ANewColourChangesEveryRow) {
  const ScreenImage before{4, 12, {0x000000, 0xFFFFFF, 0x555555}, std::vector<std::uint8_t>(48, 2)};
  ScreenImage after = before;
  after.colours[0] = 0xFF5555;  // a colour no pixel shows still counts
  EXPECT_EQ(changed_rows(before, after), (RowRange{0, 12}));
  after = before;
  after.colours[2] = 0x0000AA;
  after.pixels[7] = 1;
  EXPECT_EQ(changed_rows(before, after), (RowRange{0, 12}));
}

TEST_F(ScaleInto, OrsTheAlphaIntoEveryPixel) {
  scale_into(image, Placement{1, 1, 0, 3, 2}, PixelTarget{buffer.data(), 5, 2, pitch}, 0xFF000000);
  EXPECT_EQ(at(0, 0), 0xFF000000U);
  EXPECT_EQ(at(1, 0), 0xFF010101U);
  EXPECT_EQ(at(3, 1), 0xFF060606U);
  EXPECT_EQ(at(4, 1), 0xFF000000U);
}

// Sharp scaling as defined: the image enlarged by the whole number with nearest neighbour, then
// each shown pixel the average of the enlarged pixels under it, by their area. Floating point,
// pixel by pixel, as a reference for the scaling in whole numbers.
std::array<double, 3> enlarged_then_reduced(const ScreenImage& image, int enlargement,
                                            int shown_width, int shown_height, int x, int y) {
  const double step_x = static_cast<double>(image.width * enlargement) / shown_width;
  const double step_y = static_cast<double>(image.height * enlargement) / shown_height;
  std::array<double, 3> sum{};
  for (int ey = 0; ey < image.height * enlargement; ++ey) {
    const double height = std::min(ey + 1.0, (y + 1) * step_y) - std::max<double>(ey, y * step_y);
    if (height <= 0) continue;
    for (int ex = 0; ex < image.width * enlargement; ++ex) {
      const double width = std::min(ex + 1.0, (x + 1) * step_x) - std::max<double>(ex, x * step_x);
      if (width <= 0) continue;
      const Pixel pixel = image.rgb(ex / enlargement, ey / enlargement);
      for (int channel = 0; channel < 3; ++channel) {
        sum[static_cast<std::size_t>(channel)] +=
            width * height * ((pixel >> (16 - 8 * channel)) & 0xFF);
      }
    }
  }
  for (double& value : sum) value /= step_x * step_y;
  return sum;
}

struct SharpCase {
  int enlargement, shown_width, shown_height;
};

TEST_F(ScaleInto, SharpScalingIsTheEnlargedImageReducedByArea) {
  const ScreenImage wide{5,
                         3,
                         {0x000000, 0xFFFFFF, 0xAA5500, 0x55FFFF, 0x0000AA},
                         {1, 0, 1, 0, 1, 2, 3, 4, 2, 3, 0, 0, 1, 1, 4}};
  // 1.6 (as 640 in 1024), 2.5, 1.25 across and 2 down, and a size below the image.
  for (const SharpCase c :
       {SharpCase{2, 8, 5}, SharpCase{3, 12, 7}, SharpCase{2, 6, 6}, SharpCase{1, 4, 2}}) {
    std::vector<Pixel> shown(static_cast<std::size_t>(c.shown_width * c.shown_height), guard);
    const Placement placement{
        c.enlargement,    0,          0,          c.shown_width, c.shown_height,
        ScaleKind::sharp, wide.width, wide.height};
    scale_into(wide, placement,
               PixelTarget{shown.data(), c.shown_width, c.shown_height, c.shown_width});
    for (int y = 0; y < c.shown_height; ++y) {
      for (int x = 0; x < c.shown_width; ++x) {
        const Pixel got = shown[static_cast<std::size_t>(y * c.shown_width + x)];
        // Below the image's size only the two source pixels at the ends are mixed.
        if (c.shown_width < wide.width) continue;
        const std::array<double, 3> want =
            enlarged_then_reduced(wide, c.enlargement, c.shown_width, c.shown_height, x, y);
        for (int channel = 0; channel < 3; ++channel) {
          const double value = (got >> (16 - 8 * channel)) & 0xFF;
          ASSERT_NEAR(value, want[static_cast<std::size_t>(channel)], 1.5)
              << c.shown_width << "x" << c.shown_height << " at " << x << "," << y;
        }
      }
    }
    EXPECT_NE(shown[0], guard);
  }
}

// Rows that repeat (blank rows, the rows of a glyph) may share their scaled pixels; a row mixed
// with the next one must still see both, whichever rows came before them.
TEST_F(ScaleInto, SharpScalingOfRepeatedRowsIsTheEnlargedImageReducedByArea) {
  const ScreenImage repeated{3,
                             6,
                             {0x000000, 0xFFFFFF, 0xAA5500, 0x55FFFF},
                             {1, 2, 3, 0, 0, 0, 1, 2, 3, 3, 3, 1, 3, 3, 1, 1, 2, 3}};
  for (const SharpCase c : {SharpCase{2, 5, 10}, SharpCase{2, 5, 11}, SharpCase{3, 7, 17}}) {
    std::vector<Pixel> shown(static_cast<std::size_t>(c.shown_width * c.shown_height), guard);
    const Placement placement{
        c.enlargement,  0, 0, c.shown_width, c.shown_height, ScaleKind::sharp, repeated.width,
        repeated.height};
    scale_into(repeated, placement,
               PixelTarget{shown.data(), c.shown_width, c.shown_height, c.shown_width});
    for (int y = 0; y < c.shown_height; ++y) {
      for (int x = 0; x < c.shown_width; ++x) {
        const Pixel got = shown[static_cast<std::size_t>(y * c.shown_width + x)];
        const std::array<double, 3> want =
            enlarged_then_reduced(repeated, c.enlargement, c.shown_width, c.shown_height, x, y);
        for (int channel = 0; channel < 3; ++channel) {
          const double value = (got >> (16 - 8 * channel)) & 0xFF;
          ASSERT_NEAR(value, want[static_cast<std::size_t>(channel)], 1.5)
              << c.shown_width << "x" << c.shown_height << " at " << x << "," << y;
        }
      }
    }
  }
}

TEST_F(ScaleInto, SharpScalingAtAWholeMultipleIsNearestNeighbour) {
  const Placement exact{2, 2, 1, 6, 4, ScaleKind::sharp, 3, 2};
  scale_into(image, exact, PixelTarget{buffer.data(), 10, 7, pitch});
  for (int y = 0; y < 7; ++y) {
    for (int x = 0; x < 10; ++x) ASSERT_EQ(at(x, y), source_at(exact, x, y)) << x << "," << y;
  }
}

// Of a row of alternating black and white pixels, each white pixel keeps its width: the white
// in a shown row adds up to the factor per white pixel, and only pixels at an edge are grey.
TEST_F(ScaleInto, SharpScalingKeepsEveryPixelsWidth) {
  ScreenImage row{640, 1, {0x000000, 0xFFFFFF}, std::vector<std::uint8_t>(640)};
  for (std::size_t x = 1; x < row.pixels.size(); x += 2) row.pixels[x] = 1;
  const Placement placement = place_image(1366, 768, 640, 480);
  ASSERT_EQ(placement.kind, ScaleKind::sharp);
  const Placement line{placement.scale, 0, 0, placement.width, 1, ScaleKind::sharp, 640, 1};
  std::vector<Pixel> shown(static_cast<std::size_t>(line.width));
  scale_into(row, line, PixelTarget{shown.data(), line.width, 1, line.width});
  double white = 0;
  int grey = 0;
  for (const Pixel pixel : shown) {
    white += (pixel & 0xFF) / 255.0;
    if ((pixel & 0xFF) != 0 && (pixel & 0xFF) != 0xFF) ++grey;
  }
  EXPECT_NEAR(white, 320 * 1.6, 320 * 0.01);
  // 639 edges, at most one grey pixel each; at 1.6 an edge falls on a pixel's border every 5th.
  EXPECT_LE(grey, 639 - 639 / 5);
}

TEST_F(ScaleInto, SharpScaleRowsWritesTheRowsThatReadTheChangedOnes) {
  const ScreenImage tall{3, 4, image.colours, {1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6}};
  const Placement placement{2, 1, 1, 5, 7, ScaleKind::sharp, 3, 4};  // 1.75 down
  std::vector<Pixel> all(static_cast<std::size_t>(pitch * 9), guard);
  scale_into(tall, placement, PixelTarget{all.data(), 8, 9, pitch});
  const RowRange band = target_rows(placement, RowRange{2, 3}, 9);
  // Source row 2 lies on shown rows 3.5 to 5.25: shown rows 3 to 5, below the top of 1.
  EXPECT_EQ(band, (RowRange{4, 7}));
  std::vector<Pixel> band_only(all.size(), guard);
  scale_rows(tall, placement, PixelTarget{band_only.data(), 8, 9, pitch}, RowRange{2, 3});
  for (int y = 0; y < 9; ++y) {
    for (int x = 0; x < pitch; ++x) {
      const bool written = y >= band.first && y < band.end && x < 8;
      const std::size_t i = static_cast<std::size_t>(y * pitch + x);
      ASSERT_EQ(band_only[i], written ? all[i] : guard) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace tavo::testing
