// The magnifier: where the lens stands, which part of the viewport its glass enlarges and
// how much, the two transparent colours, what the glass shows when nothing new is
// enlarged, clipping at the viewport's edges, and loading its picture.
#include "model/errors.h"
#include "render/composer.h"
#include "render/magnifier.h"
#include "trace/smooth.h"

#include <QDir>
#include <QPoint>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>

namespace {

constexpr TColor kOutside = 0x000000, kGlass = 0xFFFFFF, kRim = 0x00FF00;

// Every viewport pixel tells where it was: x in the low ten bits, y in the next ten. Never
// black, white or green.
TColor Code(int x, int y) { return 0x100000 | TColor(y << 10) | TColor(x); }

// A lens as the help text asks for it: black outside, a white glass, a green rim.
void PaintLens(TSurface& picture, int width, int height) {
  picture.SetSize(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const double u = (x - width / 2) / (width / 2.0), v = (y - height / 2) / (height / 2.0);
      const double r = u * u + v * v;
      picture.SetPixel(x, y, r < 0.5 ? kGlass : r < 0.8 ? kRim : kOutside);
    }
}

struct MagnifierTest : ::testing::Test {
  std::unique_ptr<TProject> project = std::make_unique<TProject>();
  TSurfaces surfaces;
  QImage before;  // the frame as composed before the lens

  void SetUp() override {
    for (int y = 0; y < kViewHeight; ++y)
      for (int x = 0; x < kViewWidth; ++x) surfaces.fond.SetPixel(x, y, Code(x, y));
    Lens(300, 300);
  }
  void Lens(int width, int height) {
    PaintLens(surfaces.loupe, width, height);
    surfaces.tempo.SetSize(width, height);
  }
  // A route whose head, at every progress, is (x, y) on the map.
  void HeadAt(int x, int y) {
    project->Route.Last = -1;
    project->Route.Append(x, y, 0, 0);
    project->Route.Append(x, y, 0, 0);
    SmoothPath(*project);
  }
  void Draw(int zoom, int scrollX, int scrollY) {
    project->MagnifierZoom = zoom;
    before = surfaces.fond.Image().copy();
    DrawMagnifier(*project, surfaces, 1000, scrollX, scrollY);
  }
  TColor Before(int x, int y) const { return RgbToColor(before.pixel(x, y)); }

  // Checks every viewport pixel against the lens with its top-left corner at (lensX, lensY)
  // whose glass enlarges `source`: outside the lens the frame is untouched; where the picture
  // is its outside colour the frame shows; the rim is drawn; the glass shows the viewport pixel
  // under the centre of its share of the source (give or take one pixel for rounding), or the
  // frame's own pixel where that source pixel has the outside colour or lies beyond the viewport.
  void ExpectLens(int lensX, int lensY, const TRect& source) {
    const TSurface& picture = surfaces.loupe;
    const int width = picture.Width(), height = picture.Height();
    int faults = 0;
    for (int y = 0; y < kViewHeight && faults < 5; ++y)
      for (int x = 0; x < kViewWidth && faults < 5; ++x) {
        const TColor shown = surfaces.fond.Pixel(x, y);
        const int lx = x - lensX, ly = y - lensY;
        const TColor kind = picture.Pixel(lx, ly);
        if (kind == clNone || kind == kOutside) {
          if (shown != Before(x, y)) ++faults, ADD_FAILURE() << "frame changed at " << x << "," << y;
          continue;
        }
        if (kind != kGlass) {
          if (shown != kind) ++faults, ADD_FAILURE() << "rim missing at " << x << "," << y;
          continue;
        }
        const double cx = source.left + (lx + 0.5) * source.Width() / width;
        const double cy = source.top + (ly + 0.5) * source.Height() / height;
        bool explained = false;
        for (int sy = int(std::floor(cy)) - 1; sy <= int(std::floor(cy)) + 1 && !explained; ++sy)
          for (int sx = int(std::floor(cx)) - 1; sx <= int(std::floor(cx)) + 1 && !explained; ++sx) {
            // Beyond the viewport the source reads black.
            const bool inside = sx >= 0 && sy >= 0 && sx < kViewWidth && sy < kViewHeight;
            const TColor enlarged = inside ? Before(sx, sy) : kOutside;
            explained = enlarged == kOutside ? shown == Before(x, y) : shown == enlarged;
          }
        if (!explained) ++faults, ADD_FAILURE() << "glass at " << x << "," << y << " shows " << std::hex << shown;
      }
  }
};

struct THeadCase {
  const char* name;
  int points;  // route points; their smoothed copy lies 1000 to the right
  int progress;
  int expectedX;  // -1: no lens
};
void PrintTo(const THeadCase& row, std::ostream* os) { *os << row.name; }

class MagnifierHeadAt : public ::testing::TestWithParam<THeadCase> {};

TEST_P(MagnifierHeadAt, LastDrawnPointOfTheSmoothedPath) {
  const THeadCase& c = GetParam();
  auto project = std::make_unique<TProject>();
  for (int i = 0; i < c.points; ++i) project->Route.Append(i, 7, 0, 0);
  for (int i = 0; i < c.points; ++i) project->Smoothed.SX.push_back(1000 + i), project->Smoothed.SY.push_back(8);
  const std::optional<TMapPoint> head = MagnifierHead(*project, c.progress);
  if (c.expectedX < 0) {
    EXPECT_FALSE(head.has_value());
    return;
  }
  ASSERT_TRUE(head.has_value());
  EXPECT_EQ(head->x, c.expectedX);
}

INSTANTIATE_TEST_SUITE_P(Progress, MagnifierHeadAt,
                         ::testing::Values(THeadCase{"StartOnFirstPoint", 1000, 0, 1000},
                                           THeadCase{"EndOnLastPoint", 1000, 1000, 1999},
                                           THeadCase{"HalfWayOf999", 1000, 500, 1499},
                                           THeadCase{"BeyondEndStaysOnLastPoint", 1000, 5000, 1999},
                                           THeadCase{"BeforeStartStaysOnFirstPoint", 1000, -300, 1000},
                                           THeadCase{"OnePointRouteOnThePointItself", 1, 500, 0},
                                           THeadCase{"EmptyRouteNoLens", 0, 500, -1},
                                           THeadCase{"EmptyRouteAtEndNoLens", 0, 1000, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TSourceCase {
  const char* name;
  int width, height, zoom;
  TMapPoint head;
  int scrollX, scrollY;
  TRect source;
};
void PrintTo(const TSourceCase& row, std::ostream* os) { *os << row.name; }

class MagnifierSourceRect : public ::testing::TestWithParam<TSourceCase> {};

TEST_P(MagnifierSourceRect, CentredOnHeadBottomLimited) {
  const TSourceCase& c = GetParam();
  const TRect r = MagnifierSource(c.width, c.height, c.zoom, c.head, c.scrollX, c.scrollY);
  EXPECT_EQ(r.left, c.source.left);
  EXPECT_EQ(r.top, c.source.top);
  EXPECT_EQ(r.right, c.source.right);
  EXPECT_EQ(r.bottom, c.source.bottom);
}

INSTANTIATE_TEST_SUITE_P(
    Rects, MagnifierSourceRect,
    ::testing::Values(
        TSourceCase{"WorkedExample", 300, 300, 100, {500, 400}, 200, 100, {200, 200, 400, 400}},
        TSourceCase{"BottomLimited", 300, 300, 100, {500, 600}, 200, 100, {200, 400, 400, 576}},
        TSourceCase{"WidePicture", 300, 200, 100, {500, 400}, 200, 100, {200, 250, 400, 350}},
        TSourceCase{"ZoomZero", 300, 300, 0, {500, 400}, 200, 100, {150, 150, 450, 450}},
        TSourceCase{"OddSizeRoundsTowardsZero", 301, 301, 100, {500, 400}, 200, 100, {200, 200, 401, 401}},
        TSourceCase{"LeftTopAndRightNotLimited", 300, 300, 100, {-50, -20}, 0, 0, {-150, -120, 50, 80}},
        TSourceCase{"ZoomAtWidthIsEmpty", 300, 300, 300, {500, 400}, 200, 100, {300, 300, 300, 300}},
        TSourceCase{"TopAtBottomEdgeIsEmpty", 300, 300, 100, {500, 776}, 200, 100, {200, 576, 400, 576}},
        TSourceCase{"FarCoordinatesDoNotOverflow",
                    300,
                    300,
                    0,
                    {INT_MAX, INT_MIN},
                    INT_MIN,
                    INT_MAX,
                    {1 << 28, -(1 << 28), 1 << 28, -(1 << 28)}}),
    [](const auto& info) { return std::string(info.param.name); });

struct TEnlargeCase {
  const char* name;
  int width, height, zoom;
  TMapPoint head;  // seen from scroll (200, 100)
  QPoint lens;     // the lens's top-left corner in the viewport
  TRect source;
  QPoint probe, shows;  // a glass pixel, and the viewport pixel it shows enlarged
};
void PrintTo(const TEnlargeCase& row, std::ostream* os) { *os << row.name; }

class MagnifierEnlarges : public MagnifierTest, public ::testing::WithParamInterface<TEnlargeCase> {};

TEST_P(MagnifierEnlarges, SourceIntoTheGlass) {
  const TEnlargeCase& c = GetParam();
  Lens(c.width, c.height);
  HeadAt(c.head.x, c.head.y);
  Draw(c.zoom, 200, 100);
  ExpectLens(c.lens.x(), c.lens.y(), c.source);
  EXPECT_EQ(surfaces.fond.Pixel(c.probe.x(), c.probe.y()), Code(c.shows.x(), c.shows.y()));
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, MagnifierEnlarges,
    ::testing::Values(
        // The glass's centre shows the head; 60 pixels right of it, 40 pixels right of the head.
        TEnlargeCase{
            "WorkedExampleHead", 300, 300, 100, {500, 400}, {150, 150}, {200, 200, 400, 400}, {300, 300}, {300, 300}},
        TEnlargeCase{"WorkedExampleOneAndAHalf",
                     300,
                     300,
                     100,
                     {500, 400},
                     {150, 150},
                     {200, 200, 400, 400},
                     {360, 300},
                     {340, 300}},
        // 176 source rows over 300: lens row 176 shows source row 400 + 176.5 x 176 / 300.
        TEnlargeCase{
            "BottomLimited", 300, 300, 100, {500, 600}, {150, 350}, {200, 400, 400, 576}, {300, 526}, {300, 503}},
        TEnlargeCase{"WidePictureTwiceDown",
                     300,
                     200,
                     100,
                     {500, 400},
                     {150, 200},
                     {200, 250, 400, 350},
                     {300, 340},
                     {300, 320}},
        TEnlargeCase{
            "ZoomZeroAtOwnSize", 300, 300, 0, {500, 400}, {150, 150}, {150, 150, 450, 450}, {250, 320}, {250, 320}}),
    [](const auto& info) { return std::string(info.param.name); });

// An empty source rectangle enlarges nothing: the glass shows what the last lens enlarged.
struct TEmptyCase {
  const char* name;
  int width, height, zoom;
  TMapPoint head;
};
void PrintTo(const TEmptyCase& row, std::ostream* os) { *os << row.name; }

class MagnifierEmptySource : public MagnifierTest, public ::testing::WithParamInterface<TEmptyCase> {};

TEST_P(MagnifierEmptySource, GlassKeepsItsEarlierContent) {
  const TEmptyCase& c = GetParam();
  Lens(c.width, c.height);
  HeadAt(400, 300);
  Draw(50, 0, 0);
  const QImage glass = surfaces.tempo.Image().copy();
  for (int y = 0; y < kViewHeight; ++y)
    for (int x = 0; x < kViewWidth; ++x) surfaces.fond.SetPixel(x, y, Code(719 - x, 575 - y));
  HeadAt(c.head.x, c.head.y);
  Draw(c.zoom, 0, 0);
  EXPECT_EQ(surfaces.tempo.Image(), glass);
  const int lensX = c.head.x - c.width / 2, lensY = c.head.y - c.height / 2;
  int compared = 0;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      if (surfaces.loupe.Pixel(x, y) != kGlass || surfaces.fond.Pixel(lensX + x, lensY + y) == clNone) continue;
      ASSERT_EQ(surfaces.fond.Image().pixel(lensX + x, lensY + y), glass.pixel(x, y)) << x << "," << y;
      ++compared;
    }
  EXPECT_GT(compared, 0);
}

INSTANTIATE_TEST_SUITE_P(Rects, MagnifierEmptySource,
                         ::testing::Values(TEmptyCase{"ZoomAtWidth", 300, 300, 300, {360, 250}},
                                           TEmptyCase{"ZoomBeyondWidth", 300, 300, 301, {360, 250}},
                                           TEmptyCase{"ZoomAtHeightOfAWidePicture", 300, 200, 200, {360, 250}},
                                           TEmptyCase{"TopAtTheBottomEdge", 300, 300, 100, {360, 676}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MagnifierTest, EnlargedOutsideColourShowsTheFrameThroughTheGlass) {
  for (int y = 300; y < 310; ++y)
    for (int x = 250; x < 260; ++x) surfaces.fond.SetPixel(x, y, kOutside);
  HeadAt(500, 400);
  Draw(100, 200, 100);
  ExpectLens(150, 150, {200, 200, 400, 400});
  // Source (253, 303) lands on lens (80, 155): the frame's own pixel shows there.
  EXPECT_EQ(surfaces.fond.Pixel(150 + 80, 150 + 155), Code(230, 305));
}

TEST_F(MagnifierTest, GlassColourOutsideTheGlassShowsTheEnlargement) {
  surfaces.loupe.SetPixel(6, 150, kGlass);  // in the black around the lens
  HeadAt(500, 400);
  Draw(100, 200, 100);
  EXPECT_EQ(surfaces.fond.Pixel(150 + 6, 150 + 150), Code(200 + 4, 200 + 100));
}

TEST_F(MagnifierTest, ColoursAreReadFromThePictureInEachFrame) {
  HeadAt(500, 400);
  Draw(100, 200, 100);
  // Now the rim's green marks the outside and black is drawn as rim.
  surfaces.loupe.SetPixel(1, 1, kRim);
  Draw(100, 200, 100);
  EXPECT_EQ(surfaces.fond.Pixel(150 + 2, 150 + 2), kOutside) << "black is drawn now";
  const int rimX = 150 + 150, rimY = 150 + 150 - 120;  // inside the rim ring, above the glass
  ASSERT_EQ(surfaces.loupe.Pixel(rimX - 150, rimY - 150), kRim);
  EXPECT_EQ(surfaces.fond.Pixel(rimX, rimY), Before(rimX, rimY)) << "green lets the frame through";
}

struct TEdgeCase {
  const char* name;
  TMapPoint head;  // in the viewport
  int zoom;
};
void PrintTo(const TEdgeCase& row, std::ostream* os) { *os << row.name; }

class MagnifierAtEdge : public MagnifierTest, public ::testing::WithParamInterface<TEdgeCase> {};

TEST_P(MagnifierAtEdge, DrawnClippedWithoutWrapping) {
  const TEdgeCase& c = GetParam();
  HeadAt(c.head.x + 50, c.head.y + 40);
  Draw(c.zoom, 50, 40);
  const TRect source = MagnifierSource(300, 300, c.zoom, {c.head.x + 50, c.head.y + 40}, 50, 40);
  ExpectLens(c.head.x - 150, c.head.y - 150, source);
}

INSTANTIATE_TEST_SUITE_P(
    Heads, MagnifierAtEdge,
    ::testing::Values(TEdgeCase{"Left", {20, 300}, 100}, TEdgeCase{"Right", {700, 300}, 100},
                      TEdgeCase{"Top", {360, 10}, 100}, TEdgeCase{"BottomRightCorner", {715, 570}, 100},
                      TEdgeCase{"TopLeftCorner", {0, 0}, 100}, TEdgeCase{"WhollyOutside", {-400, 300}, 100},
                      // A head above the viewport, strongly enlarged: the glass's rows that stand for what lies
                      // above the top edge let the frame through, as an enlarged outside colour does.
                      TEdgeCase{"HeadAboveTheTopEdge", {360, -30}, 200},
                      TEdgeCase{"HeadLeftOfTheLeftEdge", {-20, 300}, 250}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MagnifierTest, EmptyRouteDrawsNoLens) {
  Draw(100, 0, 0);
  EXPECT_EQ(surfaces.fond.Image(), before);
}

// The composer draws the lens last, so its glass enlarges the legend too.
TEST_F(MagnifierTest, FrameCarriesTheLensOverTheLegendWhileActive) {
  surfaces.Image1.SetSize(1000, 800);
  surfaces.Image1.Fill(0x808080);
  project->ScrollX = 200;
  project->ScrollY = 100;
  HeadAt(500, 400);
  project->LegendActive = true;
  project->LegendMaximum = QStringLiteral("9");
  project->LegendX = 290;
  project->LegendY = 290;
  project->LegendFont = TFont{QStringLiteral("DejaVu Sans"), -20, 0x0000FF, fsBold};
  project->MagnifierZoom = 100;
  RenderFrame(*project, surfaces, 1000);
  const QImage legendOnly = surfaces.fond.Image().copy();
  project->MagnifierActive = true;
  before = legendOnly;
  RenderFrame(*project, surfaces, 1000);
  ExpectLens(150, 150, {200, 200, 400, 400});
  int red = 0, enlargedRed = 0;
  for (int y = 0; y < kViewHeight; ++y)
    for (int x = 0; x < kViewWidth; ++x) {
      red += legendOnly.pixel(x, y) == ColorToRgb(0x0000FF);
      enlargedRed += surfaces.fond.Pixel(x, y) == 0x0000FF;
    }
  EXPECT_GT(enlargedRed, red * 2) << "the digit is shown enlarged 1.5 times each way";
}

// Pictures written as real BMP files.
struct MagnifierPictureTest : MagnifierTest {
  QTemporaryDir folder;
  QString Write(const char* name, int width, int height) {
    TSurface picture;
    PaintLens(picture, width, height);
    const QString path = folder.filePath(QString::fromLatin1(name));
    EXPECT_TRUE(picture.Image().save(path, "BMP"));
    return path;
  }
};

TEST_F(MagnifierPictureTest, LoadingSizesTempoWhichTurnsBlackOnlyWhenResized) {
  HeadAt(500, 400);
  Draw(100, 200, 100);
  const QImage glass = surfaces.tempo.Image().copy();
  LoadMagnifierPicture(surfaces, Write("pareille.bmp", 300, 300));
  EXPECT_EQ(surfaces.tempo.Image(), glass) << "a picture of tempo's size keeps its content";

  LoadMagnifierPicture(surfaces, Write("large.bmp", 240, 160));
  EXPECT_EQ(surfaces.loupe.Width(), 240);
  EXPECT_EQ(surfaces.loupe.Height(), 160);
  ASSERT_EQ(surfaces.tempo.Width(), 240);
  ASSERT_EQ(surfaces.tempo.Height(), 160);
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 240; ++x) ASSERT_EQ(surfaces.tempo.Pixel(x, y), clBlack);
}

TEST_F(MagnifierPictureTest, UnreadablePictureChangesNothing) {
  const QString path = Write("loupe.bmp", 200, 100);
  LoadMagnifierPicture(surfaces, path);
  const QImage picture = surfaces.loupe.Image().copy(), glass = surfaces.tempo.Image().copy();
  QFile damaged(folder.filePath("abimee.bmp"));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write(QFile(path).exists() ? QByteArray("BM\x10\x00", 4) : QByteArray());
  damaged.close();
  for (const QString& bad : {damaged.fileName(), folder.filePath("absente.bmp"), folder.path()}) {
    EXPECT_THROW(LoadMagnifierPicture(surfaces, bad), EFileError) << qPrintable(bad);
    EXPECT_EQ(surfaces.loupe.Image(), picture);
    EXPECT_EQ(surfaces.tempo.Image(), glass);
  }
}

TEST(MagnifierSurfaces, SizesBeforeAnyPicture) {
  const TSurfaces surfaces;
  EXPECT_EQ(surfaces.loupe.Width(), 121);
  EXPECT_EQ(surfaces.loupe.Height(), 105);
  EXPECT_EQ(surfaces.tempo.Width(), 361);
  EXPECT_EQ(surfaces.tempo.Height(), 249);
}

}  // namespace
