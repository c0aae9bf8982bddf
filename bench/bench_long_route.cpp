// Routes of millions of points: a trace of a spiral of 2 million, smoothing it, its project
// written and read back, a 1080p frame over a 16384 x 16384 map with the camera moving
// (a tenth of the route in view, and all of it), and the memory a 16-million-point route
// and 50 undo steps hold.
#include "render/composer.h"
#include "render/film_composer.h"
#include "session/paramfile.h"
#include "session/project_state.h"
#include "trace/smooth.h"
#include "trace/tracer.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int kLongRoute = 2000000;
constexpr int kHugeMap = 16384;

// A spiral of a 6-pixel-wide line, 2 million points, around the map's centre: every
// point is a pixel of the line, in the order a pen would draw it.
void SpiralRoute(TRouteStore& route, int points, int centreX, int centreY) {
  double angle = 0;
  while (route.Count() < points) {
    const double radius = 40 + 2.2 * angle;
    const int x = centreX + int(radius * std::cos(angle)), y = centreY + int(radius * std::sin(angle));
    for (int w = 0; w < 6 && route.Count() < points; ++w) route.Append(x + w, y, 0x0000FF, 0);
    angle += 1.0 / radius;
  }
}

std::unique_ptr<TProject> SpiralProject(int points) {
  auto p = std::make_unique<TProject>();
  SetMapSize(*p, kHugeMap, kHugeMap);
  p->MapName = QStringLiteral("carte.bmp");
  SpiralRoute(p->Route, points, kHugeMap / 2, kHugeMap / 2);
  return p;
}

long ResidentKiB() {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
  return 0;
}

}  // namespace

// The walk over a red band 3000 x 700 on a 3200 x 1000 map, about 2 million pixels taken
// as the viewport scrolls along.
static void BM_LongRoute_Trace2M(benchmark::State& state) {
  TSurfaces surfaces;
  QImage map(3200, 1000, QImage::Format_RGB32);
  map.fill(qRgb(255, 255, 255));
  for (int y = 150; y < 850; ++y)
    for (int x = 100; x < 3100; ++x) map.setPixel(x, y, qRgb(255, 0, 0));
  int taken = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto p = std::make_unique<TProject>();
    surfaces.Image1.Image() = map;
    SetMapSize(*p, map.width(), map.height());
    p->ScrollY = 150;
    RenderFrame(*p, surfaces, kWholeRoute);
    p->FollowColour = 0x000000FF;
    p->RouteColour = 0x00FF0000;
    p->NewRouteMode = p->TraceRequested = true;
    TQuietTraceHost host(*p);
    TTracer tracer(*p, surfaces, host);
    state.ResumeTiming();
    tracer.Begin(100, 500);
    tracer.Walk();
    taken = p->Route.Count();
  }
  state.counters["points"] = taken;
}
BENCHMARK(BM_LongRoute_Trace2M)->Unit(benchmark::kMillisecond)->Iterations(1);

static void BM_LongRoute_Smooth2M(benchmark::State& state) {
  auto p = SpiralProject(kLongRoute);
  p->Smoothing = int(state.range(0));
  for (auto _ : state) SmoothPath(*p);
}
BENCHMARK(BM_LongRoute_Smooth2M)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

static void BM_LongRoute_Save2M(benchmark::State& state) {
  auto p = SpiralProject(kLongRoute);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("carte.vrd"));
  for (auto _ : state) SaveParamFile(*p, path);
  state.counters["MB"] = double(QFile(path).size()) / 1e6;
}
BENCHMARK(BM_LongRoute_Save2M)->Unit(benchmark::kMillisecond);

static void BM_LongRoute_Read2M(benchmark::State& state) {
  auto p = SpiralProject(kLongRoute);
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("carte.vrd"));
  SaveParamFile(*p, path);
  for (auto _ : state) {
    auto read = std::make_unique<TProject>();
    ReadParamFile(path, *read);
    if (read->Route.Count() != kLongRoute) state.SkipWithError("route not read whole");
  }
}
BENCHMARK(BM_LongRoute_Read2M)->Unit(benchmark::kMillisecond);

// A 1080p film frame, the camera moving each frame: over the spiral, a part of the route in
// view (arg 10, the points drawn counted), or a route of 2 million points that all lie in
// the view, going over it four times (arg 100).
static void BM_LongRoute_Frame1080(benchmark::State& state) {
  const bool whole = state.range(0) == 100;
  auto p = whole ? std::make_unique<TProject>() : SpiralProject(kLongRoute);
  if (whole) {
    SetMapSize(*p, kHugeMap, kHugeMap);
    for (int i = 0; i < kLongRoute; ++i)
      p->Route.Append(kHugeMap / 2 - 300 + i % 600, kHugeMap / 2 - 250 + (i / 600) % 480, 0x0000FF, 0);
  }
  TSurfaces surfaces;
  surfaces.Image1.Image() = QImage(kHugeMap, kHugeMap, QImage::Format_RGB32);
  surfaces.Image1.Image().fill(qRgb(230, 230, 210));
  const TFilmShape shape = FilmShapeFor(1920, 1080, kHugeMap, kHugeMap);
  TFilmComposer composer;
  int step = 0;
  for (auto _ : state) {
    p->ScrollX = kHugeMap / 2 - 360 - (whole ? 0 : 900) + step % 50;
    p->ScrollY = kHugeMap / 2 - 288 + step % 30;
    ++step;
    composer.Render(*p, surfaces, shape, kWholeRoute);
    benchmark::ClobberMemory();
  }
  int inView = 0;
  for (int i = 0; i < p->Route.Count(); ++i)
    inView += std::abs(p->Route.X[size_t(i)] - p->ScrollX - 360) < 520 && std::abs(p->Route.Y[size_t(i)] - p->ScrollY - 288) < 300;
  state.counters["share_in_view"] = double(inView) / p->Route.Count();
}
BENCHMARK(BM_LongRoute_Frame1080)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// A 16-million-point route, smoothed, with 50 undo states that each changed a setting:
// the memory they hold against the route's own 16 bytes a point.
static void BM_LongRoute_Memory16MUndo50(benchmark::State& state) {
  for (auto _ : state) {
    const long before = ResidentKiB();
    auto p = SpiralProject(16000000);
    SmoothPath(*p);
    std::vector<TProjectState> steps{TProjectState::Of(*p)};
    for (int i = 0; i < 50; ++i) {
      p->LegendX = i;
      steps.push_back(TProjectState::Of(*p, &steps.back()));
    }
    const double routeBytes = 16.0 * p->Route.Count();
    state.counters["peak_over_route"] = double(ResidentKiB() - before) * 1024 / routeBytes;
  }
}
BENCHMARK(BM_LongRoute_Memory16MUndo50)->Unit(benchmark::kMillisecond)->Iterations(1);
