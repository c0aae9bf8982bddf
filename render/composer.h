// The frame composer: draws one frame of the film into the viewport surface, from
// scratch, so that frames can be drawn in any order, and presents it.
#pragma once
#include "model/project.h"
#include "render/surfaces.h"

// Draws the frame at `progress` (per mille of the route's points) with the project's
// scroll: the map region, the route with its end-cap, the legend, the magnifier; then
// presents `fond`. Throws EConvertError when the end-cap is on and its length is not an
// integer, or the legend is on and its maximum is not one.
void RenderFrame(const TProject& project, TSurfaces& surfaces, int progress);
