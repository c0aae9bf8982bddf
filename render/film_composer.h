// Frames at the film's own size: the map scaled, and the route, end-cap, legend and lens
// drawn at the film's resolution, framing the part of the map the viewport's camera
// frames, centred on the same point.
#pragma once
#include "model/film_shape.h"
#include "render/surfaces.h"

class TFilmComposer {
public:
  // Draws the frame at `progress` with the project's scroll as the camera into `frame`,
  // sized to the shape. Throws as RenderFrame does.
  void Render(const TProject& project, TSurfaces& surfaces, const TFilmShape& shape, int progress);

  TSurface frame;
};
