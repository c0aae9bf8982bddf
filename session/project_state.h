// What of a project is the user's work: the route, the key frames and frame table, the
// film's duration and rate, the colours and every overlay setting. Not in it: the timeline
// position and the scroll (where the user looks), the trace's flags, the language and its
// texts, the map's size and the paths that only tell where files are. Undo, redo and the
// question about unsaved work compare and restore this. Tables keep only their used part.
#pragma once
#include "model/project.h"
#include "session/film_settings.h"

#include <QString>
#include <memory>
#include <vector>

// The names of steps that no single setting names.
namespace step_name {
constexpr TReasonText kRoute{700, "tracé"};
constexpr TReasonText kCamera{701, "images clés"};
constexpr TReasonText kSettings{702, "réglages"};
constexpr TReasonText kFrameRate{703, "cadence"};
constexpr TReasonText kMapOpened{681, "ouverture de la carte"};
}  // namespace step_name

struct TProjectState {
  // The settings: the duration and rate, the legend's own font, and the value of each row
  // of the settings table that undo keeps, in the table's order.
  struct TSettings {
    int FramesPerSecond = 0;
    TFont LegendFont;
    std::vector<TSettingValue> rows;
    bool operator==(const TSettings&) const = default;
  };
  struct TCamera {
    std::vector<int32_t> keyT, keyX, keyY;
    std::vector<QString> keyLabel;
    std::vector<int32_t> frameX, frameY, frameP;
    bool operator==(const TCamera&) const = default;
  };

  // The project's route itself: its columns are shared with the project's until either
  // writes, so a state costs no copy of a long route.
  using TRoute = TRouteStore;

  // Shared between states: a step that leaves the route or the camera as it was holds the
  // earlier state's, not a copy of its own.
  std::shared_ptr<const TRoute> route = std::make_shared<TRoute>();
  std::shared_ptr<const TCamera> camera = std::make_shared<TCamera>();
  TSettings settings;

  // The project's state; the route and the camera are `like`'s where they are the same.
  static TProjectState Of(const TProject& project, const TProjectState* like = nullptr);
  // Puts the state back into the project, with the smoothed path made again from the
  // route; the rest of the project stays as it is.
  void RestoreInto(TProject& project) const;
  bool operator==(const TProjectState& other) const {
    return *route == *other.route && *camera == *other.camera && settings == other.settings;
  }
  // Which settings differ from other's, one flag each in a fixed order; empty when the
  // route or the camera differ too.
  std::vector<bool> SettingsChangedFrom(const TProjectState& other) const;
  // How the history names the step from `before` to this state: by the route ("tracé"),
  // else the key frames and frame table ("images clés"), else the setting changed, or
  // "réglages" when the settings changed bear different names.
  TReasonText StepNameFrom(const TProjectState& before) const;
  // The value of the setting named so ("legend.x"), as this state holds it.
  TSettingValue Setting(const char* name) const;
};
