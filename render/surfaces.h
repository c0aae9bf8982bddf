// The four surfaces that live for the whole run.
#pragma once
#include "render/surface.h"

struct TSurfaces {
  TSurface fond{kViewWidth, kViewHeight};  // the visible viewport
  TSurface Image1{100, 100};               // the whole map, or the display picture
  TSurface loupe{121, 105};                // the magnifier picture
  TSurface tempo{361, 249};                // the magnifier's scratch surface
};
