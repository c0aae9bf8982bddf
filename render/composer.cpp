/*
 * Builds the viewport image back to front: the map region first, then route points, legend and
 * magnifier, each over what is already there, and flips once at the end. RouteSpanAt turns the
 * progress into point indices, which DrawRoute splits into a body in the points' own colours and a
 * cap in a single one. The film composer takes its span from the same function, so both agree on
 * which points a frame shows.
 */
#include "render/composer.h"

#include "model/notation.h"
#include "render/legend.h"
#include "render/magnifier.h"

#include <algorithm>

namespace {

// Writes map points into the viewport image; points outside it are dropped, never wrapped.
class TPointWriter {
public:
  TPointWriter(QImage& view, int scrollX, int scrollY)
      : bits(view.bits()), bytesPerLine(view.bytesPerLine()), width(view.width()), height(view.height()),
        scrollX(scrollX), scrollY(scrollY) {}

  void Put(int32_t mapX, int32_t mapY, QRgb rgb) const {
    const qint64 x = qint64(mapX) - scrollX, y = qint64(mapY) - scrollY;
    // A negative offset turns into a huge unsigned value, so one comparison rejects both sides:
    // mapX 5 with scrollX 10 gives -5, far above any width.
    if (quint64(x) >= quint64(width) || quint64(y) >= quint64(height)) return;
    reinterpret_cast<QRgb*>(bits + y * bytesPerLine)[x] = rgb;
  }

private:
  // Borrowed from the image, which must outlive the writer and keep its pixel buffer meanwhile.
  uchar* bits;
  qsizetype bytesPerLine;
  int width, height;
  qint64 scrollX, scrollY;
};

void DrawMapRegion(const TProject& project, TSurfaces& surfaces) {
  TSurface& view = surfaces.fond;
  const TRect whole{0, 0, view.Width(), view.Height()};
  // Same size as the view, so map pixels land one to one.
  const TRect region{project.ScrollX, project.ScrollY, project.ScrollX + view.Width(), project.ScrollY + view.Height()};
  view.StretchDraw(whole, region, surfaces.Image1);
}

void DrawRoute(const TProject& project, TSurface& view, TProgress progress) {
  const TRouteSpan span = RouteSpanAt(project, progress);
  if (span.last < 0) return;
  const TRouteStore& route = project.Route;
  const TPointWriter writer(view.Image(), project.ScrollX, project.ScrollY);
  const int64_t left = project.ScrollX, top = project.ScrollY;
  const int64_t right = left + view.Width(), bottom = top + view.Height();
  TColourRun run;
  // Blocks are only roughly near, so Put still clips each point; where the route crosses itself,
  // the later point wins.
  ForPointsNear(route, 0, span.capStart - 1, left, top, right, bottom,
                [&](int i) { writer.Put(route.X[i], route.Y[i], run.Resolve(route.C[i])); });
  const QRgb capRgb = ColorToRgb(project.EndCapColour);
  ForPointsNear(route, span.capStart, span.last, left, top, right, bottom,
                [&](int i) { writer.Put(route.X[i], route.Y[i], capRgb); });
}

}  // namespace

TRouteSpan RouteSpanAt(const TProject& project, TProgress progress) {
  const int routeLast = project.Route.Count() - 1;
  if (routeLast < 0) return {};
  // A progress beyond 1000 still draws no point past the route.
  const int last = int(std::min<qint64>(progress.Of(routeLast), routeLast));
  if (last < 0) return {};
  // One past `last` means an empty cap.
  qint64 capStart = qint64(last) + 1;
  if (project.EndCapActive && !progress.Whole())
    capStart = std::clamp<qint64>(qint64(last) - StrToInt(project.EndCapLength) + 1, 0, capStart);
  return {last, int(capStart)};
}

void RenderFrame(const TProject& project, TSurfaces& surfaces, TProgress progress) {
  DrawMapRegion(project, surfaces);
  DrawRoute(project, surfaces.fond, progress);
  if (project.LegendActive) DrawLegend(project, surfaces.fond, progress);
  // Last, so that the glass enlarges everything composed for this frame.
  if (project.MagnifierActive) DrawMagnifier(project, surfaces, progress, project.ScrollX, project.ScrollY);
  surfaces.fond.Flip();
}
