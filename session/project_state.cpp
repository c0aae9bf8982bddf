/*
 * Takes the user's work out of a project as a value that can be compared, and puts it back. Of
 * copies the used part of each fixed table into vectors and the settings through one shared list;
 * RestoreInto runs the same copies the other way, then repairs what depends on them. Because the
 * same list also drives SettingsChangedFrom, a setting added to it is captured, restored and
 * compared together.
 */
#include "session/project_state.h"

#include "trace/smooth.h"

#include <algorithm>

namespace {

// Clamping keeps a count outside the table harmless: a Last of -1 gives count 0 and an empty
// vector, and a count above N stops at N.
template <class T, size_t N>
std::vector<T> Used(const std::array<T, N>& table, int count) {
  return std::vector<T>(table.begin(), table.begin() + std::clamp(count, 0, int(N)));
}

// The used part back in place; what lies beyond it is cleared, as in a fresh project.
template <class T, size_t N>
void PutBack(std::array<T, N>& table, const std::vector<T>& used) {
  std::copy(used.begin(), used.end(), table.begin());
  // The vector must not be longer than the table; those made by Used never are.
  std::fill(table.begin() + used.size(), table.end(), T{});
}

// The settings share their names with the project's fields: one list serves either way.
template <class A, class B, class F>
void EachSetting(A& a, B& b, F f) {
  f(a.FramesPerSecond, b.FramesPerSecond);
  f(a.TotalFrames, b.TotalFrames);
  f(a.FollowColour, b.FollowColour);
  f(a.RouteColour, b.RouteColour);
  f(a.ColourTolerance, b.ColourTolerance);
  f(a.Smoothing, b.Smoothing);
  f(a.LegendActive, b.LegendActive);
  f(a.LegendMode, b.LegendMode);
  f(a.LegendUnit, b.LegendUnit);
  f(a.LegendLabel, b.LegendLabel);
  f(a.LegendMaximum, b.LegendMaximum);
  f(a.LegendX, b.LegendX);
  f(a.LegendY, b.LegendY);
  f(a.LegendFont, b.LegendFont);
  f(a.CounterFont, b.CounterFont);
  f(a.ShadowActive, b.ShadowActive);
  f(a.ShadowColour, b.ShadowColour);
  f(a.ShadowDX, b.ShadowDX);
  f(a.ShadowDY, b.ShadowDY);
  f(a.EndCapActive, b.EndCapActive);
  f(a.EndCapColour, b.EndCapColour);
  f(a.EndCapLength, b.EndCapLength);
  f(a.MagnifierActive, b.MagnifierActive);
  f(a.MagnifierZoom, b.MagnifierZoom);
}

template <class To, class From>
void CopySettings(To& to, const From& from) {
  EachSetting(to, from, [](auto& t, const auto& f) { t = f; });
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
  // The position is not part of the state, so it must fit the duration just restored: 120 becomes
  // 90 when TotalFrames returns to 90.
  p.Position = std::clamp(p.Position, 0, p.TotalFrames);
  SmoothPath(p);
}

std::vector<bool> TProjectState::SettingsChangedFrom(const TProjectState& other) const {
  std::vector<bool> changed;
  if (!(camera == other.camera) || routeX != other.routeX || routeY != other.routeY || routeS != other.routeS ||
      routeC != other.routeC)
    return changed;
  // Flags follow the list's order, so a change of TotalFrames alone sets only flag 1. Equal states
  // give a full row of false, not an empty vector.
  EachSetting(settings, other.settings, [&](const auto& a, const auto& b) { changed.push_back(!(a == b)); });
  return changed;
}
