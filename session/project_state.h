// What of a project is the user's work: the route, the key frames and frame table, the
// film's duration and rate, the colours and every overlay setting. Not in it: the timeline
// position and the scroll (where the user looks), the trace's flags, the language and its
// texts, the map's size and the paths that only tell where files are. Undo, redo and the
// question about unsaved work compare and restore this. Tables keep only their used part.
#pragma once
#include "model/project.h"

#include <QString>
#include <vector>

struct TProjectState {
  // The settings, by the same names as in TProject.
  struct TSettings {
    int FramesPerSecond = 0, TotalFrames = 0;
    TColor FollowColour = 0, RouteColour = 0;
    int ColourTolerance = 0, Smoothing = 0;
    bool LegendActive = false;
    int LegendMode = 0, LegendUnit = 0;
    QString LegendLabel, LegendMaximum;
    int LegendX = 0, LegendY = 0;
    TFont LegendFont, CounterFont;
    bool ShadowActive = false;
    TColor ShadowColour = 0;
    int ShadowDX = 0, ShadowDY = 0;
    bool EndCapActive = false;
    TColor EndCapColour = 0;
    QString EndCapLength;
    bool MagnifierActive = false;
    int MagnifierZoom = 0;
    bool operator==(const TSettings&) const = default;
  };
  struct TCamera {
    std::vector<int32_t> keyT, keyX, keyY;
    std::vector<QString> keyLabel;
    std::vector<int32_t> frameX, frameY, frameP;
    bool operator==(const TCamera&) const = default;
  };

  std::vector<int32_t> routeX, routeY, routeS;
  std::vector<TColor> routeC;
  TCamera camera;
  TSettings settings;

  static TProjectState Of(const TProject& project);
  // Puts the state back into the project, with the smoothed path made again from the
  // route; the rest of the project stays as it is.
  void RestoreInto(TProject& project) const;
  bool operator==(const TProjectState&) const = default;
  // Which settings differ from other's, one flag each in a fixed order; empty when the
  // route or the camera differ too.
  std::vector<bool> SettingsChangedFrom(const TProjectState& other) const;
};
