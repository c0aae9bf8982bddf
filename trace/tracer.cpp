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
// How far ahead of a scroll the store is drawn: a row's few cache lines serve several steps.
constexpr int kDrawAhead = 64;

TRect Bounding(const TRect& a, const TRect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}
TRect Intersection(const TRect& a, const TRect& b) {
  return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
}
bool Contains(const TRect& outer, const TRect& inner) {
  return outer.left <= inner.left && outer.top <= inner.top && inner.right <= outer.right &&
         inner.bottom <= outer.bottom;
}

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
  } else if (route.Count() > 0) {
    const int32_t last = route.S[size_t(route.Count() - 1)];
    project.CurrentSegment = last == INT_MAX ? INT_MAX : last + 1;
  } else {
    project.CurrentSegment = 0;
  }
  queue.clear();
  // Beyond the viewport every pixel reads as "no colour": followed, it would take them all.
  if (project.FollowColour != clNone) queue.push_back({mapX, mapY});
  frontLeft = int(queue.size());
  nextFront = depth = 0;
  spread.Reset();
  visitedWidth = std::max(project.MapWidth, 0);
  visitedHeight = std::max(project.MapHeight, 0);
  visited.assign(size_t(visitedWidth) * size_t(visitedHeight), false);
  routeFull = memoryRefused = false;
  routeDrawnAtScroll.reset();
  ready.reset();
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
    if (--frontLeft == 0) {
      frontLeft = nextFront;
      nextFront = 0;
      ++depth;
    }
    host.ProcessMessages();
  }
  store.Release();
  if (stopped) return TTraceEnd::Stopped;
  if (memoryRefused) return TTraceEnd::OutOfMemory;
  return routeFull ? TTraceEnd::RouteFull : TTraceEnd::Exhausted;
}

void TTracer::ProbeNeighbour(int dx, int dy) {
  // A route full for want of memory would ask for it again at every neighbour.
  if (memoryRefused) return;
  const TPixel head = queue.front();
  const int x = head.x + dx, y = head.y + dy;
  const int viewX = x - project.ScrollX, viewY = y - project.ScrollY;
  if (!Follows(surfaces.fond.Pixel(viewX, viewY)) || Visited(x, y)) return;
  if (project.Route.Full()) {
    routeFull = true;
    return;
  }
  // Only the start takes itself, at (0, 0): every other point is one step further out.
  const int pointDepth = depth + (dx != 0 || dy != 0 ? 1 : 0);
  // Memory refused ends the trace as a full route does, with the points taken so far.
  try {
    spread.Reserve(pointDepth);
    queue.push_back({x, y});
  } catch (const std::bad_alloc&) {
    routeFull = memoryRefused = true;
    return;
  }
  try {
    project.Route.Append(x, y, project.RouteColour, project.CurrentSegment);
    try {
      grid.Add(project.Route, project.Route.Last);
    } catch (const std::bad_alloc&) {
      --project.Route.Last;
      throw;
    }
  } catch (const std::bad_alloc&) {
    queue.pop_back();
    routeFull = memoryRefused = true;
    return;
  }
  MarkVisited(x, y);
  spread.Add(pointDepth);
  ++nextFront;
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
  const int last = route.Count() - 1;
  if (last < 0) return;
  // 64 bits: a route read from a parameter file may hold any coordinates.
  const int64_t lx = route.X[size_t(last)], ly = route.Y[size_t(last)];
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
  const bool near = std::abs(project.ScrollX - from.x) < kViewWidth && std::abs(project.ScrollY - from.y) < kViewHeight;
  if (shown && near && !project.LegendActive && !project.MagnifierActive) {
    ShowScrolled(from);
  } else {
    RenderFrame(project, surfaces, kWholeRoute);
    ready.reset();
  }
  routeDrawnAtScroll = TPixel{project.ScrollX, project.ScrollY};
}

void TTracer::ShowScrolled(TPixel from) {
  TSurface& view = surfaces.fond;
  const int dx = project.ScrollX - from.x, dy = project.ScrollY - from.y;
  const int width = view.Width(), height = view.Height();
  // The old view holds the whole route; the store around it only while the store kept it.
  if (!store.Shift(view, dx, dy) || !ready) ready = TRect{from.x, from.y, from.x + width, from.y + height};
  const TRect shown{project.ScrollX, project.ScrollY, project.ScrollX + width, project.ScrollY + height};
  if (!Contains(*ready, shown)) {
    const TRect ahead{shown.left - (dx < 0 ? kDrawAhead : 0), shown.top - (dy < 0 ? kDrawAhead : 0),
                      shown.right + (dx > 0 ? kDrawAhead : 0), shown.bottom + (dy > 0 ? kDrawAhead : 0)};
    const TRect extent = store.Extent();
    const TRect inStore{extent.left + shown.left, extent.top + shown.top, extent.right + shown.left,
                        extent.bottom + shown.top};
    const TRect grown = Intersection(Bounding(*ready, ahead), inStore);
    // What the store gains: the columns beside the ready area over the grown height, then
    // the rows above and below it between them.
    const TRect strips[] = {
        {grown.left, grown.top, ready->left, grown.bottom},
        {ready->right, grown.top, grown.right, grown.bottom},
        {ready->left, grown.top, ready->right, ready->top},
        {ready->left, ready->bottom, ready->right, grown.bottom},
    };
    TSurface canvas;
    canvas.Image() = store.Over(
        {grown.left - shown.left, grown.top - shown.top, grown.right - shown.left, grown.bottom - shown.top});
    for (const TRect& strip : strips) {
      if (strip.Empty()) continue;
      canvas.StretchDraw({strip.left - grown.left, strip.top - grown.top, strip.right - grown.left,
                          strip.bottom - grown.top},
                         strip, surfaces.Image1);
      grid.Draw(project.Route, strip, canvas.Image(), grown.left, grown.top);
    }
    ready = grown;
  }
  view.Flip();
}
