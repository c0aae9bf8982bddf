#include "render/magnifier.h"

#include <algorithm>

namespace {

// Map coordinates may hold any 32-bit value (a parameter file's route): sums are formed in
// 64 bits and a place this far beyond the viewport is as good as any farther one.
constexpr int64_t kFarAway = int64_t(1) << 28;
int Clamped(int64_t v) { return int(std::clamp(v, -kFarAway, kFarAway)); }

}  // namespace

void LoadMagnifierPicture(TSurfaces& surfaces, const QString& path) {
  surfaces.loupe.LoadFromFile(path);
  surfaces.tempo.SetSize(surfaces.loupe.Width(), surfaces.loupe.Height());
  surfaces.loupe.Flip();
}

std::optional<TMapPoint> MagnifierHead(const TProject& project, TProgress progress) {
  const TRouteStore& route = project.Route;
  const int last = route.Count() - 1;
  if (last < 0) return std::nullopt;
  if (last == 0) return TMapPoint{route.X[0], route.Y[0]};
  // The composer's last drawn point; a progress beyond the film's ends stays on the route.
  const int i = int(std::clamp<int64_t>(progress.Of(last), 0, last));
  // A path not yet made again for points just traced: the point itself.
  const TSmoothedPath& path = project.Smoothed;
  if (size_t(i) >= path.SX.size() || size_t(i) >= path.SY.size()) return TMapPoint{route.X[i], route.Y[i]};
  return TMapPoint{path.SX[i], path.SY[i]};
}

TRect MagnifierSource(int width, int height, int zoom, TMapPoint head, int scrollX, int scrollY) {
  return LensSource(width, height, zoom, int64_t(head.x) - scrollX, int64_t(head.y) - scrollY, kViewHeight);
}

TRect LensSource(int width, int height, int zoom, int64_t headX, int64_t headY, int viewHeight) {
  const int64_t w = int64_t(width) - zoom;
  int64_t h = int64_t(height) - zoom;
  const int64_t left = headX - w / 2;
  const int64_t top = headY - h / 2;
  if (top + h > viewHeight) h = viewHeight - top;
  return TRect{Clamped(left), Clamped(top), Clamped(left + w), Clamped(top + h)};
}

void DrawMagnifier(const TProject& project, TSurfaces& surfaces, TProgress progress, int scrollX, int scrollY) {
  const std::optional<TMapPoint> head = MagnifierHead(project, progress);
  if (!head) return;
  DrawLens(surfaces.loupe, surfaces.tempo, surfaces.fond, project.MagnifierZoom, int64_t(head->x) - scrollX,
           int64_t(head->y) - scrollY);
}

void DrawLens(TSurface& loupe, TSurface& tempo, TSurface& view, int zoom, int64_t headX, int64_t headY) {
  const int width = loupe.Width(), height = loupe.Height();
  const TRect picture{0, 0, width, height};

  tempo.StretchDraw(picture, LensSource(width, height, zoom, headX, headY, view.Height()), view);
  // Read afresh in every frame: the picture may have been replaced since the last one.
  const TColor outside = loupe.Pixel(1, 1);
  const TColor glass = loupe.Pixel(width / 2, height / 2);
  loupe.TransparentColor = glass;
  tempo.Draw(0, 0, picture, loupe, true);
  tempo.Flip();
  tempo.TransparentColor = outside;
  view.Draw(Clamped(headX - width / 2), Clamped(headY - height / 2), picture, tempo, true);
}
