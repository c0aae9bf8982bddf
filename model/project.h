// The one project of a run: route, key frames, frame table, smoothed path,
// overlay settings, file names and modes. Plain data with fixed capacities;
// the window's controls show these fields and write them back when edited.
#pragma once
#include "model/colour.h"

#include <QPoint>
#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>

constexpr int kRouteCapacity = 36001;   // points 0..36000
constexpr int kKeyFrameCapacity = 101;  // key frames 0..100
constexpr int kFrameCapacity = 1001;    // frames 0..1000
constexpr int kMaxTotalFrames = kFrameCapacity - 1;
constexpr int kMaxFilmLength = 3600;  // a film's own length: up to an hour, in seconds
inline constexpr std::array<int, 7> kFrameRates{10, 12, 15, 20, 24, 25, 30};  // the frame-rate list's
constexpr int kTextCount = 1000;                                              // localised texts 0..999
constexpr int kViewWidth = 720;
constexpr int kViewHeight = 576;
// The overlays' ranges, as their controls keep them.
constexpr int kMaxShadowOffset = 6;                   // the legend's shadow: -6 to 6 pixels each way
constexpr int kMaxEndCapLength = 200;                 // end-cap points, 0 to 200
constexpr int kMinSmoothing = 1, kMaxSmoothing = 50;  // the lens's path smoothing

struct TRouteStore {
  std::array<int32_t, kRouteCapacity> X{}, Y{};
  std::array<TColor, kRouteCapacity> C{};
  std::array<int32_t, kRouteCapacity> S{};
  int Last = -1;

  int Count() const { return Last + 1; }
  bool Full() const { return Last + 1 >= kRouteCapacity; }
  // Appends one point; the caller checks Full() first.
  void Append(int32_t x, int32_t y, TColor colour, int32_t segment) {
    ++Last;
    X[Last] = x;
    Y[Last] = y;
    C[Last] = colour;
    S[Last] = segment;
  }
};

struct TSmoothedPath {
  std::array<int32_t, kRouteCapacity> SX{}, SY{};
};

struct TKeyFrameTable {
  std::array<int32_t, kKeyFrameCapacity> T{}, X{}, Y{};
  std::array<QString, kKeyFrameCapacity> Label;
  int Count = 0;
};

struct TFrameTable {
  std::array<int32_t, kFrameCapacity> FX{}, FY{}, FP{};
  int Last = -1;
};

enum TTraceState { tsIdle = 0, tsArmed = 1, tsTracing = 2 };

enum TFontStyle : uint8_t { fsBold = 1, fsItalic = 2, fsUnderline = 4, fsStrikeOut = 8 };

// A font as the toolkit describes it: a negative height is the character height in pixels.
struct TFont {
  QString name = QStringLiteral("MS Sans Serif");
  int height = -11;
  TColor colour = 0xFF000008;  // window text
  uint8_t style = 0;
  bool operator==(const TFont&) const = default;
};

struct TProject {
  TRouteStore Route;
  TSmoothedPath Smoothed;
  TKeyFrameTable Keys;
  TFrameTable Frames;

  int FramesPerSecond = 25;
  int TotalFrames = 150;
  // The film's own length in seconds, over which the timeline is spread evenly; 0: the
  // timeline's duration.
  int FilmLength = 0;
  // The camera follows the route's head (FollowRoute) and no key frame was changed since:
  // a film longer than the timeline then follows the head frame by frame.
  bool FollowsRoute = false;
  int Position = 0;  // timeline position
  int ScrollX = 0, ScrollY = 0;

  TColor FollowColour = clWindow;
  TColor RouteColour = clWindow;
  // How far, per channel (0 to 255), a pixel's colour may be from the followed one for the
  // tracer to take it: 0 for exactly that colour, more for a lossy picture (JPEG).
  int ColourTolerance = 0;
  TTraceState TraceState = tsIdle;
  bool TraceRequested = false;
  bool NewRouteMode = false;
  int CurrentSegment = 0;
  int SegmentCount = 0;
  bool KeyCreateMode = false;

  // Legend counter.
  bool LegendActive = false;
  int LegendMode = 0;  // 0..4, -1 when none is selected
  int LegendUnit = 0;  // 0 none, 1 km, 2 miles, 3 free label
  QString LegendLabel;
  QString LegendMaximum = QStringLiteral("0");
  int LegendX = 0, LegendY = 0;
  TFont LegendFont;
  TFont CounterFont;
  bool ShadowActive = false;
  TColor ShadowColour = clWindow;
  int ShadowDX = 3, ShadowDY = 3;

  // End-cap: the length is kept as the text the composer reads.
  bool EndCapActive = false;
  TColor EndCapColour = clWindow;
  QString EndCapLength;

  // Magnifier. The zoom goes from 0 to its maximum: 100 until a picture is loaded, then
  // the picture's width.
  bool MagnifierActive = false;
  int MagnifierZoom = 0;
  int MagnifierZoomMaximum = 100;
  int Smoothing = 10;

  int MapWidth = 0, MapHeight = 0;
  // How far the viewport's origin goes over the map, as the scroll bars' ranges show it:
  // 0 to 100 until a map is opened (SetMapSize).
  int ScrollLimitX = 100, ScrollLimitY = 100;
  QString ExeDir;
  QString MapDir, MapName, ParamName;
  QString DisplayImagePath;
  QString MagnifierImagePath;

  int LanguageColumn = 0;
  std::array<QString, kTextCount> Texts;

  bool HasMap() const { return !MapName.isEmpty(); }
};

// An opened map's size, and how far the viewport then scrolls over it: to where the map
// ends, nowhere where it is no larger than the viewport.
inline void SetMapSize(TProject& p, int width, int height) {
  p.MapWidth = width;
  p.MapHeight = height;
  p.ScrollLimitX = std::max(0, width - kViewWidth);
  p.ScrollLimitY = std::max(0, height - kViewHeight);
}
// A scroll brought within the limits.
inline QPoint ClampedScroll(const TProject& p, int x, int y) {
  return QPoint(std::clamp(x, 0, std::max(0, p.ScrollLimitX)), std::clamp(y, 0, std::max(0, p.ScrollLimitY)));
}
