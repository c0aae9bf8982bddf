#include "trace/segments.h"

#include <algorithm>

namespace {

int PointCount(const TRouteStore& route) { return route.Count(); }

}  // namespace

std::vector<int32_t> SegmentStarts(const TRouteStore& route) {
  std::vector<int32_t> starts;
  int32_t previous = 99999;  // "no point yet": tracing never numbers that many segments
  for (int i = 0; i < PointCount(route); ++i) {
    if (route.S[i] != previous) {
      starts.push_back(route.S[i]);
      previous = route.S[i];
    }
  }
  return starts;
}

QStringList SegmentItems(const TRouteStore& route, const QString& word) {
  QStringList items;
  for (const int32_t segment : SegmentStarts(route)) items << word + ' ' + QString::number(segment);
  return items;
}

std::optional<TColor> SegmentColour(const TRouteStore& route, int segment) {
  for (int i = 0; i < PointCount(route); ++i)
    if (route.S[i] == segment) return route.C[i];
  return std::nullopt;
}

void RecolourSegment(TRouteStore& route, int segment, TColor colour) {
  // The colours are copied (shared with an undo step) only when a point changes.
  const int count = PointCount(route);
  int i = 0;
  while (i < count && (route.S[i] != segment || route.C[i] == colour)) ++i;
  if (i == count) return;
  TColor* colours = route.Colours();
  for (; i < count; ++i)
    if (route.S[i] == segment) colours[i] = colour;
}
