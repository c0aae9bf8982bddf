// Films at other sizes: at the viewport's own shape the film composer draws exactly the
// viewport's frame; at HD sizes it frames the viewport's part of the map around the same
// centre, within the map, with the route in crisp blocks and the legend keeping its corner.
#include "render/composer.h"
#include "render/film_composer.h"
#include "session/film_session.h"
#include "tests/session_access.h"
#include "timeline/film_rate.h"
#include "timeline/follow.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The demo film with every overlay: legend with its shadow, end-cap, lens.
std::unique_ptr<TFilmSession> DemoWithOverlays() {
  auto session = std::make_unique<TFilmSession>();
  session->OpenMap(QStringLiteral(VIALU_SAMPLES "/demo_map.bmp"));
  session->ReadParameterFile(QStringLiteral(VIALU_SAMPLES "/demo_map.vrd"));
  TProject& p = TSessionTestAccess::Project(*session);
  p.LegendActive = true;
  p.LegendMode = 0;
  p.LegendUnit = 1;
  p.LegendMaximum = QStringLiteral("250");
  p.LegendX = 600;
  p.LegendY = 530;
  p.LegendFont.height = -20;
  p.LegendFont.colour = 0x0000FFFF;
  p.ShadowActive = true;
  p.ShadowColour = 0x00202020;
  p.EndCapActive = true;
  p.EndCapColour = 0x0000FF00;
  p.EndCapLength = QStringLiteral("40");
  session->LoadMagnifier(QStringLiteral(VIALU_SAMPLES "/loupe.bmp"));
  p.MagnifierActive = true;
  p.MagnifierZoom = 40;
  FollowRoute(p);
  return session;
}

TEST(FilmComposer, AtTheViewportsShapeDrawsTheViewportsFrame) {
  auto session = DemoWithOverlays();
  TFilmComposer composer;
  for (int n : {0, 1, 137, 500, 873, session->LastFrame()}) {
    const QImage viewport = session->ComposeFrame(n).copy();
    TSurfaces surfaces = session->Surfaces();  // the composer draws on a copy of its own
    composer.Render(TSessionTestAccess::Project(*session), surfaces, TFilmShape{},
                    TSessionTestAccess::Project(*session).Frames.FP[size_t(n)]);
    EXPECT_EQ(composer.frame.Image(), viewport) << "frame " << n;
  }
}

struct TViewCase {
  const char* name;
  TFilmShape shape;
  int scrollX, scrollY;
  int mapWidth, mapHeight;
  double originX, originY;
};
void PrintTo(const TViewCase& row, std::ostream* os) { *os << row.name; }

class FilmViewFraming : public ::testing::TestWithParam<TViewCase> {};

TEST_P(FilmViewFraming, SameCentreWithinTheMap) {
  const TViewCase& c = GetParam();
  const TFilmView view = FilmViewAt(c.shape, c.scrollX, c.scrollY, c.mapWidth, c.mapHeight);
  EXPECT_DOUBLE_EQ(view.originX, c.originX);
  EXPECT_DOUBLE_EQ(view.originY, c.originY);
}

// 1080p at its default scale shows 1024 x 576 map pixels; at scale 1, 1920 x 1080.
INSTANTIATE_TEST_SUITE_P(
    Views, FilmViewFraming,
    ::testing::Values(
        TViewCase{"Viewport", {}, 300, 200, 2000, 1500, 300, 200},
        TViewCase{"HdCentred", {1920, 1080, 1.875}, 300, 200, 2000, 1500, 300 - 152, 200},
        TViewCase{"HdAtTheLeftEdge", {1920, 1080, 1.875}, 0, 0, 2000, 1500, 0, 0},
        TViewCase{"HdAtTheRightEdge", {1920, 1080, 1.875}, 1280, 924, 2000, 1500, 2000 - 1024, 924},
        TViewCase{"ScaleOneShowsMore", {1920, 1080, 1.0}, 900, 400, 3000, 2000, 900 + 360 - 960, 400 + 288 - 540},
        TViewCase{"ScaleOneClampedAtTheBottom", {1920, 1080, 1.0}, 900, 900, 3000, 1500, 900 + 360 - 960, 1500 - 1080},
        TViewCase{"FractionalScale", {1280, 720, 1.5}, 100, 100, 2000, 1500, 100 + 360 - 1280 / 3.0, 100 + 288 - 240}),
    [](const auto& info) { return std::string(info.param.name); });

// A map of flat colour with one route pixel and, far from it, a legend.
class ScaledFrame : public ::testing::Test {
protected:
  void SetUp() override {
    surfaces.Image1.SetSize(2000, 1200);
    surfaces.Image1.Fill(kMap);
    SetMapSize(*project, 2000, 1200);
    project->ScrollX = 400;
    project->ScrollY = 300;
  }
  // The bounding box of the pixels of one colour.
  static QRect Box(const QImage& image, QRgb rgb) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
        if ((image.pixel(x, y) & RGB_MASK) == (rgb & RGB_MASK)) box |= QRect(x, y, 1, 1);
    return box;
  }
  static constexpr TColor kMap = 0x00406080, kRoute = 0x000000FF;
  std::unique_ptr<TProject> project = std::make_unique<TProject>();
  TSurfaces surfaces;
  TFilmComposer composer;
};

struct TBlockCase {
  const char* name;
  TFilmShape shape;
};
class ScaledRoute : public ScaledFrame, public ::testing::WithParamInterface<TBlockCase> {};

TEST_P(ScaledRoute, EachRoutePixelIsACrispBlockOfTheScale) {
  const TFilmShape shape = GetParam().shape;
  for (int i = 0; i < 5; ++i) project->Route.Append(700 + 2 * i, 500, kRoute, 0);
  composer.Render(*project, surfaces, shape, 1000);
  const QImage& film = composer.frame.Image();
  const TFilmView view = FilmViewAt(shape, project->ScrollX, project->ScrollY, 2000, 1200);
  for (int i = 0; i < 5; ++i) {
    // The block of map pixel (x, y) lies between the film edges of x and x + 1.
    const double left = (700 + 2 * i - view.originX) * shape.scale, top = (500 - view.originY) * shape.scale;
    const QRect expected(int(std::floor(left + 0.5)), int(std::floor(top + 0.5)),
                         int(std::floor(left + shape.scale + 0.5)) - int(std::floor(left + 0.5)),
                         int(std::floor(top + shape.scale + 0.5)) - int(std::floor(top + 0.5)));
    QImage block = film.copy(expected.adjusted(-1, -1, 1, 1));
    int route = 0;
    for (int y = 0; y < block.height(); ++y)
      for (int x = 0; x < block.width(); ++x)
        route += (block.pixel(x, y) & RGB_MASK) == (ColorToRgb(kRoute) & RGB_MASK);
    EXPECT_EQ(route, expected.width() * expected.height()) << "point " << i;
    EXPECT_EQ(Box(film.copy(expected), ColorToRgb(kRoute)), QRect(QPoint(0, 0), expected.size())) << "point " << i;
  }
  // The flat map stays flat however it is scaled: no blur from the route into it.
  const QImage corner = film.copy(0, 0, 64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) ASSERT_EQ(corner.pixel(x, y) & RGB_MASK, ColorToRgb(kMap) & RGB_MASK);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScaledRoute,
                         ::testing::Values(TBlockCase{"Hd720", {1280, 720, 1.25}},
                                           TBlockCase{"Hd1080", {1920, 1080, 1.875}},
                                           TBlockCase{"Uhd", {3840, 2160, 3.75}},
                                           TBlockCase{"ScaleOne", {1920, 1080, 1.0}},
                                           TBlockCase{"Fractional", {1280, 720, 1.5}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScaledFrame, LegendScalesAndKeepsItsCorner) {
  project->LegendActive = true;
  project->LegendMode = 0;
  project->LegendMaximum = QStringLiteral("0");
  project->LegendX = 650;
  project->LegendY = 540;
  project->LegendFont.height = -16;
  project->LegendFont.colour = 0x0000FFFF;
  composer.Render(*project, surfaces, TFilmShape{}, 0);
  const QRect small = Box(composer.frame.Image(), 0xFFFFFF00);
  composer.Render(*project, surfaces, TFilmShape{3840, 2160, 3.75}, 0);
  const QRect large = Box(composer.frame.Image(), 0xFFFFFF00);
  ASSERT_FALSE(small.isEmpty());
  ASSERT_FALSE(large.isEmpty());
  // The 720-pixel area of the viewport is 2700 pixels wide, centred in the 3840.
  EXPECT_NEAR(large.left(), 570 + small.left() * 3.75, 6);
  EXPECT_NEAR(large.top(), small.top() * 3.75, 6);
  EXPECT_NEAR(large.height(), small.height() * 3.75, 6);
  EXPECT_NEAR(large.width(), small.width() * 3.75, 8);
}

// The follow camera keeps the head in the viewport; the 1080p film around it shows it too.
TEST(FilmComposer, FollowCameraKeepsTheHeadInEveryHdFrame) {
  auto session = DemoWithOverlays();
  const TProject& p = session->Project();
  const TFilmShape shape = FilmShapeFor(1920, 1080, p.MapWidth, p.MapHeight);
  for (int n = 0; n <= session->LastFrame(); ++n) {
    const TFrameState state = FilmFrameState(p, 0, n);
    const QPoint scroll = ClampedScroll(p, state.scrollX, state.scrollY);
    const TFilmView view = FilmViewAt(shape, scroll.x(), scroll.y(), p.MapWidth, p.MapHeight);
    const int i = int(state.progress.Of(p.Route.Last));
    const double x = (p.Route.X[size_t(i)] - view.originX) * view.scale,
                 y = (p.Route.Y[size_t(i)] - view.originY) * view.scale;
    ASSERT_TRUE(x >= 0 && x < 1920 && y >= 0 && y < 1080) << "frame " << n << " head at " << x << "," << y;
  }
}

}  // namespace
