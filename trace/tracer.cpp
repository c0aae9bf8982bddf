#include "trace/tracer.h"

#include "render/composer.h"

#include <algorithm>
#include <climits>

namespace {

// The order in which a head's neighbours are probed, (0, 0) being the head itself: it
// decides the order of the route's points.
constexpr struct {
  int dx, dy;
} kOffsets[9] = {{-1, -1}, {-1, 0}, {-1, 1}, {0, -1}, {0, 0}, {0, 1}, {1, -1}, {1, 0}, {1, 1}};

// The viewport follows the newest point when it comes this close to an edge, by this step.
constexpr int kEdgeMargin = 5;
constexpr int kFarEdgeMargin = 10;
constexpr int kScrollStep = 10;

}  // namespace

void TQuietTraceHost::SetScroll(int x, int y) {
  const QPoint at = ClampedScroll(project, x, y);
  project.ScrollX = at.x();
  project.ScrollY = at.y();
}

TTracer::TTracer(TProject& p, TSurfaces& s, ITraceHost& h) : project(p), surfaces(s), host(h) {}

void TTracer::Begin(int mapX, int mapY) {
  TRouteStore& route = project.Route;
  if (project.NewRouteMode) {
    route.Last = -1;
    project.CurrentSegment = 0;
  } else if (route.Last >= 0 && route.Last < kRouteCapacity) {
    project.CurrentSegment = route.S[route.Last] == INT_MAX ? INT_MAX : route.S[route.Last] + 1;
  } else {
    project.CurrentSegment = 0;
  }
  queue.clear();
  // Beyond the viewport every pixel reads as "no colour": followed, it would take them all.
  if (project.FollowColour != clNone) queue.push_back({mapX, mapY});
  visitedWidth = std::max(project.MapWidth, 0);
  visitedHeight = std::max(project.MapHeight, 0);
  visited.assign(size_t(visitedWidth) * size_t(visitedHeight), false);
  routeFull = false;
  routeDrawnAtScroll.reset();
}

TTraceEnd TTracer::Walk() {
  bool stopped = false;
  while (!queue.empty()) {
    for (const auto& offset : kOffsets) ProbeNeighbour(offset.dx, offset.dy);
    if (!project.TraceRequested || routeFull) {
      stopped = !project.TraceRequested;
      queue.clear();
    }
    FollowLastPoint();
    if (!queue.empty()) queue.pop_front();
    host.ProcessMessages();
  }
  if (stopped) return TTraceEnd::Stopped;
  return routeFull ? TTraceEnd::RouteFull : TTraceEnd::Exhausted;
}

void TTracer::ProbeNeighbour(int dx, int dy) {
  const TPixel head = queue.front();
  const int x = head.x + dx, y = head.y + dy;
  const int viewX = x - project.ScrollX, viewY = y - project.ScrollY;
  if (!Follows(surfaces.fond.Pixel(viewX, viewY)) || Visited(x, y)) return;
  if (project.Route.Full()) {
    routeFull = true;
    return;
  }
  MarkVisited(x, y);
  project.Route.Append(x, y, project.RouteColour, project.CurrentSegment);
  queue.push_back({x, y});
  surfaces.fond.SetPixel(viewX, viewY, project.RouteColour);
  surfaces.fond.Flip();
}

bool TTracer::Visited(int x, int y) const {
  // Outside the map nothing can be taken.
  if (x < 0 || y < 0 || x >= visitedWidth || y >= visitedHeight) return true;
  return visited[size_t(y) * size_t(visitedWidth) + size_t(x)];
}

void TTracer::MarkVisited(int x, int y) { visited[size_t(y) * size_t(visitedWidth) + size_t(x)] = true; }

void TTracer::FollowLastPoint() {
  const TRouteStore& route = project.Route;
  if (route.Last < 0 || route.Last >= kRouteCapacity) return;
  // 64 bits: a route read from a parameter file may hold any coordinates.
  const int64_t lx = route.X[route.Last], ly = route.Y[route.Last];
  if (lx - project.ScrollX < kEdgeMargin) ScrollTo(project.ScrollX - kScrollStep, project.ScrollY);
  if (kViewWidth - kFarEdgeMargin < lx - project.ScrollX) ScrollTo(project.ScrollX + kScrollStep, project.ScrollY);
  if (ly - project.ScrollY < kEdgeMargin) ScrollTo(project.ScrollX, project.ScrollY - kScrollStep);
  if (kViewHeight - kFarEdgeMargin < ly - project.ScrollY) ScrollTo(project.ScrollX, project.ScrollY + kScrollStep);
}

void TTracer::ScrollTo(int x, int y) {
  host.SetScroll(x, y);
  // At a bar's end the scroll stays where the whole route was last drawn, and the points
  // taken since are painted already: drawing it all again would change no pixel, and
  // along a map's edge it would cost a full redraw per queue element.
  if (routeDrawnAtScroll && routeDrawnAtScroll->x == project.ScrollX && routeDrawnAtScroll->y == project.ScrollY)
    return;
  // The whole route, so pixels taken earlier show the route colour again wherever they
  // come back into view.
  RenderFrame(project, surfaces, 1000);
  routeDrawnAtScroll = TPixel{project.ScrollX, project.ScrollY};
}
