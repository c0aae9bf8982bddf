// Tracing a compressed map: the tolerance measured around the click, taken only when it
// keeps to the line; a trace that spreads over the background; a trace too short to be a
// route; and the exact trace of a lossless map, unchanged.
#include "export/bmp_export.h"
#include "render/picture_file.h"
#include "samples/demo_route.h"
#include "session/film_session.h"
#include "tests/lossy_map.h"
#include "tests/session_access.h"
#include "trace/line_sample.h"

#include <QImageWriter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

constexpr TColor kBlue = 0x00FF0000;

double DistanceToSegment(QPointF p, const QLineF& s) {
  const QPointF d = s.p2() - s.p1();
  const double t = std::clamp(QPointF::dotProduct(p - s.p1(), d) / QPointF::dotProduct(d, d), 0.0, 1.0);
  const QPointF nearest = s.p1() + t * d;
  return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

struct AutoTolerance : ::testing::Test {
  QTemporaryDir dir;
  std::unique_ptr<TFilmSession> session = std::make_unique<TFilmSession>();
  const TProject& project = session->Project();

  void Open(const QString& path) { ASSERT_TRUE(session->OpenMap(path)); }
  TTraceReport Click(QPoint at, bool newRoute = true) {
    session->ArmTrace(kBlue, newRoute);
    return session->Trace(at.x(), at.y(), session->ViewportColour(at.x(), at.y()));
  }
  std::vector<int> Texts(const TNotices& notices) {
    std::vector<int> texts;
    for (const TNotice& n : notices) texts.push_back(n.text);
    return texts;
  }
  std::vector<QPoint> Points() const {
    std::vector<QPoint> points;
    for (int i = 0; i <= project.Route.Last; ++i) points.push_back({project.Route.X[i], project.Route.Y[i]});
    return points;
  }
};

struct TJpegCase {
  const char* name;
  int routeWidth, quality;
};

class AutoToleranceOnJpeg : public AutoTolerance, public ::testing::WithParamInterface<TJpegCase> {};

// The exact colour takes a few pixels; the measured tolerance takes the whole route, to its
// far end, and nothing of the road of another hue that runs beside it.
TEST_P(AutoToleranceOnJpeg, ReachesTheRoutesEndAndLeavesTheRoad) {
  TLossyMap m;
  m.routeWidth = GetParam().routeWidth;
  m.quality = GetParam().quality;
  const QString path = dir.filePath("carte.jpg");
  ASSERT_TRUE(SaveLossyMap(m, path));
  Open(path);
  EXPECT_TRUE(session->MapIsLossy());

  const TTraceReport exact = Click(RouteClick());
  ASSERT_TRUE(exact.Short()) << exact.points << " points";
  ASSERT_TRUE(exact.proposal.has_value());
  EXPECT_EQ(Texts(exact.Notices()), std::vector<int>{812});
  RecordProperty("tolerance", *exact.proposal);

  const TTraceReport measured = session->AcceptProposal();
  EXPECT_EQ(measured.end, TTraceEnd::Exhausted);
  EXPECT_TRUE(measured.automatic);
  EXPECT_EQ(measured.tolerance, *exact.proposal);
  EXPECT_EQ(project.ColourTolerance, *exact.proposal);  // what a save keeps
  EXPECT_TRUE(measured.Notices().empty());
  double nearestToEnd = 1e9, nearestToRoad = 1e9;
  for (const QPoint& p : Points()) {
    nearestToEnd = std::min(nearestToEnd, std::hypot(p.x() - RouteEnd().x(), p.y() - RouteEnd().y()));
    nearestToRoad = std::min(nearestToRoad, DistanceToSegment(p, RoadLine(m)));
  }
  EXPECT_LE(nearestToEnd, m.routeWidth) << "tolerance " << measured.tolerance;
  EXPECT_GT(nearestToRoad, m.roadWidth / 2.0) << "tolerance " << measured.tolerance;
}

INSTANTIATE_TEST_SUITE_P(Maps, AutoToleranceOnJpeg,
                         ::testing::Values(TJpegCase{"Width3Quality75", 3, 75}, TJpegCase{"Width3Quality90", 3, 90},
                                           TJpegCase{"Width4Quality75", 4, 75}, TJpegCase{"Width5Quality90", 5, 90},
                                           TJpegCase{"Width6Quality75", 6, 75}, TJpegCase{"Width6Quality90", 6, 90}),
                         [](const auto& info) { return std::string(info.param.name); });

// A road of the route's own hue just beside it: whatever takes the route's blurred pixels
// takes the road's too. Nothing is proposed; the user is told why, and that it is short.
TEST_F(AutoTolerance, RefusedWhenARoadOfTheRoutesHueTouchesIt) {
  TLossyMap m;
  m.road = RouteColour();
  m.roadGap = 2;
  const QString path = dir.filePath("carte.jpg");
  ASSERT_TRUE(SaveLossyMap(m, path));
  Open(path);
  const TTraceReport report = Click(RouteClick());
  EXPECT_FALSE(report.proposal.has_value());
  EXPECT_TRUE(report.noSafeTolerance);
  EXPECT_EQ(Texts(report.Notices()), (std::vector<int>{811, 812}));
  EXPECT_EQ(project.ColourTolerance, 0);
}

// Asked for on any map, the measure of an exactly coloured line keeps to it.
TEST_F(AutoTolerance, AskedForOnALosslessMap) {
  QImage map = DrawLossyMap(TLossyMap{});
  const QString path = dir.filePath("carte.bmp");
  WriteBmp24(map, path);
  Open(path);
  EXPECT_FALSE(session->MapIsLossy());
  session->ArmTrace(kBlue, true);
  const TTraceReport report = session->Trace(RouteClick().x(), RouteClick().y(), clNone, nullptr, true);
  EXPECT_TRUE(report.automatic);
  EXPECT_GT(report.tolerance, 0);
  EXPECT_GT(report.points, 1000);
  EXPECT_EQ(report.end, TTraceEnd::Exhausted);
}

// A one-colour map at a tolerance, or exactly once the route outgrows "[CHEMIN]": the walk
// spreads over all of it. That is no route: the route is as before the click, and the user
// is told.
struct TLeakCase {
  const char* name;
  int tolerance;
  bool continuation;  // after a route of its own, which stays
};

class AutoToleranceLeak : public AutoTolerance, public ::testing::WithParamInterface<TLeakCase> {};

TEST_P(AutoToleranceLeak, SpreadOverTheBackgroundIsNoRoute) {
  QImage map(900, 700, QImage::Format_RGB32);
  map.fill(QColor(200, 200, 200));
  for (int x = 20; x < 300; ++x) map.setPixel(x, 30, qRgb(255, 0, 0));
  const QString path = dir.filePath("uni.bmp");
  WriteBmp24(map, path);
  Open(path);
  int before = 0;
  if (GetParam().continuation) {
    EXPECT_EQ(Click({50, 30}).end, TTraceEnd::Exhausted);
    before = project.Route.Count();
  }
  session->Change("trace.tolerance", GetParam().tolerance);
  const TTraceReport report = Click({400, 400}, !GetParam().continuation);
  EXPECT_EQ(report.end, TTraceEnd::Leaked);
  EXPECT_EQ(Texts(report.Notices()), std::vector<int>{810});
  EXPECT_EQ(project.Route.Count(), before);
}

INSTANTIATE_TEST_SUITE_P(Maps, AutoToleranceLeak,
                         ::testing::Values(TLeakCase{"NewRoute", 20, false}, TLeakCase{"Continuation", 20, true},
                                           TLeakCase{"SmallTolerance", 1, false}, TLeakCase{"Exact", 0, false},
                                           TLeakCase{"ExactContinuation", 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Exactly, a spread that stays within what "[CHEMIN]" holds is the bare walk's, kept whole.
TEST_F(AutoTolerance, ExactSpreadWithinTheSectionIsKept) {
  QImage map(900, 700, QImage::Format_RGB32);
  map.fill(QColor(200, 200, 200));
  for (int y = 100; y < 250; ++y)
    for (int x = 100; x < 300; ++x) map.setPixel(x, y, qRgb(255, 0, 0));
  const QString path = dir.filePath("bloc.bmp");
  WriteBmp24(map, path);
  Open(path);
  const TTraceReport report = Click({200, 175});
  EXPECT_EQ(report.end, TTraceEnd::Exhausted);
  EXPECT_EQ(report.points, 200 * 150);
  EXPECT_EQ(project.Route.Count(), 200 * 150);
}

// At tolerance 0 the demo route is traced point for point as the bare walk takes it, and
// nothing is told or proposed.
TEST_F(AutoTolerance, ExactTraceOfTheDemoRouteUnchanged) {
  Open(QStringLiteral(VIALU_SAMPLES "/demo_map.bmp"));
  TProject& p = TSessionTestAccess::Project(*session);
  auto reference = std::make_unique<TProject>(p);
  TSurfaces surfaces;
  surfaces.Image1.Image() = session->Surfaces().Image1.Image();
  surfaces.fond.Image() = session->Surfaces().fond.Image();
  reference->FollowColour = surfaces.fond.Pixel(demo::kRouteStartX, demo::kRouteStartY);
  reference->RouteColour = kBlue;
  reference->NewRouteMode = reference->TraceRequested = true;
  TQuietTraceHost host(*reference);
  TTracer tracer(*reference, surfaces, host);
  tracer.Begin(demo::kRouteStartX, demo::kRouteStartY);
  ASSERT_EQ(tracer.Walk(), TTraceEnd::Exhausted);

  const TTraceReport report = Click({demo::kRouteStartX, demo::kRouteStartY});
  EXPECT_EQ(report.points, demo::kRoutePixelCount);
  EXPECT_TRUE(report.Notices().empty());
  EXPECT_FALSE(report.proposal.has_value());
  ASSERT_EQ(project.Route.Count(), reference->Route.Count());
  for (int i = 0; i < project.Route.Count(); ++i) {
    ASSERT_EQ(project.Route.X[size_t(i)], reference->Route.X[size_t(i)]) << "point " << i;
    ASSERT_EQ(project.Route.Y[size_t(i)], reference->Route.Y[size_t(i)]) << "point " << i;
  }
}

// Fewer than 20 points is told, with how many; on a lossless map nothing is proposed.
TEST_F(AutoTolerance, ShortTraceIsTold) {
  QImage map(800, 600, QImage::Format_RGB32);
  map.fill(Qt::white);
  for (int x = 100; x < 105; ++x) map.setPixel(x, 100, qRgb(255, 0, 0));
  const QString path = dir.filePath("court.bmp");
  WriteBmp24(map, path);
  Open(path);
  const TTraceReport report = Click({100, 100});
  EXPECT_EQ(report.points, 5);
  EXPECT_FALSE(report.proposal.has_value());
  EXPECT_FALSE(report.noSafeTolerance);
  const TNotices notices = report.Notices();
  ASSERT_EQ(Texts(notices), std::vector<int>{812});
  EXPECT_EQ(notices[0].Message({}),
            "Le tracé n'a que 5 points. Augmenter la tolérance, ou cliquer au milieu du trait.");
}

// The sampling across an exact line: its colour, no spread, its width, the paper beside it.
TEST(LineSample, ExactLineAcrossEveryDirection) {
  for (const bool vertical : {false, true}) {
    TSurface view(200, 200);
    view.Fill(0x00FFFFFF);
    for (int a = 0; a < 200; ++a)
      for (int b = 98; b < 103; ++b) view.SetPixel(vertical ? b : a, vertical ? a : b, 0x000000FF);
    const TLineSample sample = SampleLine(view, 100, 100);
    ASSERT_TRUE(sample.found);
    EXPECT_EQ(sample.median, 0x000000FFu);
    EXPECT_EQ(sample.spread, 0);
    EXPECT_EQ(sample.width, 5);
    EXPECT_EQ(sample.background, 255);
    EXPECT_EQ(sample.SafeTolerance(), 127);
  }
  TSurface flat(200, 200);
  flat.Fill(0x00808080);
  EXPECT_FALSE(SampleLine(flat, 100, 100).found);
  EXPECT_FALSE(SampleLine(flat, 100, 100).SafeTolerance());
}

// Which maps are lossy, from their bytes.
struct TLossyCase {
  const char* name;
  const char* format;
  int quality;
  bool lossy;
};

class LossyPicture : public ::testing::TestWithParam<TLossyCase> {};

TEST_P(LossyPicture, ToldByItsBytes) {
  const TLossyCase& c = GetParam();
  if (!QImageWriter::supportedImageFormats().contains(c.format)) GTEST_SKIP() << "no " << c.format << " writer";
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("carte"));  // no ending: the bytes tell
  ASSERT_TRUE(DrawLossyMap(TLossyMap{}).save(path, c.format, c.quality));
  EXPECT_EQ(LossyPictureFile(path), c.lossy);
}

INSTANTIATE_TEST_SUITE_P(Formats, LossyPicture,
                         ::testing::Values(TLossyCase{"Jpeg", "jpeg", 95, true}, TLossyCase{"Bmp", "bmp", -1, false},
                                           TLossyCase{"Png", "png", -1, false},
                                           TLossyCase{"WebpLossy", "webp", 80, true},
                                           TLossyCase{"WebpLossless", "webp", 100, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LossyPicture, MissingFileIsNotLossy) { EXPECT_FALSE(LossyPictureFile(QStringLiteral("/nonexistent/carte.jpg"))); }

}  // namespace
