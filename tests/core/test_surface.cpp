// The surface rules the composer, the tracer and the magnifier rely on: exact pixels,
// the out-of-surface rules, stretched and clipped copies, transparency, sizes, text.
#include "render/surface.h"

#include <QFontDatabase>
#include <gtest/gtest.h>

#include <climits>
#include <optional>

namespace {

// TColor keeps red in the low byte, so 0x0000FF is red; a blue would be 0xFF0000.
constexpr TColor kRed = 0x0000FF, kGreen = 0x00FF00, kWhite = 0xFFFFFF;
// The high byte marks a system colour, not a plain RGB value: it must go through ColorToRgb before
// it can be compared with what Pixel returns.
constexpr TColor kWindowText = 0xFF000008;

// A surface whose every pixel differs from the others, so a misplaced copy shows.
TSurface Numbered(int width, int height) {
  // The row goes in the middle byte and the column in the low one: pixel (3, 2) holds 0x100203.
  // Values stay distinct as long as both sides are at most 256, and the fixed 0x10 on top keeps
  // them from being black, white, red or green, the colours the tests use for background, outside
  // and key.
  TSurface surface(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) surface.SetPixel(x, y, TColor(0x100000 + y * 0x100 + x));
  return surface;
}

TEST(SurfacePixels, ReadsExactlyWhatWasWritten) {
  TSurface surface(4, 4);
  // 0x010203 and 0xABCDEF have three different channels, so a swap on the way in or out shows;
  // 0xFEFEFE next to 0xFFFFFF catches any rounding.
  const TColor colours[] = {0x000000, 0xFFFFFF, 0x010203, 0xABCDEF, 0xFEFEFE, 0x00FF00};
  for (TColor c : colours) {
    surface.SetPixel(1, 2, c);
    EXPECT_EQ(surface.Pixel(1, 2), c);
  }
  surface.SetPixel(3, 3, clWindow);
  EXPECT_EQ(surface.Pixel(3, 3), RgbToColor(ColorToRgb(clWindow))) << "system colours are resolved";
}

TEST(SurfacePixels, OutsideReadsNoneAndWritesNothing) {
  TSurface surface = Numbered(5, 3);
  // The snapshot must own its pixels: copy() makes a deep copy, so nothing written to the surface
  // later can reach it.
  const QImage before = surface.Image().copy();
  // On a 5 x 3 surface the valid columns are 0 to 4 and the rows 0 to 2, so the first four pairs
  // are one step past each edge. The INT_MIN and INT_MAX pairs catch a bounds check that does
  // arithmetic on the coordinate and overflows.
  const std::pair<int, int> outside[] = {{-1, 0}, {0, -1},      {5, 0},       {0, 3},       {-1, -1},
                                         {5, 3},  {INT_MIN, 0}, {INT_MAX, 0}, {0, INT_MIN}, {0, INT_MAX}};
  for (const auto& [x, y] : outside) {
    EXPECT_EQ(surface.Pixel(x, y), clNone) << x << "," << y;
    surface.SetPixel(x, y, kRed);
  }
  EXPECT_EQ(surface.Image(), before);
  EXPECT_EQ(TSurface().Pixel(0, 0), clNone) << "an empty surface has no pixel";
}

TEST(SurfaceSize, NewSizeIsBlackSameSizeKeepsContent) {
  TSurface surface(6, 4);
  surface.Fill(kWhite);
  surface.SetSize(6, 4);
  EXPECT_EQ(surface.Pixel(5, 3), kWhite);
  // One more column is enough to count as a new size: the six old columns turn black too, not just
  // the added one.
  surface.SetSize(7, 4);
  ASSERT_EQ(surface.Width(), 7);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 7; ++x) ASSERT_EQ(surface.Pixel(x, y), clBlack) << x << "," << y;
  surface.SetSize(0, 4);
  EXPECT_EQ(surface.Width(), 0);
  EXPECT_EQ(surface.Pixel(0, 0), clNone);
}

TEST(SurfaceFill, FillsWithResolvedColour) {
  TSurface surface(3, 3);
  surface.Fill(clWindow);
  EXPECT_EQ(surface.Pixel(2, 2), RgbToColor(ColorToRgb(clWindow)));
}

TEST(SurfaceFlip, HandsSurfaceToPresenter) {
  TSurface surface(2, 2);
  surface.Flip();  // no presenter: nothing happens
  const TSurface* shown = nullptr;
  int presented = 0;
  // The address is kept to prove that the presenter gets this very surface and not a copy of it.
  surface.SetPresenter([&](const TSurface& s) {
    shown = &s;
    ++presented;
  });
  surface.Flip();
  EXPECT_EQ(presented, 1);
  EXPECT_EQ(shown, &surface);
}

// Right and bottom are exclusive, so {2, 0, 2, 8} has no width, and a rectangle whose left exceeds
// its right is inverted.
struct TEmptyCase {
  const char* name;
  TRect dest, src;
};
// GoogleTest finds this overload through the type's namespace and prints the row's name; without
// it a failure would dump the struct's raw bytes.
void PrintTo(const TEmptyCase& row, std::ostream* os) { *os << row.name; }

class SurfaceStretchEmpty : public ::testing::TestWithParam<TEmptyCase> {};

TEST_P(SurfaceStretchEmpty, CopiesNothing) {
  TSurface surface(8, 8);
  surface.Fill(kWhite);
  const QImage before = surface.Image().copy();
  // The numbered source has no white pixel, so even one copied pixel would make the image differ
  // from the snapshot.
  surface.StretchDraw(GetParam().dest, GetParam().src, Numbered(8, 8));
  EXPECT_EQ(surface.Image(), before);
}

// Inverted rectangles count as empty and do not mirror the picture. DestOutsideSurface starts at
// column 8, the first one past the surface's last column, 7.
INSTANTIATE_TEST_SUITE_P(Rects, SurfaceStretchEmpty,
                         ::testing::Values(TEmptyCase{"DestZeroWidth", {2, 0, 2, 8}, {0, 0, 8, 8}},
                                           TEmptyCase{"DestZeroHeight", {0, 3, 8, 3}, {0, 0, 8, 8}},
                                           TEmptyCase{"DestInverted", {8, 8, 0, 0}, {0, 0, 8, 8}},
                                           TEmptyCase{"SourceZeroWidth", {0, 0, 8, 8}, {4, 0, 4, 8}},
                                           TEmptyCase{"SourceInverted", {0, 0, 8, 8}, {0, 8, 8, 0}},
                                           TEmptyCase{"DestOutsideSurface", {8, 0, 16, 8}, {0, 0, 8, 8}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Equal sizes: a plain copy; the source rectangle is not clipped and reads black outside the source.
TEST(SurfaceStretch, EqualSizesCopyAndReadBlackOutsideSource) {
  const TSurface source = Numbered(6, 5);
  // For {-2, -1, 4, 3} the destination is {1, 1, 7, 5}: its pixel (1, 1) reads source (-2, -1) and
  // is black, while (3, 2) reads source (0, 0). The last rectangle is 12 x 11, so its destination
  // also runs off the 8 x 8 surface and has to be clipped there.
  const TRect cases[] = {{0, 0, 6, 5}, {1, 2, 5, 4}, {-2, -1, 4, 3}, {3, 3, 9, 8}, {-3, -3, 9, 8}};
  for (const TRect& src : cases) {
    SCOPED_TRACE(testing::Message() << src.left << "," << src.top << "," << src.right << "," << src.bottom);
    TSurface surface(8, 8);
    surface.Fill(kWhite);
    const TRect dest{1, 1, 1 + src.Width(), 1 + src.Height()};
    surface.StretchDraw(dest, src, source);
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 8; ++x) {
        const bool inDest = x >= dest.left && x < dest.right && y >= dest.top && y < dest.bottom;
        // Pixel gives clNone outside the source, which spares a second bounds test here; the next
        // line turns it into black.
        const TColor fromSource = source.Pixel(x - dest.left + src.left, y - dest.top + src.top);
        const TColor expected = !inDest ? kWhite : fromSource == clNone ? clBlack : fromSource;
        ASSERT_EQ(surface.Pixel(x, y), expected) << x << "," << y;
      }
  }
}

struct TScaleCase {
  const char* name;
  TRect dest, src;
  // destination pixel -> source pixel it shows; nullopt: black (outside the source)
  std::vector<std::pair<std::pair<int, int>, std::optional<std::pair<int, int>>>> expected;
};
void PrintTo(const TScaleCase& row, std::ostream* os) { *os << row.name; }

class SurfaceStretchScale : public ::testing::TestWithParam<TScaleCase> {};

TEST_P(SurfaceStretchScale, NearestNeighbour) {
  const TSurface source = Numbered(4, 4);
  TSurface surface(8, 8);
  surface.Fill(kWhite);
  surface.StretchDraw(GetParam().dest, GetParam().src, source);
  // Only the listed pixels are checked, so each row picks those that tell one sampling rule from
  // another.
  for (const auto& [at, from] : GetParam().expected) {
    const TColor expected = from ? source.Pixel(from->first, from->second) : clBlack;
    EXPECT_EQ(surface.Pixel(at.first, at.second), expected) << at.first << "," << at.second;
  }
}

// The expected pixels follow from sampling at the centre of each destination pixel. In HalfSize,
// destination 0 has its centre at 0.5 * 4 / 2 = 1 and shows source 1, not 0. In
// DestBeyondLeftEdge, surface column 0 is the third of the stretched columns: 2.5 * 4 / 8 = 1.25,
// so source 1. In SourceBeyondSource, column 4 gives 2 + 4.5 / 2 = 4.25, past the last source
// column, 3, hence black.
INSTANTIATE_TEST_SUITE_P(
    Sizes, SurfaceStretchScale,
    ::testing::Values(
        TScaleCase{
            "DoubleSize",
            {0, 0, 8, 8},
            {0, 0, 4, 4},
            {{{0, 0}, {{0, 0}}}, {{1, 1}, {{0, 0}}}, {{2, 1}, {{1, 0}}}, {{7, 7}, {{3, 3}}}, {{5, 2}, {{2, 1}}}}},
        TScaleCase{
            "HalfSize", {0, 0, 2, 2}, {0, 0, 4, 4}, {{{0, 0}, {{1, 1}}}, {{1, 0}, {{3, 1}}}, {{1, 1}, {{3, 3}}}}},
        TScaleCase{
            "WidenOnly", {0, 0, 8, 4}, {0, 0, 4, 4}, {{{0, 3}, {{0, 3}}}, {{1, 3}, {{0, 3}}}, {{6, 2}, {{3, 2}}}}},
        // The part of the destination left of the surface is cut off, not shifted in.
        TScaleCase{"DestBeyondLeftEdge",
                   {-2, 0, 6, 8},
                   {0, 0, 4, 4},
                   {{{0, 0}, {{1, 0}}}, {{1, 0}, {{1, 0}}}, {{2, 0}, {{2, 0}}}, {{5, 7}, {{3, 3}}}}},
        TScaleCase{"SourceBeyondSource",
                   {0, 0, 8, 8},
                   {2, 2, 6, 6},
                   {{{0, 0}, {{2, 2}}}, {{3, 3}, {{3, 3}}}, {{4, 4}, std::nullopt}, {{7, 0}, std::nullopt}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SurfaceStretch, OntoItselfReadsTheOriginal) {
  TSurface surface = Numbered(4, 4);
  const TSurface original = surface;
  // Source and destination overlap, so a pixel already overwritten must not be read again as
  // source. The source rectangle reaches one column past the surface, which is why column 3 ends
  // up black.
  surface.StretchDraw({0, 0, 4, 4}, {1, 0, 5, 4}, surface);
  for (int x = 0; x < 3; ++x) EXPECT_EQ(surface.Pixel(x, 2), original.Pixel(x + 1, 2));
  EXPECT_EQ(surface.Pixel(3, 2), clBlack);
}

struct TDrawCase {
  const char* name;
  int x, y;
  TRect src;
};
void PrintTo(const TDrawCase& row, std::ostream* os) { *os << row.name; }

class SurfaceDraw : public ::testing::TestWithParam<TDrawCase> {};

// Every destination pixel shows the source pixel that lands on it, or keeps its own.
TEST_P(SurfaceDraw, ClipsToBothSurfaces) {
  const TDrawCase& c = GetParam();
  const TSurface source = Numbered(5, 4);
  TSurface surface(10, 8);
  surface.Fill(kWhite);
  surface.Draw(c.x, c.y, c.src, source, false);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 10; ++x) {
      // 64 bits are needed for the FarOutside row: with c.x at INT_MIN, even 0 - c.x is
      // 2147483648, one more than an int holds.
      const qint64 sx = qint64(x) - c.x + c.src.left, sy = qint64(y) - c.y + c.src.top;
      const bool inSrc = sx >= c.src.left && sx < c.src.right && sy >= c.src.top && sy < c.src.bottom;
      // The range test comes first, so the casts to int cannot cut off a value that does not fit.
      const TColor fromSource = inSrc ? source.Pixel(int(sx), int(sy)) : clNone;
      // Unlike StretchDraw, Draw leaves the destination alone where the source has no pixel,
      // instead of painting it black.
      ASSERT_EQ(surface.Pixel(x, y), fromSource == clNone ? kWhite : fromSource) << x << "," << y;
    }
}

// In Corner only source pixel (4, 3) is still visible, at (0, 0). In SourceRectBeyondSource the
// rectangle's corner (-2, -1) lands on (1, 1), which stays white, and source (0, 0) lands on (3,
// 2).
INSTANTIATE_TEST_SUITE_P(
    Edges, SurfaceDraw,
    ::testing::Values(TDrawCase{"Inside", 2, 2, {0, 0, 5, 4}}, TDrawCase{"PartOfSource", 3, 1, {1, 1, 4, 3}},
                      TDrawCase{"LeftEdge", -3, 2, {0, 0, 5, 4}}, TDrawCase{"RightEdge", 8, 2, {0, 0, 5, 4}},
                      TDrawCase{"TopEdge", 2, -2, {0, 0, 5, 4}}, TDrawCase{"BottomEdge", 2, 6, {0, 0, 5, 4}},
                      TDrawCase{"Corner", -4, -3, {0, 0, 5, 4}},
                      TDrawCase{"SourceRectBeyondSource", 1, 1, {-2, -1, 8, 7}},
                      TDrawCase{"AllOutside", 12, 0, {0, 0, 5, 4}},
                      TDrawCase{"FarOutside", INT_MIN, INT_MAX, {0, 0, 5, 4}},
                      TDrawCase{"EmptySource", 0, 0, {3, 0, 3, 4}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SurfaceDrawTransparent, SkipsTransparentColourOnly) {
  struct TKey {
    const char* name;
    TColor transparent;
  };
  // With the system colour, SetPixel stores the resolved value while TransparentColor is given the
  // unresolved one, so Draw has to match the two.
  for (const TKey key : {TKey{"rgb", kGreen}, TKey{"system colour", clWindow}}) {
    SCOPED_TRACE(key.name);
    TSurface source = Numbered(4, 3);
    source.TransparentColor = key.transparent;
    source.SetPixel(0, 0, key.transparent);
    source.SetPixel(2, 1, key.transparent);
    TSurface surface(6, 5);
    surface.Fill(kRed);
    // Drawn at (1, 1), the key pixels (0, 0) and (2, 1) fall on (1, 1) and (3, 2), where the red
    // must survive.
    surface.Draw(1, 1, {0, 0, 4, 3}, source, true);
    EXPECT_EQ(surface.Pixel(1, 1), kRed);
    EXPECT_EQ(surface.Pixel(3, 2), kRed);
    EXPECT_EQ(surface.Pixel(2, 1), source.Pixel(1, 0));
    EXPECT_EQ(surface.Pixel(4, 3), source.Pixel(3, 2));
    surface.Draw(1, 1, {0, 0, 4, 3}, source, false);
    EXPECT_EQ(surface.Pixel(1, 1), source.Pixel(0, 0)) << "without transparency every pixel is copied";
  }
}

// A magnifier picture one pixel wide has no pixel (1, 1): its outside colour reads clNone,
// which must match no pixel, white included.
TEST(SurfaceDrawTransparent, NoneSkipsNothing) {
  TSurface source(3, 2);
  source.Fill(kWhite);
  source.SetPixel(1, 1, kGreen);
  source.TransparentColor = source.Pixel(1, 5);
  ASSERT_EQ(source.TransparentColor, clNone);
  TSurface surface(3, 2);
  surface.Fill(kRed);
  surface.Draw(0, 0, {0, 0, 3, 2}, source, true);
  // Both surfaces are 3 x 2, so whole images can be compared: a single skipped pixel would stay
  // red.
  EXPECT_EQ(surface.Image(), source.Image());
}

// Text: the bounding box of the pixels in the font's colour, and whether any other colour appears.
struct TInk {
  QRect box;
  int pixels = 0;
  bool onlyTwoColours = true;
};

// Colours are compared exactly, so ink and background must be passed already resolved, as Pixel
// returns them.
TInk InkOf(const TSurface& surface, TColor ink, TColor background) {
  TInk result;
  for (int y = 0; y < surface.Height(); ++y)
    for (int x = 0; x < surface.Width(); ++x) {
      const TColor c = surface.Pixel(x, y);
      if (c == ink) {
        result.box |= QRect(x, y, 1, 1);
        ++result.pixels;
      } else if (c != background) {
        result.onlyTwoColours = false;
      }
    }
  return result;
}

TFont Font(const char* name, int height, TColor colour, uint8_t style = 0) {
  TFont font;
  font.name = QString::fromLatin1(name);
  font.height = height;
  font.colour = colour;
  font.style = style;
  return font;
}

// Each call draws on a fresh white surface, so two results can be compared directly. The font
// colour must not resolve to white, or the whole background would count as ink, and text beyond
// 200 x 80 is not measured.
TInk TextInk(int x, int y, const QString& text, const TFont& font) {
  TSurface surface(200, 80);
  surface.Fill(kWhite);
  surface.TextOut(x, y, text, font);
  return InkOf(surface, RgbToColor(ColorToRgb(font.colour)), kWhite);
}

TEST(SurfaceText, CrispInFontColour) {
  const TInk ink = TextInk(5, 5, QStringLiteral("Vialu 123 km"), Font("DejaVu Sans", -20, kRed));
  // A blank surface would also pass the two-colour check below, so there must be a fair amount of
  // ink first.
  EXPECT_GT(ink.pixels, 50);
  EXPECT_TRUE(ink.onlyTwoColours) << "text must not be antialiased";
}

TEST(SurfaceText, TopLeftAtPosition) {
  const TFont font = Font("DejaVu Sans", -20, kRed);
  const TInk first = TextInk(30, 40, QStringLiteral("H"), font);
  const TInk moved = TextInk(35, 47, QStringLiteral("H"), font);
  ASSERT_GT(first.pixels, 0);
  // The move is (35 - 30, 47 - 40) = (5, 7), and the box must shift by just that without changing
  // size.
  EXPECT_EQ(moved.box, first.box.translated(5, 7));
  EXPECT_GE(first.box.left(), 30);
  EXPECT_LT(first.box.left(), 30 + 5);
  EXPECT_GE(first.box.top(), 40) << "the text hangs below its position";
  EXPECT_LT(first.box.top(), 40 + 10);
}

TEST(SurfaceText, MissingFamilyFallsBackToTheStandIn) {
  QString standIn;
  // The first installed family in the list's order is taken, and the text drawn with it by name is
  // the reference for the missing family.
  for (const QString& family : StandInFamilies())
    if (standIn.isEmpty() && QFontDatabase::families().contains(family)) standIn = family;
  if (standIn.isEmpty()) GTEST_SKIP() << "no stand-in family installed";
  const QString text = QStringLiteral("Départ 12:34");
  const TInk windows = TextInk(4, 4, text, Font("MS Sans Serif", -11, kRed));
  const TInk same = TextInk(4, 4, text, TFont{standIn, -11, kRed, 0});
  EXPECT_GT(windows.pixels, 0);
  EXPECT_EQ(windows.box, same.box);
  EXPECT_EQ(windows.pixels, same.pixels);
}

TEST(SurfaceText, StyleAndSystemColour) {
  const QString text = QStringLiteral("Arrivée");
  const TInk regular = TextInk(4, 4, text, Font("DejaVu Sans", -16, kWindowText));
  const TInk bold = TextInk(4, 4, text, Font("DejaVu Sans", -16, kWindowText, fsBold));
  EXPECT_GT(regular.pixels, 0) << "a system colour is resolved";
  EXPECT_GT(bold.pixels, regular.pixels);
  // "Arrivée" has no descender, so the letters end at the baseline and a lower box can only come
  // from the underline.
  const TInk underlined = TextInk(4, 4, text, Font("DejaVu Sans", -16, kWindowText, fsUnderline));
  EXPECT_GT(underlined.box.bottom(), regular.box.bottom()) << "the underline runs below the letters";
  EXPECT_GT(underlined.pixels, regular.pixels);
}

// A positive height is the whole cell: the text, accents and descenders included, fits in it.
TEST(SurfaceText, PositiveHeightIsCellHeight) {
  // The accent on the capital reaches high and the g and y reach low, so the box spans nearly all
  // the height a line can need. QRect::bottom() is the last row with ink, not the one after it.
  const TInk ink = TextInk(10, 10, QStringLiteral("Égy"), Font("DejaVu Sans", 20, kRed));
  ASSERT_GT(ink.pixels, 0);
  EXPECT_GE(ink.box.top(), 10);
  EXPECT_LE(ink.box.bottom(), 10 + 20);
}

}  // namespace
