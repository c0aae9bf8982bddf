// The frame composer: draws one frame of the film into the viewport surface, from
// scratch, so that frames can be drawn in any order, and presents it.
#pragma once
#include "model/progress.h"
#include "model/project.h"
#include "render/surfaces.h"

#include <algorithm>

// Draws the frame at `progress` (of the route's points: per mille, or finer) with the project's
// scroll: the map region, the route with its end-cap, the legend, the magnifier; then
// presents `fond`. Throws EConvertError when the end-cap is on and its length is not an
// integer, or the legend is on and its maximum is not one.
void RenderFrame(const TProject& project, TSurfaces& surfaces, TProgress progress);

// The route points a frame draws: 0 to `last` (none when -1), those from `capStart` on in
// the end-cap colour (the end-cap is on and the film not at its end). Throws EConvertError
// when the end-cap is on and its length is not an integer.
struct TRouteSpan {
  int last = -1;
  int capStart = 0;
};
TRouteSpan RouteSpanAt(const TProject& project, TProgress progress);

// Calls draw(i) for the points i from `first` to `last` whose block of points reaches into
// the map area [left, right) x [top, bottom), in route order; the other blocks cannot show
// there, so a long route costs what lies near the view.
template <class Draw>
void ForPointsNear(const TRouteStore& route, int first, int last, int64_t left, int64_t top, int64_t right,
                   int64_t bottom, Draw draw) {
  last = std::min(last, route.Count() - 1);
  for (int start = std::max(first, 0); start <= last;) {
    const size_t block = size_t(start) / kRouteBlock;
    const int end = std::min<int>(last, int((block + 1) * kRouteBlock) - 1);
    const TRouteBox& box = route.Boxes[block];
    if (box.right >= left && box.left < right && box.bottom >= top && box.top < bottom)
      for (int i = start; i <= end; ++i) draw(i);
    start = end + 1;
  }
}

// Resolves a colour once per run of equal values: a system colour costs a palette lookup.
struct TColourRun {
  TColor colour = clNone;
  QRgb rgb = ColorToRgb(clNone);
  QRgb Resolve(TColor c) {
    if (c != colour) {
      colour = c;
      rgb = ColorToRgb(c);
    }
    return rgb;
  }
};
