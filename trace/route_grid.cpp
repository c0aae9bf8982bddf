/*
 * Sorts route point indexes into a row-major grid of square cells, so that drawing a rectangle
 * reads only the cells it overlaps. Reset sizes the grid and must run before Add or Draw. Cells
 * hold indexes alone; Draw reads coordinates and colours from the route.
 */
#include "trace/route_grid.h"

#include "render/composer.h"

#include <algorithm>

namespace {

// Square cells this many map pixels wide: a 10-pixel strip across the viewport visits a
// few dozen.
constexpr int kCellSize = 64;

}  // namespace

void TRouteGrid::Reset(const TRouteStore& route, int mapWidth, int mapHeight) {
  // Rounded up: a 130-pixel map gets 3 columns. Without the minimum of 1, an empty map would leave
  // Column and Row clamping to -1.
  columns = std::max(1, (mapWidth + kCellSize - 1) / kCellSize);
  rows = std::max(1, (mapHeight + kCellSize - 1) / kCellSize);
  cells.assign(size_t(columns) * size_t(rows), {});
  for (int i = 0; i < route.Count(); ++i) Add(route, i);
}

int TRouteGrid::Column(int64_t x) const { return int(std::clamp<int64_t>(x / kCellSize, 0, columns - 1)); }
int TRouteGrid::Row(int64_t y) const { return int(std::clamp<int64_t>(y / kCellSize, 0, rows - 1)); }

void TRouteGrid::Add(const TRouteStore& route, int index) {
  cells[size_t(Row(route.Y[index])) * size_t(columns) + size_t(Column(route.X[index]))].push_back(index);
}

void TRouteGrid::Draw(const TRouteStore& route, const TRect& area, QImage& view, int scrollX, int scrollY) const {
  if (area.Empty()) return;
  // Clipped to the view too: a point is written only where it shows.
  const int64_t left = std::max<int64_t>(area.left, scrollX),
                right = std::min<int64_t>(area.right, int64_t(scrollX) + view.width());
  const int64_t top = std::max<int64_t>(area.top, scrollY),
                bottom = std::min<int64_t>(area.bottom, int64_t(scrollY) + view.height());
  if (left >= right || top >= bottom) return;
  uchar* bits = view.bits();
  const qsizetype bytesPerLine = view.bytesPerLine();
  TColourRun run;
  // Cells are not visited in route order, but points on the same pixel share a cell, so the last
  // one added still wins.
  for (int row = Row(top); row <= Row(bottom - 1); ++row)
    for (int column = Column(left); column <= Column(right - 1); ++column)
      for (const int32_t i : cells[size_t(row) * size_t(columns) + size_t(column)]) {
        const int64_t x = route.X[i], y = route.Y[i];
        // Visited cells can reach past the area, and border cells hold points from beyond the map.
        if (x < left || x >= right || y < top || y >= bottom) continue;
        reinterpret_cast<QRgb*>(bits + (y - scrollY) * bytesPerLine)[x - scrollX] = run.Resolve(route.C[i]);
      }
}
