// The frame composer: draws one frame of the film into the viewport surface, from
// scratch, so that frames can be drawn in any order, and presents it.
#pragma once
#include "model/progress.h"
#include "model/project.h"
#include "render/surfaces.h"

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
