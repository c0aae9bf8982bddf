// Tracing figures: whole traces in the window (message pump and presenting included), the
// walk alone, the message pump alone, and the smoothed path at the route's capacity.
#include "bench_window.h"
#include "render/composer.h"
#include "trace/line_sample.h"
#include "trace/smooth.h"
#include "trace/tracer.h"

#include "../samples/demo_route.h"
#include "../tests/lossy_map.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr TColor kRed = 0x000000FF;
constexpr TColor kBlue = 0x00FF0000;

// A paper map with one red rectangle: the route to follow.
QImage MapWithBlock(int width, int height, const QRect& block) {
  QImage map(width, height, QImage::Format_RGB32);
  map.fill(Qt::white);
  for (int y = block.top(); y <= block.bottom(); ++y)
    for (int x = block.left(); x <= block.right(); ++x) map.setPixel(x, y, ColorToRgb(kRed));
  return map;
}

// 259 x 139 = 36001 pixels, the route's capacity, inside one viewport: no scrolling.
const QRect kCapacityBlock(200, 200, 259, 139);
// A band 10 pixels high across a 3600-pixel-wide map, traced from its left end: the
// viewport scrolls along it all the way.
const QRect kBand(0, 300, 3600, 10);

// The window shown on the offscreen platform with a map loaded, traced as a user does.
class TWindowBench : TBenchWindow {
public:
  explicit TWindowBench(const QString& mapPath) { LoadMap(mapPath); }
  explicit TWindowBench(const QImage& map) { LoadMap(map); }

  // Back to the map without a route, as before the first trace.
  void Reset() {
    form.session.ForgetRoute();
    form.SetScroll(0, 0);
    form.Redraw();
    dialogs.messages.clear();
  }
  int Trace(QPoint at) {
    dialogs.colourAnswers.push_back(kBlue);
    form.calculiti->click();
    Send(QEvent::MouseMove, at, Qt::NoButton);
    Send(QEvent::MouseButtonPress, at, Qt::LeftButton);
    return form.project.Route.Count();
  }
  void ProcessMessages() { form.ProcessMessages(); }

private:
  void Send(QEvent::Type type, QPoint at, Qt::MouseButton button) {
    QMouseEvent event(type, at, form.fond->mapToGlobal(at), button, button, Qt::NoModifier);
    QApplication::sendEvent(form.fond, &event);
  }
};

void RunWindowTrace(benchmark::State& state, TWindowBench& bench, QPoint start) {
  int points = 0;
  for (auto _ : state) {
    state.PauseTiming();
    bench.Reset();
    state.ResumeTiming();
    points = bench.Trace(start);
  }
  state.counters["points"] = points;
  state.SetItemsProcessed(state.iterations() * points);
}

void BM_TraceInWindow_36001Points_OneViewport(benchmark::State& state) {
  TWindowBench bench(MapWithBlock(720, 576, kCapacityBlock));
  RunWindowTrace(state, bench, kCapacityBlock.center());
}
BENCHMARK(BM_TraceInWindow_36001Points_OneViewport)->Unit(benchmark::kMillisecond);

void BM_TraceInWindow_36000Points_Scrolling(benchmark::State& state) {
  TWindowBench bench(MapWithBlock(kBand.width(), 576, kBand));
  RunWindowTrace(state, bench, {0, kBand.top() + 5});
}
BENCHMARK(BM_TraceInWindow_36000Points_Scrolling)->Unit(benchmark::kMillisecond);

// A route running down the map's right edge: the newest point stays in the viewport's
// right margin while the bar has nowhere further to go.
const QRect kRightEdgeBand(712, 20, 6, 1160);

void BM_TraceInWindow_AlongTheMapsRightEdge(benchmark::State& state) {
  TWindowBench bench(MapWithBlock(720, 1200, kRightEdgeBand));
  RunWindowTrace(state, bench, {kRightEdgeBand.center().x(), kRightEdgeBand.top()});
}
BENCHMARK(BM_TraceInWindow_AlongTheMapsRightEdge)->Unit(benchmark::kMillisecond);

void BM_TraceInWindow_DemoRoute(benchmark::State& state) {
  TWindowBench bench(QStringLiteral(VIALU_SAMPLES "/demo_map.bmp"));
  RunWindowTrace(state, bench, {demo::kRouteStartX, demo::kRouteStartY});
}
BENCHMARK(BM_TraceInWindow_DemoRoute)->Unit(benchmark::kMillisecond);

// The pump alone: one processEvents per queue element of a 36001-point trace.
void BM_ProcessMessages_36002Times(benchmark::State& state) {
  TWindowBench bench(MapWithBlock(720, 576, kCapacityBlock));
  for (auto _ : state)
    for (int i = 0; i < kRouteCapacity + 1; ++i) bench.ProcessMessages();
}
BENCHMARK(BM_ProcessMessages_36002Times)->Unit(benchmark::kMillisecond);

// The walk alone over the same routes: no pump, no presenting.
void RunWalk(benchmark::State& state, const QImage& map, QPoint start, int tolerance = 0) {
  auto project = std::make_unique<TProject>();
  TSurfaces surfaces;
  surfaces.Image1.Image() = map;
  SetMapSize(*project, map.width(), map.height());
  project->FollowColour = kRed;
  project->RouteColour = kBlue;
  project->NewRouteMode = true;
  project->ColourTolerance = tolerance;
  TQuietTraceHost host(*project);
  for (auto _ : state) {
    state.PauseTiming();
    project->Route.Last = -1;
    host.SetScroll(0, 0);
    RenderFrame(*project, surfaces, 1000);
    project->TraceRequested = true;
    state.ResumeTiming();
    TTracer tracer(*project, surfaces, host);
    tracer.Begin(start.x(), start.y());
    benchmark::DoNotOptimize(tracer.Walk());
  }
  state.counters["points"] = project->Route.Count();
  state.SetItemsProcessed(state.iterations() * project->Route.Count());
}

void BM_Walk_36001Points_OneViewport(benchmark::State& state) {
  RunWalk(state, MapWithBlock(720, 576, kCapacityBlock), kCapacityBlock.center());
}
BENCHMARK(BM_Walk_36001Points_OneViewport)->Unit(benchmark::kMillisecond);

// The same walk comparing each channel, as for a JPEG map.
void BM_Walk_36001Points_OneViewport_Tolerance48(benchmark::State& state) {
  RunWalk(state, MapWithBlock(720, 576, kCapacityBlock), kCapacityBlock.center(), 48);
}
BENCHMARK(BM_Walk_36001Points_OneViewport_Tolerance48)->Unit(benchmark::kMillisecond);

void BM_Walk_36000Points_Scrolling(benchmark::State& state) {
  RunWalk(state, MapWithBlock(kBand.width(), 576, kBand), {0, kBand.top() + 5});
}
BENCHMARK(BM_Walk_36000Points_Scrolling)->Unit(benchmark::kMillisecond);

// What a click on a JPEG map's route costs before the walk: the line sampled around it.
void BM_SampleLine_JpegRoute(benchmark::State& state) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  DrawLossyMap(TLossyMap{}).save(&buffer, "JPEG", 75);
  TSurface view;
  view.Image() = QImage::fromData(bytes, "JPEG").convertToFormat(QImage::Format_RGB32).copy(0, 0, 720, 576);
  for (auto _ : state) benchmark::DoNotOptimize(SampleLine(view, RouteClick().x(), RouteClick().y()));
}
BENCHMARK(BM_SampleLine_JpegRoute)->Unit(benchmark::kMicrosecond);

void BM_SmoothPath_36001Points_50Passes(benchmark::State& state) {
  auto project = std::make_unique<TProject>();
  // A thick line's breadth-first order: the jitter the smoothing is there for.
  for (int i = 0; i < kRouteCapacity; ++i) project->Route.Append(200 + i / 12, 300 + (i * 7) % 12, kBlue, 0);
  project->Smoothing = 50;
  for (auto _ : state) {
    SmoothPath(*project);
    benchmark::DoNotOptimize(project->Smoothed.SX[kRouteCapacity / 2]);
  }
}
BENCHMARK(BM_SmoothPath_36001Points_50Passes)->Unit(benchmark::kMillisecond);

}  // namespace
