// Frame composition and map loading: RenderFrame of a full route, plain and with the
// legend, its shadow and the sample 300 x 300 lens, against the floor of a plain viewport
// copy; a film frame and its transparent overlay; loading an 8000 x 8000 map, and one pan
// step on that map.
#include "bench_run.h"
#include "render/composer.h"
#include "render/film_composer.h"
#include "render/magnifier.h"
#include "render/overlay_matte.h"
#include "trace/smooth.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

namespace {

constexpr int kBigSide = 8000;

// A full route (36001 points) winding across the viewport in three segments, one of
// them in the window-background system colour, as new traces are by default.
void MakeFullRoute(TProject& project, int originX, int originY) {
  const TColor colours[] = {0x0000FF, clWindow, 0x00A000};
  constexpr int kRowLength = 680;
  for (int i = 0; i < kRouteCapacity; ++i) {
    const int row = i / kRowLength, column = i % kRowLength;
    const int x = 20 + (row % 2 == 0 ? column : kRowLength - 1 - column);
    const int segment = i / 12001;
    project.Route.Append(originX + x, originY + 20 + row * 10, colours[segment], segment);
  }
  project.EndCapActive = true;
  project.EndCapColour = 0x00FFFF;
  project.EndCapLength = QStringLiteral("30");
}

void FillGradient(QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) row[x] = qRgb(x & 0xFF, y & 0xFF, (x + y) & 0xFF);
  }
}

struct TScene {
  std::unique_ptr<TProject> project = std::make_unique<TProject>();
  TSurfaces surfaces;
  TScene() {
    surfaces.Image1.SetSize(2000, 1500);
    FillGradient(surfaces.Image1.Image());
    project->ScrollX = 300;
    project->ScrollY = 200;
    MakeFullRoute(*project, project->ScrollX, project->ScrollY);
  }
};

void BM_RenderFrame(benchmark::State& state) {
  TScene scene;
  const int progress = int(state.range(0));
  for (auto _ : state) {
    RenderFrame(*scene.project, scene.surfaces, progress);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RenderFrame)->Arg(0)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Both overlays: a shadowed distance legend and the sample lens.
void AddOverlays(TScene& scene) {
  TProject& project = *scene.project;
  SmoothPath(project);
  project.LegendActive = true;
  project.LegendUnit = 1;
  project.LegendMaximum = QStringLiteral("120");
  project.LegendX = 40;
  project.LegendY = 30;
  project.LegendFont = TFont{QStringLiteral("DejaVu Sans"), -24, 0x00FFFF, fsBold};
  project.ShadowActive = true;
  project.ShadowColour = 0x202020;
  LoadMagnifierPicture(scene.surfaces, QStringLiteral(VIALU_SAMPLES "/loupe.bmp"));
  project.MagnifierActive = true;
  project.MagnifierZoom = 100;
}

// The same frames with both overlays.
void BM_RenderFrameOverlays(benchmark::State& state) {
  TScene scene;
  AddOverlays(scene);
  const int progress = int(state.range(0));
  for (auto _ : state) {
    RenderFrame(*scene.project, scene.surfaces, progress);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RenderFrameOverlays)->Arg(0)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);

// A film frame at 1080p or 2160p with every overlay and the whole route, at the size's
// default scale: the camera moving a pixel each frame (the map scaled afresh), or still.
void BM_ComposeFilmFrame(benchmark::State& state) {
  TScene scene;
  AddOverlays(scene);
  const int height = int(state.range(0));
  const bool moving = state.range(1) != 0;
  const TFilmShape shape = FilmShapeFor(height * 16 / 9, height, 2000, 1500);
  TFilmComposer composer;
  int step = 0;
  for (auto _ : state) {
    if (moving) scene.project->ScrollX = 300 + (step++ % 100);
    composer.Render(*scene.project, scene.surfaces, shape, 1000);
    benchmark::ClobberMemory();
  }
  state.SetLabel(moving ? "moving camera" : "still camera");
}
BENCHMARK(BM_ComposeFilmFrame)->ArgsProduct({{1080, 2160}, {1, 0}})->Unit(benchmark::kMillisecond);

// The transparent overlay of a 1080p or 2160p frame from its two compositions, over black
// and over white: the legend alone (progress 0) or with the whole route, whose rows lie
// close enough for the colour's bleed to fill most of the frame between them.
void BM_OverlayMatte(benchmark::State& state) {
  TScene scene;
  AddOverlays(scene);
  scene.project->MagnifierActive = false;
  const int height = int(state.range(0));
  const TFilmShape shape = FilmShapeFor(height * 16 / 9, height, 2000, 1500);
  TSurfaces mattes[2];
  TFilmComposer composers[2];
  for (int i = 0; i < 2; ++i) {
    mattes[i].Image1.SetSize(2000, 1500);
    mattes[i].Image1.Fill(i == 0 ? clBlack : TColor(0x00FFFFFF));
    composers[i].Render(*scene.project, mattes[i], shape, int(state.range(1)));
  }
  TOverlayMatte matte;
  for (auto _ : state) benchmark::DoNotOptimize(matte.Matte(composers[0].frame.Image(), composers[1].frame.Image()));
  state.SetLabel(state.range(1) == 0 ? "legend" : "legend and whole route");
}
BENCHMARK(BM_OverlayMatte)->ArgsProduct({{1080, 2160}, {0, 1000}})->Unit(benchmark::kMillisecond);

// The floor of a 1080p or 2160p frame: writing its bytes once.
void BM_FilmFrameWriteFloor(benchmark::State& state) {
  const int height = int(state.range(0));
  QImage frame(height * 16 / 9, height, QImage::Format_RGB32);
  for (auto _ : state) {
    frame.fill(Qt::black);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FilmFrameWriteFloor)->Arg(1080)->Arg(2160)->Unit(benchmark::kMillisecond);

// The floor: the 720 x 576 map region copied row by row into the viewport, nothing else.
void BM_CopyMapRegionFloor(benchmark::State& state) {
  TScene scene;
  const QImage& map = scene.surfaces.Image1.Image();
  QImage& view = scene.surfaces.fond.Image();
  const int sx = scene.project->ScrollX, sy = scene.project->ScrollY;
  for (auto _ : state) {
    uchar* out = view.bits();
    for (int y = 0; y < kViewHeight; ++y)
      std::memcpy(out + y * view.bytesPerLine(), map.constScanLine(sy + y) + sx * 4, kViewWidth * 4);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_CopyMapRegionFloor)->Unit(benchmark::kMicrosecond);

// An 8000 x 8000 24-bit map written once for the run.
const QString& BigMapPath() {
  static const QString path = [] {
    const QString file = BenchScratch() + QStringLiteral("/carte8000.bmp");
    QImage map(kBigSide, kBigSide, QImage::Format_RGB32);
    FillGradient(map);
    if (!map.save(file, "BMP")) qFatal("cannot write %s", qPrintable(file));
    return file;
  }();
  return path;
}

void BM_LoadMap8000(benchmark::State& state) {
  const QString& path = BigMapPath();
  TSurface map;
  for (auto _ : state) {
    map.LoadFromFile(path);
    benchmark::DoNotOptimize(map.Image().constBits());
  }
}
BENCHMARK(BM_LoadMap8000)->Unit(benchmark::kMillisecond)->Iterations(5);

// One pan step over the big map: scroll 10 pixels right and redraw the frame.
void BM_PanStep8000(benchmark::State& state) {
  TScene scene;
  scene.surfaces.Image1.LoadFromFile(BigMapPath());
  TProject& project = *scene.project;
  for (auto _ : state) {
    project.ScrollX += 10;
    if (project.ScrollX > kBigSide - kViewWidth) project.ScrollX = 0;
    RenderFrame(project, scene.surfaces, 500);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PanStep8000)->Unit(benchmark::kMicrosecond);

}  // namespace
