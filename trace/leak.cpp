#include "trace/leak.h"

#include <algorithm>

namespace {

// Four ends (a crossing), each up to four times the line's width across: a diagonal front
// cuts a line at 45 degrees over 2.8 times its width.
constexpr int kEnds = 4;
constexpr int kWidthsPerEnd = 4;
// A line's anti-aliased edges, which a tolerance takes, beyond its sampled core.
constexpr int kEdges = 2;
constexpr int kNarrowest = 3;

}  // namespace

int TLeakMeasure::WidestFront() const { return fronts.empty() ? 0 : *std::max_element(fronts.begin(), fronts.end()); }

int TLeakMeasure::FrontLimit(int lineWidth) { return kEnds * kWidthsPerEnd * std::max(lineWidth + kEdges, kNarrowest); }
