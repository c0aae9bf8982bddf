#include "trace/segments.h"

#include <algorithm>

namespace {

// The points actually stored; a damaged Last never reads past the arrays.
int PointCount(const TRouteStore& route) { return std::clamp(route.Last + 1, 0, kRouteCapacity); }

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
  for (int i = 0; i < PointCount(route); ++i)
    if (route.S[i] == segment) route.C[i] = colour;
}
