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
  grid.Reset(route, project.MapWidth, project.MapHeight);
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
  store.Release();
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
  grid.Add(project.Route, project.Route.Last);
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
  const TPixel from{project.ScrollX, project.ScrollY};
  host.SetScroll(x, y);
  // At a bar's end the scroll stays where the whole route was last drawn, and the points
  // taken since are painted already: drawing it all again would change no pixel, and
  // along a map's edge it would cost a full redraw per queue element.
  if (routeDrawnAtScroll && routeDrawnAtScroll->x == project.ScrollX && routeDrawnAtScroll->y == project.ScrollY)
    return;
  // What stays in view is the whole route already when the walk drew it at the scroll it
  // moves from. The legend and the lens stay put in the viewport while the map moves, and
  // the first scroll starts from whatever the window showed: those draw it all again,
  // with the whole route, so pixels taken earlier show the route colour again wherever
  // they come back into view.
  const bool shown = routeDrawnAtScroll && routeDrawnAtScroll->x == from.x && routeDrawnAtScroll->y == from.y;
  if (shown && !project.LegendActive && !project.MagnifierActive)
    ShowScrolled(from);
  else
    RenderFrame(project, surfaces, 1000);
  routeDrawnAtScroll = TPixel{project.ScrollX, project.ScrollY};
}

void TTracer::ShowScrolled(TPixel from) {
  TSurface& view = surfaces.fond;
  const int dx = project.ScrollX - from.x, dy = project.ScrollY - from.y;
  const int width = view.Width(), height = view.Height();
  store.Shift(view, dx, dy);
  // The uncovered columns over the full height, then the uncovered rows between them.
  const int keptLeft = std::clamp(-dx, 0, width), keptRight = std::clamp(width - dx, 0, width);
  const TRect strips[] = {
      {0, 0, keptLeft, height},
      {keptRight, 0, width, height},
      {keptLeft, 0, keptRight, std::clamp(-dy, 0, height)},
      {keptLeft, std::clamp(height - dy, 0, height), keptRight, height},
  };
  for (const TRect& strip : strips) {
    if (strip.Empty()) continue;
    DrawMapArea(project, surfaces, strip);
    grid.Draw(project.Route,
              {strip.left + project.ScrollX, strip.top + project.ScrollY, strip.right + project.ScrollX,
               strip.bottom + project.ScrollY},
              view.Image(), project.ScrollX, project.ScrollY);
  }
  view.Flip();
}
