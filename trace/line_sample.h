// What a click on a drawn line shows around it: the line's colour and how far its pixels
// stray from it, against the nearest colour beside it. On a compressed map (JPEG, lossy
// WebP) no pixel of an anti-aliased line has its exact colour; this measures the tolerance
// that takes the line and nothing beside it, when there is one.
#pragma once
#include "model/colour.h"
#include "render/surface.h"

#include <optional>

// The largest difference of red, green or blue between two RGB colours.
int ChannelDistance(TColor a, TColor b);

struct TLineSample {
  bool found = false;      // a line with an edge on both sides within the reach
  TColor median = clNone;  // the line's colour: each channel's median over its pixels
  int spread = 0;          // the line's largest channel distance from the median
  int background = 0;      // the smallest channel distance from it of a pixel beside the line
  int width = 0;           // the line's pixels across, at the click

  // Halfway between the line's spread and the nearest colour beside it, when the line's
  // pixels all lie nearer its median than anything beside it; none otherwise.
  std::optional<int> SafeTolerance() const;
};

// How far the sampling looks on each side of the click.
constexpr int kLineSampleReach = 15;

// Samples `view` around (x, y) along the direction across which the line is narrowest.
TLineSample SampleLine(const TSurface& view, int x, int y);
