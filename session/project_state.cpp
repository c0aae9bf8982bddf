/*
 * Takes a snapshot of the user's work in a project, puts it back, and tells what changed between
 * two snapshots. Route and camera sit behind shared pointers to const, so successive states can
 * hold the same object, while settings are held by value. Setting rows carry no names: their
 * position among the table's kept rows is their only identity, so capture, restore, comparison,
 * naming and lookup must all walk the table in the same order.
 */
#include "session/project_state.h"

#include "trace/smooth.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace {

template <class T, size_t N>
std::vector<T> Used(const std::array<T, N>& table, int count) {
  // The clamp keeps a count outside the table from reading past it: a frame table with Last = -1
  // gives count 0 and an empty vector.
  return std::vector<T>(table.begin(), table.begin() + std::clamp(count, 0, int(N)));
}

// The used part back in place; what lies beyond it is cleared, as in a fresh project.
template <class T, size_t N>
void PutBack(std::array<T, N>& table, const std::vector<T>& used) {
  // No bound is checked here: used must hold at most N elements, which holds for vectors made by
  // Used on the same table.
  std::copy(used.begin(), used.end(), table.begin());
  std::fill(table.begin() + used.size(), table.end(), T{});
}

// The settings table's rows that undo keeps.
template <class F>
void EachKeptSetting(F f) {
  for (const TFilmSetting& setting : FilmSettings())
    if (setting.undone) f(setting);
}

TProjectState::TSettings SettingsOf(const TProject& p) {
  TProjectState::TSettings s{p.FramesPerSecond, p.LegendFont, {}};
  EachKeptSetting([&](const TFilmSetting& setting) { s.rows.push_back(setting.get(p)); });
  return s;
}

void PutSettingsBack(const TProjectState::TSettings& s, TProject& p) {
  p.FramesPerSecond = s.FramesPerSecond;
  p.LegendFont = s.LegendFont;
  size_t row = 0;
  EachKeptSetting([&](const TFilmSetting& setting) {
    // A default-made state has no rows; the settings beyond its rows keep the project's values.
    if (row < s.rows.size()) setting.set(p, s.rows[row]);
    ++row;
  });
}

}  // namespace

TProjectState TProjectState::Of(const TProject& p, const TProjectState* like) {
  TProjectState s;
  const int keys = p.Keys.Count, frames = p.Frames.Last + 1;
  auto route = std::make_shared<TRoute>(p.Route);
  auto camera = std::make_shared<TCamera>(TCamera{Used(p.Keys.T, keys), Used(p.Keys.X, keys), Used(p.Keys.Y, keys),
                                                  Used(p.Keys.Label, keys), Used(p.Frames.FX, frames),
                                                  Used(p.Frames.FY, frames), Used(p.Frames.FP, frames)});
  // Compared by content, not by pointer: an equal route takes over the earlier pointer and the
  // fresh one is released.
  s.route = like && *like->route == *route ? like->route : std::move(route);
  s.camera = like && *like->camera == *camera ? like->camera : std::move(camera);
  s.settings = SettingsOf(p);
  return s;
}

void TProjectState::RestoreInto(TProject& p) const {
  p.Route = *route;
  PutBack(p.Keys.T, camera->keyT);
  PutBack(p.Keys.X, camera->keyX);
  PutBack(p.Keys.Y, camera->keyY);
  PutBack(p.Keys.Label, camera->keyLabel);
  p.Keys.Count = int(camera->keyT.size());
  PutBack(p.Frames.FX, camera->frameX);
  PutBack(p.Frames.FY, camera->frameY);
  PutBack(p.Frames.FP, camera->frameP);
  // Reverses the Last + 1 of the capture: 101 stored frames give Last = 100, none give -1.
  p.Frames.Last = int(camera->frameX.size()) - 1;
  PutSettingsBack(settings, p);
  // The position is not part of the state, so it may lie past the end of the restored film.
  p.Position = std::clamp(p.Position, 0, p.TotalFrames);
  SmoothPath(p);
}

std::vector<bool> TProjectState::SettingsChangedFrom(const TProjectState& other) const {
  std::vector<bool> changed;
  if (!(*camera == *other.camera) || !(*route == *other.route)) return changed;
  const TSettings &a = settings, &b = other.settings;
  changed = {a.FramesPerSecond != b.FramesPerSecond, !(a.LegendFont == b.LegendFont)};
  for (size_t row = 0; row < a.rows.size() && row < b.rows.size(); ++row) changed.push_back(a.rows[row] != b.rows[row]);
  return changed;
}

TReasonText TProjectState::StepNameFrom(const TProjectState& before) const {
  if (!(*route == *before.route)) return step_name::kRoute;
  if (!(*camera == *before.camera)) return step_name::kCamera;
  // In the order SettingsChangedFrom gives: the rate, the legend's own font (which changes
  // with the counter font), then the table's kept rows.
  std::vector<TReasonText> names{step_name::kFrameRate, FilmSetting("font.name").stepName};
  EachKeptSetting([&](const TFilmSetting& setting) { names.push_back(setting.stepName); });
  const std::vector<bool> changed = SettingsChangedFrom(before);
  std::optional<TReasonText> name;
  for (size_t i = 0; i < changed.size() && i < names.size(); ++i) {
    if (!changed[i]) continue;
    // Changed settings that share a step name still count as one step; the first different name
    // ends the search.
    if (name && name->text != names[i].text) return step_name::kSettings;
    name = names[i];
  }
  return name.value_or(step_name::kSettings);
}

TSettingValue TProjectState::Setting(const char* name) const {
  size_t row = 0;
  for (const TFilmSetting& setting : FilmSettings()) {
    if (!setting.undone) continue;
    // Counting only kept rows makes the index match. A name that is unknown, or whose row undo
    // does not keep, ends in the throw below.
    if (std::strcmp(setting.name, name) == 0) return settings.rows.at(row);
    ++row;
  }
  throw std::out_of_range(name);
}
