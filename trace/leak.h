// Whether a trace ran away from its line into the background. The walk is breadth-first,
// so its points come in fronts, each one step further from the start: along a line a
// front holds the line's width at each end the walk is following; spilled over an area it
// grows with every step. A front many times wider than the line is a leak.
#pragma once
#include <cstddef>
#include <vector>

class TLeakMeasure {
public:
  // Starts again for a new walk.
  void Reset() { fronts.clear(); }
  // Room for a point `depth` steps from the start, so that Add(depth) allocates nothing;
  // it counts no point, so it changes no measure. Throws std::bad_alloc.
  void Reserve(int depth) {
    if (depth >= int(fronts.size())) fronts.resize(std::size_t(depth) + 1, 0);
  }
  // A point taken `depth` steps (8-connected) from the start.
  void Add(int depth) {
    Reserve(depth);
    ++fronts[std::size_t(depth)];
  }
  // The most points taken at one depth.
  int WidestFront() const;
  // The widest front a line `lineWidth` pixels wide can make: its ends at a crossing, each
  // along the diagonal and then some; beyond it the trace spills over an area.
  static int FrontLimit(int lineWidth);
  bool Leaks(int lineWidth) const { return WidestFront() > FrontLimit(lineWidth); }

private:
  std::vector<int> fronts;  // points at each depth
};
