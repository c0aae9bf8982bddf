// The tracer's walk without a window: probe order, one message pump per queue element,
// the stop flag, the route's capacity, segment numbers and the scrolling rule.
#include "render/composer.h"
#include "samples/demo_route.h"
#include "trace/tracer.h"

#include <QPoint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <vector>

namespace {

constexpr TColor kPaper = 0x00FFFFFF;
constexpr TColor kRed = 0x000000FF;   // the drawn route
constexpr TColor kBlue = 0x00FF0000;  // the route colour

// Counts the pumps and the scroll moves; a test can act from inside a pump.
struct TRecordingHost : TQuietTraceHost {
  using TQuietTraceHost::TQuietTraceHost;
  int pumps = 0;
  std::vector<QPoint> scrolls;
  std::function<void(int pump)> onPump;
  void SetScroll(int x, int y) override {
    TQuietTraceHost::SetScroll(x, y);
    scrolls.push_back({x, y});
  }
  void ProcessMessages() override {
    ++pumps;
    if (onPump) onPump(pumps);
  }
};

struct TracerTest : ::testing::Test {
  std::unique_ptr<TProject> project = std::make_unique<TProject>();
  TSurfaces surfaces;
  TRecordingHost host{*project};
  TSurfaces reference;  // full redraws to compare the walk's picture with
  QPoint checkedAt{-1, -1};
  int checks = 0, mismatches = 0;

  // A paper map with red pixels, composed into the viewport at the given scroll.
  void Map(int width, int height, const std::vector<QPoint>& red, int scrollX = 0, int scrollY = 0) {
    QImage map(width, height, QImage::Format_RGB32);
    map.fill(ColorToRgb(kPaper));
    for (const QPoint& p : red) map.setPixel(p, ColorToRgb(kRed));
    surfaces.Image1.Image() = map;
    SetMapSize(*project, width, height);
    project->ScrollX = scrollX;
    project->ScrollY = scrollY;
    RenderFrame(*project, surfaces, 1000);
  }
  TTraceEnd Trace(int mapX, int mapY, bool newRoute = true, TColor routeColour = kBlue) {
    project->FollowColour = kRed;
    project->RouteColour = routeColour;
    project->NewRouteMode = newRoute;
    project->TraceRequested = true;
    TTracer tracer(*project, surfaces, host);
    tracer.Begin(mapX, mapY);
    return tracer.Walk();
  }
  // From here on, at each pump after the viewport moved and at the walk's end, the walk's
  // picture must be the whole route drawn afresh at that scroll: it is what the walk reads.
  void CheckEveryScroll() {
    reference.Image1.Image() = surfaces.Image1.Image();
    host.onPump = [this](int) {
      if (QPoint(project->ScrollX, project->ScrollY) != checkedAt) CheckAgainstFullRedraw();
    };
  }
  void CheckAgainstFullRedraw() {
    checkedAt = QPoint(project->ScrollX, project->ScrollY);
    ++checks;
    RenderFrame(*project, reference, 1000);
    if (surfaces.fond.Image() != reference.fond.Image()) ++mismatches;
  }
  std::vector<QPoint> Points() const {
    std::vector<QPoint> points;
    for (int i = 0; i <= project->Route.Last; ++i) points.push_back({project->Route.X[i], project->Route.Y[i]});
    return points;
  }
};

std::vector<QPoint> Block(int left, int top, int width, int height) {
  std::vector<QPoint> pixels;
  for (int y = top; y < top + height; ++y)
    for (int x = left; x < left + width; ++x) pixels.push_back({x, y});
  return pixels;
}

std::vector<QPoint> HorizontalLine(int y, int fromX, int toX) {
  std::vector<QPoint> pixels;
  for (int x = fromX; x <= toX; ++x) pixels.push_back({x, y});
  return pixels;
}

size_t Distinct(const std::vector<QPoint>& points) {
  std::set<std::pair<int, int>> seen;
  for (const QPoint& p : points) seen.insert({p.x(), p.y()});
  return seen.size();
}

TEST_F(TracerTest, NeighboursAreTakenInTheOrderOfTheNineOffsets) {
  Map(720, 576, Block(99, 199, 3, 3));
  EXPECT_EQ(Trace(100, 200), TTraceEnd::Exhausted);
  // The clicked pixel is the first head: its own probe (0, 0) comes fifth.
  const std::vector<QPoint> expected = {{99, 199},  {99, 200},  {99, 201},  {100, 199}, {100, 200},
                                        {100, 201}, {101, 199}, {101, 200}, {101, 201}};
  EXPECT_EQ(Points(), expected);
  EXPECT_EQ(surfaces.fond.Pixel(99, 199), kBlue);  // repainted as it is taken
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(project->Route.C[i], kBlue);
    EXPECT_EQ(project->Route.S[i], 0);
  }
}

TEST_F(TracerTest, NoColourIsNeverFollowed) {
  // A 1600 x 1200 map: what lies beyond the viewport reads as "no colour".
  Map(1600, 1200, Block(99, 199, 3, 3));
  project->Route.Append(5, 5, kBlue, 0);
  project->FollowColour = clNone;
  project->NewRouteMode = false;
  project->TraceRequested = true;
  TTracer tracer(*project, surfaces, host);
  tracer.Begin(800, 100);  // on the map, beyond the viewport
  EXPECT_EQ(tracer.Walk(), TTraceEnd::Exhausted);
  EXPECT_EQ(project->Route.Count(), 1);
  EXPECT_EQ(project->ScrollX, 0);
  EXPECT_EQ(project->ScrollY, 0);
}

TEST_F(TracerTest, MessagesAreProcessedOncePerQueueElement) {
  // The clicked pixel is one element; each pixel taken is one more.
  Map(720, 576, HorizontalLine(300, 100, 149));
  Trace(100, 300);
  EXPECT_EQ(project->Route.Count(), 50);
  EXPECT_EQ(host.pumps, 51);

  host.pumps = 0;
  Trace(10, 10);  // paper, not the followed colour
  EXPECT_EQ(project->Route.Count(), 0);
  EXPECT_EQ(host.pumps, 1);
}

TEST_F(TracerTest, StopTakesEffectAtTheNextQueueElement) {
  // From the line's left end: the clicked element takes two pixels, the next none, and
  // every later one the next pixel to the right.
  Map(720, 576, HorizontalLine(300, 100, 399));
  host.onPump = [this](int pump) {
    if (pump == 20) project->TraceRequested = false;
  };
  EXPECT_EQ(Trace(100, 300), TTraceEnd::Stopped);
  EXPECT_EQ(project->Route.Count(), 21);
  EXPECT_EQ(host.pumps, 21);
  EXPECT_EQ(project->Route.X[20], 120);
}

TEST_F(TracerTest, EqualColoursStillTakeEachPixelOnce) {
  Map(720, 576, Block(300, 300, 20, 7));
  EXPECT_EQ(Trace(310, 303, true, kRed), TTraceEnd::Exhausted);
  EXPECT_EQ(project->Route.Count(), 140);
  EXPECT_EQ(Distinct(Points()), 140u);
}

struct TCapacityCase {
  const char* name;
  int width, height;  // a red block in one viewport
  TTraceEnd end;
};

class TracerCapacity : public TracerTest, public ::testing::WithParamInterface<TCapacityCase> {};

TEST_P(TracerCapacity, RouteNeverGrowsPastItsTable) {
  const TCapacityCase& c = GetParam();
  std::vector<QPoint> red = Block(100, 100, c.width, c.height);
  const QPoint apart(600, 500);  // a stroke of its own, for a continuation
  red.push_back(apart);
  Map(720, 576, red);
  project->Route.Limit = kRouteCapacity;
  EXPECT_EQ(Trace(100 + c.width / 2, 100 + c.height / 2), c.end);
  const int taken = std::min(c.width * c.height, kRouteCapacity);
  EXPECT_EQ(project->Route.Count(), taken);
  EXPECT_EQ(Distinct(Points()), size_t(taken));
  // A continuation takes its pixel only while there is room for it.
  const bool full = project->Route.Full();
  EXPECT_EQ(Trace(apart.x(), apart.y(), false), full ? TTraceEnd::RouteFull : TTraceEnd::Exhausted);
  EXPECT_EQ(project->Route.Count(), full ? kRouteCapacity : taken + 1);
}

INSTANTIATE_TEST_SUITE_P(Blocks, TracerCapacity,
                         ::testing::Values(TCapacityCase{"OneBelowCapacity", 250, 144, TTraceEnd::Exhausted},  // 36000
                                           TCapacityCase{"ExactlyTheCapacity", 259, 139,
                                                         TTraceEnd::Exhausted},  // 36001
                                           TCapacityCase{"MoreThanTheCapacity", 200, 200, TTraceEnd::RouteFull}),
                         [](const auto& info) { return std::string(info.param.name); });

// The walk reads the composed viewport: a legend drawn in the followed colour across the
// route is followed like the route.
TEST_F(TracerTest, LegendInTheFollowedColourIsFollowed) {
  project->LegendActive = true;
  project->LegendMaximum = QStringLiteral("888");
  project->LegendX = 200;
  project->LegendY = 280;
  project->LegendFont = TFont{QStringLiteral("DejaVu Sans"), -30, kRed, fsBold};
  Map(720, 576, HorizontalLine(300, 100, 400));
  const QImage composed = surfaces.fond.Image().copy();
  Trace(100, 300);
  int legendPoints = 0;
  for (const QPoint& p : Points()) {
    ASSERT_EQ(RgbToColor(composed.pixel(p)), kRed) << p.x() << "," << p.y();
    legendPoints += p.y() != 300;
  }
  EXPECT_GT(legendPoints, 50) << "the digits' strokes are taken";
}

TEST_F(TracerTest, SegmentNumbersFollowTheLastPoint) {
  struct Row {
    const char* name;
    std::vector<int32_t> earlierSegments;  // points already in the route
    bool newRoute;
    int segment;
  };
  const Row rows[] = {
      {"NewRouteEmptiesTheRoute", {0, 0, 3}, true, 0},
      {"ContinuationOfSegmentZero", {0, 0}, false, 1},
      {"ContinuationOfSegmentFour", {0, 4}, false, 5},
      {"ContinuationOfAnEmptyRoute", {}, false, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    project->Route.Last = -1;
    Map(720, 576, Block(200, 200, 2, 2));
    for (const int32_t s : r.earlierSegments) project->Route.Append(5, 5, kRed, s);
    Trace(200, 200, r.newRoute);
    const int earlier = r.newRoute ? 0 : int(r.earlierSegments.size());
    ASSERT_EQ(project->Route.Count(), earlier + 4);
    EXPECT_EQ(project->CurrentSegment, r.segment);
    for (int i = earlier; i < earlier + 4; ++i) EXPECT_EQ(project->Route.S[i], r.segment);
    for (int i = 0; i < earlier; ++i) EXPECT_EQ(project->Route.S[i], r.earlierSegments[size_t(i)]);
  }
}

// A red line whose right half is another colour, traced from its left end: the other half
// is taken when every channel is within the tolerance of red.
struct TToleranceCase {
  const char* name;
  int tolerance;
  QRgb otherHalf;
  bool taken;
};

class TracerTolerance : public TracerTest, public ::testing::WithParamInterface<TToleranceCase> {};

TEST_P(TracerTolerance, TakesColoursWithinItOnEveryChannel) {
  const TToleranceCase& c = GetParam();
  Map(720, 576, HorizontalLine(300, 100, 199));
  for (int x = 200; x < 300; ++x) surfaces.Image1.Image().setPixel(x, 300, c.otherHalf);
  RenderFrame(*project, surfaces, 1000);
  project->ColourTolerance = c.tolerance;
  EXPECT_EQ(Trace(100, 300), TTraceEnd::Exhausted);
  EXPECT_EQ(project->Route.Count(), c.taken ? 200 : 100);
  EXPECT_EQ(Distinct(Points()), size_t(project->Route.Count()));
}

INSTANTIATE_TEST_SUITE_P(Colours, TracerTolerance,
                         ::testing::Values(TToleranceCase{"ZeroIsTheExactColour", 0, qRgb(254, 0, 0), false},
                                           TToleranceCase{"EveryChannelAtTheLimit", 5, qRgb(250, 5, 5), true},
                                           TToleranceCase{"RedOneBeyond", 5, qRgb(249, 0, 0), false},
                                           TToleranceCase{"GreenOneBeyond", 5, qRgb(255, 6, 0), false},
                                           TToleranceCase{"BlueOneBeyond", 5, qRgb(255, 0, 6), false},
                                           // Wide, and still not the white paper around the line.
                                           TToleranceCase{"Wide", 200, qRgb(55, 200, 200), true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct TScrollCase {
  const char* name;
  int mapWidth, mapHeight;
  std::vector<QPoint> line;
  QPoint start, startScroll, endScroll;
  QPoint step;  // each scroll move, until the bar's end clamps it
};

class TracerScroll : public TracerTest, public ::testing::WithParamInterface<TScrollCase> {};

std::vector<QPoint> VerticalLine(int x, int fromY, int toY) {
  std::vector<QPoint> pixels;
  for (int y = fromY; y <= toY; ++y) pixels.push_back({x, y});
  return pixels;
}

TEST_P(TracerScroll, ViewportFollowsTheNewestPointByTens) {
  const TScrollCase& c = GetParam();
  Map(c.mapWidth, c.mapHeight, c.line, c.startScroll.x(), c.startScroll.y());
  EXPECT_EQ(Trace(c.start.x(), c.start.y()), TTraceEnd::Exhausted);
  EXPECT_EQ(project->Route.Count(), int(c.line.size()));
  EXPECT_EQ(QPoint(project->ScrollX, project->ScrollY), c.endScroll);
  ASSERT_FALSE(host.scrolls.empty());
  // Each move asks for ten more than the scroll it starts from; the clamp holds the end.
  QPoint scroll = c.startScroll;
  for (const QPoint& asked : host.scrolls) {
    EXPECT_EQ(asked, scroll + c.step);
    scroll = QPoint(std::clamp(asked.x(), 0, c.mapWidth - kViewWidth),
                    std::clamp(asked.y(), 0, c.mapHeight - kViewHeight));
  }
  EXPECT_EQ(scroll, c.endScroll);
  // The redraws show the whole route: every point in view is in the route colour.
  for (const QPoint& p : c.line) {
    const QPoint view = p - c.endScroll;
    if (view.x() >= 0 && view.x() < kViewWidth && view.y() >= 0 && view.y() < kViewHeight) {
      EXPECT_EQ(surfaces.fond.Pixel(view.x(), view.y()), kBlue) << p.x() << "," << p.y();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Directions, TracerScroll,
    ::testing::Values(
        TScrollCase{"Right", 995, 576, HorizontalLine(300, 600, 994), {600, 300}, {0, 0}, {275, 0}, {10, 0}},
        TScrollCase{"Left", 995, 576, HorizontalLine(300, 0, 400), {400, 300}, {275, 0}, {0, 0}, {-10, 0}},
        TScrollCase{"Down", 720, 901, VerticalLine(300, 500, 900), {300, 500}, {0, 0}, {0, 325}, {0, 10}},
        TScrollCase{"Up", 720, 901, VerticalLine(300, 0, 400), {300, 400}, {0, 325}, {0, 0}, {0, -10}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

// Along the map's right edge the bar cannot follow: the walk must still take the whole
// band and leave the viewport exactly as the whole route drawn afresh.
TEST_F(TracerTest, RouteAlongTheMapsEdgeIsTakenWholeAndShownWhole) {
  Map(720, 1200, Block(712, 20, 6, 1160));
  // An earlier stroke in another colour, which the redraws show wherever it comes into view.
  project->Route.Append(100, 900, 0x0000FF00, 0);
  ASSERT_EQ(Trace(714, 20, /*newRoute=*/false), TTraceEnd::Exhausted);
  EXPECT_EQ(project->Route.Count(), 1 + 6 * 1160);
  EXPECT_EQ(project->ScrollX, 0);
  EXPECT_EQ(project->ScrollY, 620);  // by tens, until the last row (1179) is clear of the bottom margin
  const QImage walked = surfaces.fond.Image().copy();
  RenderFrame(*project, surfaces, 1000);
  EXPECT_EQ(walked, surfaces.fond.Image());
}

namespace {

// A walk whose viewport scrolls every way must leave, after each scroll, the picture a full
// redraw gives: the map, the earlier strokes in their own colours and the points taken.
struct TEveryWayCase {
  const char* name;
  bool legend;  // drawn in place in the viewport, whatever the scroll
};

class TracerScrollsEveryWay : public TracerTest, public ::testing::WithParamInterface<TEveryWayCase> {};

// A square spiral inwards, three pixels thick, over a 2000 x 1600 map: from its top-left
// end it runs right, down, left, up, and round again, each leg long enough to scroll.
std::vector<QPoint> Spiral() {
  std::vector<QPoint> pixels;
  const auto leg = [&](QPoint from, QPoint to) {
    const QPoint step((to.x() > from.x()) - (to.x() < from.x()), (to.y() > from.y()) - (to.y() < from.y()));
    for (QPoint p = from;; p += step) {
      for (int t = 0; t < 3; ++t) pixels.push_back(step.x() ? p + QPoint(0, t) : p + QPoint(t, 0));
      if (p == to) break;
    }
  };
  leg({20, 20}, {1960, 20});
  leg({1960, 20}, {1960, 1560});
  leg({1960, 1560}, {60, 1560});
  leg({60, 1560}, {60, 200});
  leg({60, 200}, {1500, 200});
  leg({1500, 200}, {1500, 1200});
  return pixels;
}

TEST_P(TracerScrollsEveryWay, EachScrollShowsAFullRedraw) {
  const TEveryWayCase& c = GetParam();
  project->LegendActive = c.legend;
  project->LegendMaximum = QStringLiteral("500");
  project->LegendX = 40;
  project->LegendY = 40;
  project->LegendFont = TFont{QStringLiteral("DejaVu Sans"), -30, 0x0000FF00, fsBold};
  const std::vector<QPoint> spiral = Spiral();
  Map(2000, 1600, spiral);
  // Earlier strokes all over the map, some on the spiral itself: a later point over an
  // earlier one shows, and an earlier one on the red hides that pixel from the walk.
  for (int y = 7; y < 1600; y += 53)
    for (int x = 11; x < 2000; x += 47) project->Route.Append(x, y, TColor(0x00101010 * ((x + y) % 13)), 0);
  for (int i = 0; i < 40; ++i)
    project->Route.Append(spiral[size_t(i) * 97].x(), spiral[size_t(i) * 97].y(), 0x00FFFF00, 0);
  const int earlier = project->Route.Count();
  RenderFrame(*project, surfaces, 1000);
  CheckEveryScroll();
  EXPECT_EQ(Trace(20, 21, /*newRoute=*/false), TTraceEnd::Exhausted);
  CheckAgainstFullRedraw();
  EXPECT_GT(project->Route.Count() - earlier, int(spiral.size()) * 9 / 10);
  std::set<int> steps;  // the ways the viewport moved
  QPoint before(0, 0);
  for (const QPoint& asked : host.scrolls) {
    steps.insert((asked.x() > before.x()) + 2 * (asked.x() < before.x()) + 4 * (asked.y() > before.y()) +
                 8 * (asked.y() < before.y()));
    before = QPoint(std::clamp(asked.x(), 0, 2000 - kViewWidth), std::clamp(asked.y(), 0, 1600 - kViewHeight));
  }
  EXPECT_TRUE(steps.count(1) && steps.count(2) && steps.count(4) && steps.count(8)) << "right, left, down and up";
  EXPECT_GT(checks, 300);
  EXPECT_EQ(mismatches, 0) << "of " << checks << " scrolls";
}

INSTANTIATE_TEST_SUITE_P(Routes, TracerScrollsEveryWay,
                         ::testing::Values(TEveryWayCase{"OverTheMap", false}, TEveryWayCase{"UnderALegend", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TracerTest, DemoRouteScrollsShowFullRedraws) {
  QImage map;
  ASSERT_TRUE(map.load(QStringLiteral(VIALU_SAMPLES "/demo_map.bmp")));
  surfaces.Image1.Image() = map.convertToFormat(QImage::Format_RGB32);
  SetMapSize(*project, map.width(), map.height());
  RenderFrame(*project, surfaces, 1000);
  CheckEveryScroll();
  EXPECT_EQ(Trace(demo::kRouteStartX, demo::kRouteStartY), TTraceEnd::Exhausted);
  CheckAgainstFullRedraw();
  EXPECT_EQ(project->Route.Count(), demo::kRoutePixelCount);
  EXPECT_GT(checks, 100);
  EXPECT_EQ(mismatches, 0) << "of " << checks << " scrolls";
}

}  // namespace
