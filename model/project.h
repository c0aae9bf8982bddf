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
#include <memory>
#include <vector>

// The points "[CHEMIN]" holds, as older programs keep them: 0..36000. A route grows
// beyond, as far as memory goes, up to kRouteLimit points.
constexpr int kRouteCapacity = 36001;
constexpr int kRouteLimit = 1 << 30;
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

// One column of the route, shared by copies of the store (and undo states) until one of
// them writes: a step that leaves the route as it was costs no copy of it.
template <class T>
class TRouteColumn {
public:
  T operator[](size_t i) const { return (*values)[i]; }
  const T* data() const { return values->data(); }
  size_t size() const { return values->size(); }
  bool SameAs(const TRouteColumn& other) const { return values == other.values; }
  bool operator==(const TRouteColumn& other) const = default;

  // The column for writing, its first `keep` values kept: a shared column is copied
  // first (only what is kept), values beyond `keep` (a route emptied by Last) go.
  std::vector<T>& Writable(size_t keep) {
    if (values.use_count() > 1) {
      auto own = std::make_shared<std::vector<T>>();
      own->reserve(keep + keep / 4);
      own->assign(values->begin(), values->begin() + std::min(keep, values->size()));
      values = std::move(own);
    } else if (values->size() > keep) {
      values->resize(keep);
    }
    return *values;
  }
  // Room for one more value; grows by a quarter, so a long route wastes little room.
  void Reserve(std::vector<T>& v) {
    if (v.size() == v.capacity()) v.reserve(v.size() + v.size() / 4 + 4096);
  }

private:
  std::shared_ptr<std::vector<T>> values = std::make_shared<std::vector<T>>();
};

// Where the points of one block of consecutive route points lie: a frame draws only the
// blocks that reach into its view.
struct TRouteBox {
  int32_t left, top, right, bottom;  // inclusive
  bool operator==(const TRouteBox&) const = default;
};
constexpr int kRouteBlock = 1024;

// The route: points 0 to Last, in the order the tracer reached them. Written only through
// its methods, so that the columns stay shared where nothing changed.
struct TRouteStore {
  TRouteColumn<int32_t> X, Y;
  TRouteColumn<TColor> C;
  TRouteColumn<int32_t> S;
  // The bounds of points [k * kRouteBlock, (k + 1) * kRouteBlock), at least.
  TRouteColumn<TRouteBox> Boxes;
  int Last = -1;
  // The most points the route takes (tests give a smaller one).
  int Limit = kRouteLimit;

  // The points stored: Last + 1, within what the columns hold.
  int Count() const { return std::clamp(Last + 1, 0, int(std::min(X.size(), S.size()))); }
  bool Full() const { return Count() >= Limit; }
  // Appends one point; the caller checks Full() first. Throws std::bad_alloc when memory
  // runs out, the route then as it was.
  void Append(int32_t x, int32_t y, TColor colour, int32_t segment);
  // The colours and segments of points 0 to Count() - 1, for writing in place.
  TColor* Colours() { return C.Writable(size_t(Count())).data(); }
  int32_t* Segments() { return S.Writable(size_t(Count())).data(); }
  bool operator==(const TRouteStore& other) const;
};

struct TSmoothedPath {
  std::vector<int32_t> SX, SY;  // as many as the route's points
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
