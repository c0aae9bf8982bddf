#include "timeline/follow.h"

#include "model/errors.h"
#include "model/notation.h"
#include "timeline/duration.h"
#include "timeline/keyframes.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// The head may wander this far from the camera's centre before the camera moves: small
// wiggles of the route, and the breadth-first front across a thick line, move nothing.
constexpr int kSlackX = kViewWidth / 16, kSlackY = kViewHeight / 16;
// The middle of the viewport: the head is kept within these distances of its centre.
constexpr int kMiddleX = kViewWidth / 4, kMiddleY = kViewHeight / 4;
// The viewport's centre, in whole pixels: its sides are even.
constexpr int kCentreX = kViewWidth / 2, kCentreY = kViewHeight / 2;

struct TPoint {
  double x, y;
};

// Follows the head with the slack: the centre moves only as far as the head pushes it.
std::vector<TPoint> SlackCentres(const std::vector<TPoint>& heads, int first, int last) {
  std::vector<TPoint> centres(heads.size());
  TPoint c = heads[size_t(first)];
  for (int n = first; n <= last; ++n) {
    const TPoint h = heads[size_t(n)];
    c.x = std::clamp(c.x, h.x - kSlackX, h.x + kSlackX);
    c.y = std::clamp(c.y, h.y - kSlackY, h.y + kSlackY);
    centres[size_t(n)] = c;
  }
  return centres;
}

// A centred moving average within [first, last], so the camera eases into and out of
// turns; held within three quarters of the middle around the head, whatever its pace.
void Ease(std::vector<TPoint>& centres, const std::vector<TPoint>& heads, int first, int last, int radius) {
  const std::vector<TPoint> raw = centres;
  for (int n = first; n <= last; ++n) {
    const int from = std::max(first, n - radius), to = std::min(last, n + radius);
    TPoint sum{0, 0};
    for (int m = from; m <= to; ++m) sum.x += raw[size_t(m)].x, sum.y += raw[size_t(m)].y;
    const TPoint h = heads[size_t(n)];
    centres[size_t(n)] = {std::clamp(sum.x / (to - from + 1), h.x - kMiddleX * 0.75, h.x + kMiddleX * 0.75),
                          std::clamp(sum.y / (to - from + 1), h.y - kMiddleY * 0.75, h.y + kMiddleY * 0.75)};
  }
}

struct TScroll {
  int x, y;
};

struct TFollowed {
  std::vector<TPoint> heads, centres;
  std::vector<int> starts;  // each piece's first frame, ascending
  // The last frame of piece i of a film whose last frame is `last`.
  int End(size_t i, int last) const { return i + 1 < starts.size() ? starts[i + 1] - 1 : last; }
};

struct TCamera {
  const TProject& project;
  std::vector<TPoint> heads, centres;
  std::vector<int> keys;  // frames, ascending

  TScroll ScrollAt(int n) const {
    const TPoint c = centres[size_t(n)];
    const QPoint at = ClampedScroll(project, int(std::lround(c.x)) - kCentreX, int(std::lround(c.y)) - kCentreY);
    return {at.x(), at.y()};
  }
  // How far the head of frame n lies outside the middle with the interpolated camera.
  double Miss(int n, TScroll s) const {
    const TPoint h = heads[size_t(n)];
    const double dx = std::abs(h.x - (s.x + kCentreX)) - kMiddleX;
    const double dy = std::abs(h.y - (s.y + kCentreY)) - kMiddleY;
    return std::max({dx, dy, 0.0});
  }
};

// The head's point at each frame of a film, the pieces between cuts (a new stroke that
// starts out of the middle) and the camera's centres that follow the head through each.
// At most `pieces` pieces: later cuts are not made, and the piece before them runs on.
TFollowed Follow(const TRouteStore& route, const std::vector<int>& drawn, int radius, int pieces) {
  TFollowed f;
  const int last = int(drawn.size()) - 1;
  f.heads.resize(drawn.size());
  for (int n = 0; n <= last; ++n) {
    const size_t b = size_t(drawn[size_t(n)]);
    f.heads[size_t(n)] = {double(route.X[b]), double(route.Y[b])};
  }
  f.starts = {0};
  for (int n = 1; n <= last; ++n) {
    const TPoint a = f.heads[size_t(n - 1)], b = f.heads[size_t(n)];
    if (route.S[size_t(drawn[size_t(n)])] != route.S[size_t(drawn[size_t(n - 1)])] &&
        (std::abs(a.x - b.x) > kMiddleX || std::abs(a.y - b.y) > kMiddleY))
      f.starts.push_back(n);
  }
  while (int(f.starts.size()) > pieces) f.starts.pop_back();
  f.centres.resize(drawn.size());
  for (size_t i = 0; i < f.starts.size(); ++i) {
    const int first = f.starts[i], end = f.End(i, last);
    const std::vector<TPoint> slack = SlackCentres(f.heads, first, end);
    std::copy(slack.begin() + first, slack.begin() + end + 1, f.centres.begin() + first);
    Ease(f.centres, f.heads, first, end, radius);
  }
  return f;
}

}  // namespace

int HeadAtFrame(const TRouteStore& route, int frame, int total) {
  const int last = route.Count() - 1;
  if (last < 0) return -1;
  const int progress = total > 0 ? int((qint64(frame) * 1000) / total) : 1000;
  return int(std::min<qint64>(qint64(progress) * last / 1000, last));
}

std::vector<QPoint> FollowCamera(const TProject& project, const std::vector<int>& drawn, int framesPerSecond) {
  TFollowed f = Follow(project.Route, drawn, std::max(1, framesPerSecond / 2), INT_MAX);
  const TCamera camera{project, std::move(f.heads), std::move(f.centres), {}};
  std::vector<QPoint> scrolls(drawn.size());
  for (size_t n = 0; n < drawn.size(); ++n) {
    const TScroll at = camera.ScrollAt(int(n));
    scrolls[n] = {at.x, at.y};
  }
  return scrolls;
}

void FollowRoute(TProject& p) {
  if (!p.HasMap()) throw EVialuError(10, QStringLiteral("Charger d'abord une image"), {});
  if (p.Route.Last < 0)
    throw EVialuError(167, QStringLiteral("Pas d'itinéraire à suivre : tracer d'abord la route"), {});
  const int total = ClampTotal(p.TotalFrames, p.FramesPerSecond);
  std::vector<int> drawn(size_t(total) + 1);
  for (int n = 0; n <= total; ++n) drawn[size_t(n)] = HeadAtFrame(p.Route, n, total);
  // Each piece takes two key frames; cuts beyond the table's room are not made.
  TFollowed followed = Follow(p.Route, drawn, std::max(1, p.FramesPerSecond / 2), kKeyFrameCapacity / 2);
  const std::vector<int>& starts = followed.starts;
  TCamera camera{p, std::move(followed.heads), std::move(followed.centres), {}};
  for (size_t i = 0; i < starts.size(); ++i) {
    const int first = starts[i], last = followed.End(i, total);
    camera.keys.push_back(first);
    if (last > first) camera.keys.push_back(last);
  }

  // Key frames at an even pace within each piece, with room kept for corrections.
  const int room = kKeyFrameCapacity - int(camera.keys.size());
  const int step = std::max(1, (total + room / 2 - 1) / std::max(1, room / 2));
  for (size_t i = 0; i < starts.size(); ++i) {
    const int first = starts[i], last = followed.End(i, total);
    for (int n = first + step; n < last && int(camera.keys.size()) < kKeyFrameCapacity; n += step)
      camera.keys.push_back(n);
  }
  std::sort(camera.keys.begin(), camera.keys.end());
  camera.keys.erase(std::unique(camera.keys.begin(), camera.keys.end()), camera.keys.end());

  // Where the straight moves between key frames let the head out of the middle, the
  // worst frame becomes a key frame too, while the table has room.
  auto interpolated = [&](int n) {
    const auto after = std::lower_bound(camera.keys.begin(), camera.keys.end(), n);
    if (*after == n) return camera.ScrollAt(n);
    const int t1 = *after, t0 = *(after - 1);
    const TScroll a = camera.ScrollAt(t0), b = camera.ScrollAt(t1);
    const int g = n - t0, e = t1 - t0;
    return TScroll{a.x + (g * (b.x - a.x)) / e, a.y + (g * (b.y - a.y)) / e};
  };
  while (int(camera.keys.size()) < kKeyFrameCapacity) {
    int worst = -1;
    double worstMiss = 0;
    for (int n = 0; n <= total; ++n) {
      // Near the map's edges the camera's own place may leave the head out of the middle.
      const double miss = camera.Miss(n, interpolated(n)) - camera.Miss(n, camera.ScrollAt(n));
      if (miss > worstMiss + 0.5) worstMiss = miss, worst = n;
    }
    if (worst < 0) break;
    camera.keys.insert(std::lower_bound(camera.keys.begin(), camera.keys.end(), worst), worst);
  }

  TKeyFrameTable& keys = p.Keys;
  keys.Count = int(camera.keys.size());
  for (int k = 0; k < keys.Count; ++k) {
    const int frame = camera.keys[size_t(k)];
    const TScroll s = camera.ScrollAt(frame);
    keys.T[k] = frame;
    keys.X[k] = s.x;
    keys.Y[k] = s.y;
    keys.Label[k] = FormatFrameTime(frame, p.FramesPerSecond);
  }
  p.TotalFrames = total;
  BuildFrameTable(p);
  p.FollowsRoute = true;
}
