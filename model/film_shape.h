// The film's picture and pace: its size in pixels, how many film pixels a map pixel
// takes, and its frame rate. The default is the viewport itself at the project's rate.
#pragma once
#include "model/project.h"

#include <QString>
#include <vector>

struct TFilmShape {
  int width = kViewWidth, height = kViewHeight;
  double scale = 1.0;  // film pixels a map pixel
  int rate = 0;        // frames a second; 0: the project's own

  bool IsViewport() const { return width == kViewWidth && height == kViewHeight && scale == 1.0; }
};

// The sides a film may have (even, for 4:2:0 colour), and how far a map pixel may grow.
constexpr int kMinFilmSide = 64, kMaxFilmSide = 8192;
constexpr double kMaxFilmScale = 32;
// The frame rates a film may have, whatever the project's own.
constexpr int kMinFilmRate = 1;
constexpr int kMaxFilmRate = 120;
// The last frame of the longest film: an hour at the fastest film rate, longer than the
// longest timeline at the slowest project rate taken at that rate.
constexpr int kMaxFilmLastFrame = std::max(kMaxFilmLength, kMaxTotalFrames / kFrameRates.front()) * kMaxFilmRate;

struct TFilmSizePreset {
  QString name;  // as the command line and the window's list name it
  int width, height;
};
// 720 x 576 first, then 720p, 1080p, 1440p and 2160p.
const std::vector<TFilmSizePreset>& FilmSizePresets();

// By default a film's height shows the viewport's rows.
inline double DefaultFilmScale(int height) { return double(height) / kViewHeight; }
// The smallest scale at which a film of that size shows no more than the map.
double MinimumFilmScale(int width, int height, int mapWidth, int mapHeight);
// The shape of a film of that size over a map: the default scale, raised to the minimum
// where the map is too small for it; at 720 x 576, the viewport itself.
TFilmShape FilmShapeFor(int width, int height, int mapWidth, int mapHeight);
