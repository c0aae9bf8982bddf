// The smoothed copy of the route that the magnifier travels along: repeated
// three-point averages, so the lens does not jitter over a thick line's pixels.
#pragma once
#include "model/project.h"

// Recomputes project.Smoothed from the raw route with project.Smoothing extra passes.
// The end points stay on the route; a route of fewer than two points is left alone. When
// memory refuses the path, it is emptied.
void SmoothPath(TProject& project);
