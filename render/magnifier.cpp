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

std::optional<TMapPoint> MagnifierHead(const TProject& project, int progress) {
  const TRouteStore& route = project.Route;
  const int last = route.Last;
  if (last < 0 || last >= kRouteCapacity) return std::nullopt;
  if (last == 0) return TMapPoint{route.X[0], route.Y[0]};
  // The composer's last drawn point; a progress beyond the film's ends stays on the route.
  const int i = int(std::clamp<int64_t>(int64_t(progress) * last / 1000, 0, last));
  return TMapPoint{project.Smoothed.SX[i], project.Smoothed.SY[i]};
}

TRect MagnifierSource(int width, int height, int zoom, TMapPoint head, int scrollX, int scrollY) {
  const int64_t w = int64_t(width) - zoom;
  int64_t h = int64_t(height) - zoom;
  const int64_t left = head.x - w / 2 - scrollX;
  const int64_t top = head.y - h / 2 - scrollY;
  if (top + h > kViewHeight) h = kViewHeight - top;
  return TRect{Clamped(left), Clamped(top), Clamped(left + w), Clamped(top + h)};
}

void DrawMagnifier(const TProject& project, TSurfaces& surfaces, int progress, int scrollX, int scrollY) {
  const std::optional<TMapPoint> head = MagnifierHead(project, progress);
  if (!head) return;
  TSurface &loupe = surfaces.loupe, &tempo = surfaces.tempo, &view = surfaces.fond;
  const int width = loupe.Width(), height = loupe.Height();
  const TRect picture{0, 0, width, height};

  tempo.StretchDraw(picture, MagnifierSource(width, height, project.MagnifierZoom, *head, scrollX, scrollY), view);
  // Read afresh in every frame: the picture may have been replaced since the last one.
  const TColor outside = loupe.Pixel(1, 1);
  const TColor glass = loupe.Pixel(width / 2, height / 2);
  loupe.TransparentColor = glass;
  tempo.Draw(0, 0, picture, loupe, true);
  tempo.Flip();
  tempo.TransparentColor = outside;
  view.Draw(Clamped(int64_t(head->x) - width / 2 - scrollX), Clamped(int64_t(head->y) - height / 2 - scrollY),
            picture, tempo, true);
}
