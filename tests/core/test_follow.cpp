// The follow camera: on the demo route and on a wiggly route that turns back on itself,
// the head of the route stays in view in every frame, the camera stays on the map,
// moves without jumps or jitter, and the key frames fit their table.
#include "model/errors.h"
#include "render/composer.h"
#include "session/film_session.h"
#include "timeline/film_rate.h"
#include "timeline/follow.h"
#include "timeline/keyframes.h"
#include "trace/tracer.h"

#include "samples/demo_route.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The demo map's red route, traced from its start as a click there would.
void DemoRoute(TProject& project) {
  TSurfaces surfaces;
  surfaces.Image1.LoadFromFile(QStringLiteral(VIALU_SAMPLES "/demo_map.bmp"));
  SetMapSize(project, surfaces.Image1.Width(), surfaces.Image1.Height());
  RenderFrame(project, surfaces, 0);
  project.FollowColour = demo::kRouteColour;
  project.RouteColour = 0x00FF0000;
  project.NewRouteMode = true;
  project.TraceRequested = true;
  TQuietTraceHost host(project);
  TTracer tracer(project, surfaces, host);
  tracer.Begin(demo::kRouteStartX, demo::kRouteStartY);
  tracer.Walk();
}

// A 3-pixel-thick line that wiggles 30 pixels up and down as it runs right across a
// 2000 x 900 map, then turns and runs back left 200 pixels lower.
void TurnBackRoute(TProject& project) {
  SetMapSize(project, 2000, 900);
  auto wiggle = [](int x) { return int(std::lround(30 * std::sin(x / 15.0))); };
  auto add = [&](int x, int y) {
    for (int t = -1; t <= 1 && !project.Route.Full(); ++t) project.Route.Append(x, y + t, 0x00FF0000, 0);
  };
  for (int x = 50; x <= 1900; ++x) add(x, 300 + wiggle(x));
  for (int y = 300; y <= 500; ++y) add(1900 + wiggle(y) / 3, y);
  for (int x = 1900; x >= 100; --x) add(x, 500 + wiggle(x));
}

struct TFollowCase {
  const char* name;
  void (*route)(TProject&);
  int totalFrames;
  int turns;  // how often the camera may change direction, along x and y together
};

class FollowCamera : public ::testing::TestWithParam<TFollowCase> {};

TEST_P(FollowCamera, KeepsTheHeadInViewSmoothlyWithinTheMap) {
  auto project = std::make_unique<TProject>();
  project->MapName = QStringLiteral("carte.bmp");
  GetParam().route(*project);
  ASSERT_GT(project->Route.Last, 1000);
  project->TotalFrames = GetParam().totalFrames;
  ResetKeyFrames(*project);
  FollowRoute(*project);

  const TKeyFrameTable& keys = project->Keys;
  const TFrameTable& frames = project->Frames;
  ASSERT_LE(keys.Count, kKeyFrameCapacity);
  EXPECT_EQ(keys.T[0], 0);
  EXPECT_EQ(keys.T[keys.Count - 1], project->TotalFrames);
  ASSERT_EQ(frames.Last, project->TotalFrames);

  double largestHeadStep = 0, largestCameraStep = 0;
  int reversalsX = 0, reversalsY = 0, lastDirX = 0, lastDirY = 0, outOfMiddle = 0;
  for (int n = 0; n <= frames.Last; ++n) {
    SCOPED_TRACE(n);
    const int fx = frames.FX[n], fy = frames.FY[n];
    ASSERT_GE(fx, 0);
    ASSERT_GE(fy, 0);
    ASSERT_LE(fx, project->MapWidth - kViewWidth);
    ASSERT_LE(fy, project->MapHeight - kViewHeight);
    const int head = HeadAtFrame(project->Route, n, project->TotalFrames);
    const int hx = project->Route.X[head] - fx, hy = project->Route.Y[head] - fy;
    ASSERT_TRUE(hx >= 0 && hx < kViewWidth && hy >= 0 && hy < kViewHeight) << "head at " << hx << "," << hy;
    // Where the head would stand with the camera centred on it, as far as the map allows.
    const int centredX = project->Route.X[head] -
                         std::clamp(project->Route.X[head] - kViewWidth / 2, 0, project->MapWidth - kViewWidth);
    const int centredY = project->Route.Y[head] -
                         std::clamp(project->Route.Y[head] - kViewHeight / 2, 0, project->MapHeight - kViewHeight);
    if (std::abs(hx - centredX) > kViewWidth / 4 || std::abs(hy - centredY) > kViewHeight / 4) ++outOfMiddle;
    if (n == 0) continue;
    const int previous = HeadAtFrame(project->Route, n - 1, project->TotalFrames);
    largestHeadStep = std::max(largestHeadStep, std::hypot(project->Route.X[head] - project->Route.X[previous],
                                                           project->Route.Y[head] - project->Route.Y[previous]));
    const int dx = fx - frames.FX[n - 1], dy = fy - frames.FY[n - 1];
    largestCameraStep = std::max(largestCameraStep, std::hypot(dx, dy));
    const int dirX = (dx > 0) - (dx < 0), dirY = (dy > 0) - (dy < 0);
    if (dirX != 0 && lastDirX != 0 && dirX != lastDirX) ++reversalsX;
    if (dirY != 0 && lastDirY != 0 && dirY != lastDirY) ++reversalsY;
    if (dirX != 0) lastDirX = dirX;
    if (dirY != 0) lastDirY = dirY;
  }
  // No jump: the camera never moves faster than the head does.
  EXPECT_LE(largestCameraStep, 1.5 * largestHeadStep + 4);
  // No jitter: the camera turns where the route turns, not with each wiggle.
  EXPECT_LE(reversalsX + reversalsY, GetParam().turns) << reversalsX << " + " << reversalsY;
  // The middle of the view, as far as the map's edges let the camera go.
  EXPECT_LE(outOfMiddle, frames.Last / 10);
}

INSTANTIATE_TEST_SUITE_P(Routes, FollowCamera,
                         ::testing::Values(TFollowCase{"DemoRouteLongFilm", DemoRoute, 1000, 8},
                                           TFollowCase{"DemoRouteShortFilm", DemoRoute, 150, 9},
                                           TFollowCase{"TurnBackRoute", TurnBackRoute, 400, 2},
                                           TFollowCase{"TurnBackRouteInFortyFrames", TurnBackRoute, 40, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

// 150 strokes, each far from the last: the camera cuts to the first ones and the key
// frames stay within their table.
TEST(FollowCameraCuts, ManyFarStrokesStayWithinTheTable) {
  auto project = std::make_unique<TProject>();
  project->MapName = QStringLiteral("carte.bmp");
  SetMapSize(*project, 3000, 3000);
  for (int stroke = 0; stroke < 150; ++stroke)
    for (int i = 0; i < 40; ++i)
      project->Route.Append(100 + (stroke % 2) * 2500 + i, 100 + stroke * 18, 0x00FF0000, stroke);
  project->TotalFrames = kMaxTotalFrames;
  ResetKeyFrames(*project);
  FollowRoute(*project);
  EXPECT_LE(project->Keys.Count, kKeyFrameCapacity);
  EXPECT_EQ(project->Keys.T[project->Keys.Count - 1], kMaxTotalFrames);
  for (int k = 1; k < project->Keys.Count; ++k) EXPECT_LT(project->Keys.T[k - 1], project->Keys.T[k]);
  // Cut after cut, as long as the table has room: the head is in view right after each.
  const int head = HeadAtFrame(project->Route, 30, kMaxTotalFrames);
  EXPECT_GE(project->Route.X[head], project->Frames.FX[30]);
  EXPECT_LT(project->Route.X[head], project->Frames.FX[30] + kViewWidth);
}

// A ten-minute film of the demo's 40-second timeline: the camera follows the head frame by
// frame, as smoothly as over the timeline, and the film takes that camera, not the key
// frames' straight moves a timeline frame apart.
TEST(FollowCameraPerFilmFrame, TenMinutesKeepTheHeadInTheMiddle) {
  TFilmSession session;
  ASSERT_TRUE(session.OpenMap(QStringLiteral(VIALU_SAMPLES "/demo_map.bmp")));
  session.ArmTrace(0x00FF0000, true);
  session.Trace(demo::kRouteStartX, demo::kRouteStartY, demo::kRouteColour);
  session.SetDuration(1000);
  session.FollowRoute();
  const TProject& p = session.Project();
  ASSERT_TRUE(p.FollowsRoute);
  session.Change("film.length", 600);
  const int last = session.FilmLastFrame();
  ASSERT_EQ(last, 15000);

  std::vector<int> drawn(size_t(last) + 1);
  for (int k = 0; k <= last; ++k) drawn[size_t(k)] = RouteSpanAt(p, FilmFrameState(p, 0, k).progress).last;
  const std::vector<QPoint> camera = ::FollowCamera(p, drawn, p.FramesPerSecond);
  ASSERT_EQ(camera.size(), drawn.size());
  double largestHeadStep = 0, largestCameraStep = 0;
  int outOfMiddle = 0, reversals = 0, lastDirX = 0, lastDirY = 0;
  for (int k = 0; k <= last; ++k) {
    SCOPED_TRACE(k);
    const QPoint at = camera[size_t(k)];
    ASSERT_TRUE(at.x() >= 0 && at.y() >= 0 && at.x() <= p.MapWidth - kViewWidth && at.y() <= p.MapHeight - kViewHeight);
    const int head = drawn[size_t(k)], hx = p.Route.X[head] - at.x(), hy = p.Route.Y[head] - at.y();
    ASSERT_TRUE(hx >= 0 && hx < kViewWidth && hy >= 0 && hy < kViewHeight) << "head at " << hx << "," << hy;
    const int centredX = p.Route.X[head] - std::clamp(p.Route.X[head] - kViewWidth / 2, 0, p.MapWidth - kViewWidth);
    const int centredY = p.Route.Y[head] - std::clamp(p.Route.Y[head] - kViewHeight / 2, 0, p.MapHeight - kViewHeight);
    if (std::abs(hx - centredX) > kViewWidth / 4 || std::abs(hy - centredY) > kViewHeight / 4) ++outOfMiddle;
    if (k % 997 == 0) {
      // The film's frame is drawn with this camera.
      session.ComposeFilmFrame(k);
      ASSERT_EQ(QPoint(p.ScrollX, p.ScrollY), at);
    }
    if (k == 0) continue;
    const int before = drawn[size_t(k) - 1];
    largestHeadStep = std::max(largestHeadStep,
                               std::hypot(p.Route.X[head] - p.Route.X[before], p.Route.Y[head] - p.Route.Y[before]));
    const int dx = at.x() - camera[size_t(k) - 1].x(), dy = at.y() - camera[size_t(k) - 1].y();
    largestCameraStep = std::max(largestCameraStep, std::hypot(dx, dy));
    const int dirX = (dx > 0) - (dx < 0), dirY = (dy > 0) - (dy < 0);
    if ((dirX != 0 && lastDirX != 0 && dirX != lastDirX) || (dirY != 0 && lastDirY != 0 && dirY != lastDirY))
      ++reversals;
    if (dirX != 0) lastDirX = dirX;
    if (dirY != 0) lastDirY = dirY;
  }
  EXPECT_LE(largestCameraStep, 1.5 * largestHeadStep + 4);
  EXPECT_LE(reversals, 8);
  EXPECT_LE(outOfMiddle, last / 10);

  // A key frame changed by hand: the key frames are the camera again.
  session.CreateKeyFrame();
  EXPECT_FALSE(p.FollowsRoute);
}

TEST(FollowCameraRefusal, WithoutARouteSaysSo) {
  auto project = std::make_unique<TProject>();
  project->MapName = QStringLiteral("carte.bmp");
  EXPECT_THROW(FollowRoute(*project), EVialuError);
}

}  // namespace
