#include "trace/smooth.h"

#include <cstdint>
#include <new>

namespace {

// The average of three coordinates, truncated towards zero. Summed in 64 bits: a route
// read from a parameter file may hold any 32-bit value.
inline int32_t Average(int32_t a, int32_t b, int32_t c) { return int32_t((int64_t(a) + b + c) / 3); }

}  // namespace

void SmoothPath(TProject& project) {
  const TRouteStore& route = project.Route;
  const int last = route.Count() - 1;
  if (last < 1) return;
  // Stale values beyond the points are kept only for a three-point route's middle point,
  // which is set below anyway.
  try {
    project.Smoothed.SX.resize(size_t(last) + 1);
    project.Smoothed.SY.resize(size_t(last) + 1);
  } catch (const std::bad_alloc&) {
    // No path, its memory given back: the lens travels the route's own points.
    project.Smoothed = {};
    return;
  }
  int32_t* sx = project.Smoothed.SX.data();
  int32_t* sy = project.Smoothed.SY.data();
  sx[0] = route.X[0];
  sy[0] = route.Y[0];
  sx[last] = route.X[last];
  sy[last] = route.Y[last];
  if (last == 2) {
    // No passes run for a single inner point: it keeps its own place, never a stale value.
    sx[1] = route.X[1];
    sy[1] = route.Y[1];
    return;
  }
  if (last < 3) return;

  for (int i = 1; i < last; ++i) {
    sx[i] = Average(route.X[i - 1], route.X[i], route.X[i + 1]);
    sy[i] = Average(route.Y[i - 1], route.Y[i], route.Y[i + 1]);
  }
  // In place and ascending: each point averages its left neighbour's value of this pass.
  for (int pass = 0; pass <= project.Smoothing; ++pass) {
    for (int i = 1; i < last; ++i) {
      sx[i] = Average(sx[i - 1], sx[i], sx[i + 1]);
      sy[i] = Average(sy[i - 1], sy[i], sy[i + 1]);
    }
  }
}
