// The route's points by position, so that a strip of the viewport is drawn from the
// points inside it rather than from a pass over the whole route.
#pragma once
#include "model/project.h"
#include "render/surface.h"

#include <cstdint>
#include <vector>

class TRouteGrid {
public:
  // Indexes points 0 to route.Last over a map of this size; points beyond the map go to
  // the cells at its border, which every area reaching past the map visits.
  void Reset(const TRouteStore& route, int mapWidth, int mapHeight);
  void Add(const TRouteStore& route, int index);
  // Writes the route's points inside `area` (map coordinates) into `view`, whose origin is
  // the map point (scrollX, scrollY), in route order: a later point over an earlier one
  // wins, as when the whole route is drawn.
  void Draw(const TRouteStore& route, const TRect& area, QImage& view, int scrollX, int scrollY) const;

private:
  int Column(int64_t x) const;
  int Row(int64_t y) const;

  int columns = 0, rows = 0;
  std::vector<std::vector<int32_t>> cells;  // row by row, each in route order
};
