#include "session/project_state.h"

#include "trace/smooth.h"

#include <algorithm>

namespace {

template <class T, size_t N>
std::vector<T> Used(const std::array<T, N>& table, int count) {
  return std::vector<T>(table.begin(), table.begin() + std::clamp(count, 0, int(N)));
}

// The used part back in place; what lies beyond it is cleared, as in a fresh project.
template <class T, size_t N>
void PutBack(std::array<T, N>& table, const std::vector<T>& used) {
  std::copy(used.begin(), used.end(), table.begin());
  std::fill(table.begin() + used.size(), table.end(), T{});
}

// The settings share their names with the project's fields: one list copies either way.
template <class To, class From>
void CopySettings(To& to, const From& from) {
  to.FramesPerSecond = from.FramesPerSecond;
  to.TotalFrames = from.TotalFrames;
  to.FollowColour = from.FollowColour;
  to.RouteColour = from.RouteColour;
  to.ColourTolerance = from.ColourTolerance;
  to.Smoothing = from.Smoothing;
  to.LegendActive = from.LegendActive;
  to.LegendMode = from.LegendMode;
  to.LegendUnit = from.LegendUnit;
  to.LegendLabel = from.LegendLabel;
  to.LegendMaximum = from.LegendMaximum;
  to.LegendX = from.LegendX;
  to.LegendY = from.LegendY;
  to.LegendFont = from.LegendFont;
  to.CounterFont = from.CounterFont;
  to.ShadowActive = from.ShadowActive;
  to.ShadowColour = from.ShadowColour;
  to.ShadowDX = from.ShadowDX;
  to.ShadowDY = from.ShadowDY;
  to.EndCapActive = from.EndCapActive;
  to.EndCapColour = from.EndCapColour;
  to.EndCapLength = from.EndCapLength;
  to.MagnifierActive = from.MagnifierActive;
  to.MagnifierZoom = from.MagnifierZoom;
}

}  // namespace

TProjectState TProjectState::Of(const TProject& p) {
  TProjectState s;
  const int points = p.Route.Count(), keys = p.Keys.Count, frames = p.Frames.Last + 1;
  s.routeX = Used(p.Route.X, points);
  s.routeY = Used(p.Route.Y, points);
  s.routeS = Used(p.Route.S, points);
  s.routeC = Used(p.Route.C, points);
  s.camera.keyT = Used(p.Keys.T, keys);
  s.camera.keyX = Used(p.Keys.X, keys);
  s.camera.keyY = Used(p.Keys.Y, keys);
  s.camera.keyLabel = Used(p.Keys.Label, keys);
  s.camera.frameX = Used(p.Frames.FX, frames);
  s.camera.frameY = Used(p.Frames.FY, frames);
  s.camera.frameP = Used(p.Frames.FP, frames);
  CopySettings(s.settings, p);
  return s;
}

void TProjectState::RestoreInto(TProject& p) const {
  PutBack(p.Route.X, routeX);
  PutBack(p.Route.Y, routeY);
  PutBack(p.Route.S, routeS);
  PutBack(p.Route.C, routeC);
  p.Route.Last = int(routeX.size()) - 1;
  PutBack(p.Keys.T, camera.keyT);
  PutBack(p.Keys.X, camera.keyX);
  PutBack(p.Keys.Y, camera.keyY);
  PutBack(p.Keys.Label, camera.keyLabel);
  p.Keys.Count = int(camera.keyT.size());
  PutBack(p.Frames.FX, camera.frameX);
  PutBack(p.Frames.FY, camera.frameY);
  PutBack(p.Frames.FP, camera.frameP);
  p.Frames.Last = int(camera.frameX.size()) - 1;
  CopySettings(p, settings);
  p.Position = std::clamp(p.Position, 0, p.TotalFrames);
  SmoothPath(p);
}
