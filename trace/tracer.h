// The route tracer's walk: breadth-first over 8-connected viewport pixels of the followed
// colour (or within the project's tolerance of it), appending each pixel reached to the
// route and scrolling along with it.
#pragma once
#include "model/project.h"
#include "render/surfaces.h"
#include "render/view_store.h"
#include "trace/leak.h"
#include "trace/route_grid.h"

#include <deque>
#include <optional>
#include <vector>

// What the walk needs from whoever shows it: the window in the program.
class ITraceHost {
public:
  virtual ~ITraceHost() = default;
  // Moves the viewport's origin as the scroll bars do: clamped to their ranges, and
  // project.ScrollX / ScrollY follow. Draws nothing: the walk draws the step's picture.
  virtual void SetScroll(int x, int y) = 0;
  // Processes the pending window messages once; a stop may be confirmed in there.
  virtual void ProcessMessages() = 0;
};

// A host without a window: the scroll is clamped to the map, no message is processed.
class TQuietTraceHost : public ITraceHost {
public:
  explicit TQuietTraceHost(TProject& project) : project(project) {}
  void SetScroll(int x, int y) override;
  void ProcessMessages() override {}

private:
  TProject& project;
};

enum class TTraceEnd {
  Exhausted,    // every reachable pixel was taken
  Stopped,      // project.TraceRequested was cleared during the walk
  RouteFull,    // a pixel was found with the route at kRouteLimit; the points so far stay
  OutOfMemory,  // the route is full for want of memory: the points so far stay
  Leaked,       // the session's verdict on a walk that ran away from its line (TLeakMeasure)
};

class TTracer {
public:
  TTracer(TProject& project, TSurfaces& surfaces, ITraceHost& host);

  // Prepares a trace from the map pixel (x, y): a new route (NewRouteMode) is emptied and
  // numbered 0, a continuation takes the next segment number (0 on an empty route).
  void Begin(int mapX, int mapY);
  // Walks until the queue is exhausted, a stop is seen or the route is full; reads
  // project.FollowColour, ColourTolerance and RouteColour, and processes messages once per
  // queue element.
  TTraceEnd Walk();

  // One probe of the walk, at offset (dx, dy) from the head of the queue.
  void ProbeNeighbour(int dx, int dy);

  // How the walk's points spread, front by front: whether it ran away from its line.
  const TLeakMeasure& Spread() const { return spread; }

private:
  struct TPixel {
    int x, y;
  };
  // A pixel counts as visited once taken. The repaint in the route colour marks it on the
  // viewport too; this map of our own also holds when the two colours are equal.
  bool Visited(int x, int y) const;
  // A pixel of the followed colour, or within the tolerance of it. At 0 the comparison
  // stays the plain one, as fast as the walk always was.
  bool Follows(TColor pixel) const {
    const int tolerance = project.ColourTolerance;
    return tolerance <= 0 ? pixel == project.FollowColour : ColoursWithin(pixel, project.FollowColour, tolerance);
  }
  void MarkVisited(int x, int y);
  void FollowLastPoint();
  void ScrollTo(int x, int y);
  // After a scroll from `from`: moves what stays in view and draws the strips it uncovers.
  void ShowScrolled(TPixel from);

  TProject& project;
  TSurfaces& surfaces;
  ITraceHost& host;
  std::deque<TPixel> queue;
  // The queue holds one breadth-first front after another: the heads left of the front
  // being walked, the points found for the next one, and the front's steps from the start.
  int frontLeft = 0, nextFront = 0, depth = 0;
  TLeakMeasure spread;
  std::vector<bool> visited;  // over the map, row by row
  int visitedWidth = 0, visitedHeight = 0;
  bool routeFull = false, memoryRefused = false;
  // The scroll at which the viewport last showed the whole route as the walk drew it.
  std::optional<TPixel> routeDrawnAtScroll;
  TRouteGrid grid;   // the route's points by position, for the strips a scroll uncovers
  TViewStore store;  // scrolls the viewport's picture without moving its pixels
  // The map area the store holds as the whole route drawn afresh: the view and what was
  // drawn ahead of it in the direction of the scroll.
  std::optional<TRect> ready;
};
