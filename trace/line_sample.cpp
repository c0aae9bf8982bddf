#include "trace/line_sample.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

// Below this no edge is seen: JPEG noise alone on a flat colour stays under it.
constexpr int kMinContrast = 24;

constexpr int Channel(TColor c, int shift) { return int((c >> shift) & 0xFFu); }

TColor Median(std::vector<TColor> colours) {
  TColor median = 0;
  const size_t middle = colours.size() / 2;
  for (int shift = 0; shift < 24; shift += 8) {
    std::nth_element(colours.begin(), colours.begin() + std::ptrdiff_t(middle), colours.end(),
                     [shift](TColor a, TColor b) { return Channel(a, shift) < Channel(b, shift); });
    median |= TColor(Channel(colours[middle], shift)) << shift;
  }
  return median;
}

// One side of the click along a direction: the pixels 1 to the reach, and how many of them,
// from the click outwards, belong to the line's core.
struct TSide {
  std::array<TColor, kLineSampleReach> pixels{};
  int count = 0;  // pixels within the view
  int core = 0;
  int contrast = 0;   // the farthest colour from the line's on this side
  bool edge = false;  // the colour changes enough on this side to tell line from background
};

TSide Side(const TSurface& view, int x, int y, int dx, int dy, TColor seed) {
  TSide side;
  int& contrast = side.contrast;
  for (int k = 1; k <= kLineSampleReach; ++k) {
    const TColor c = view.Pixel(x + k * dx, y + k * dy);
    if (c == clNone) break;
    side.pixels[size_t(side.count++)] = c;
    contrast = std::max(contrast, ChannelDistance(c, seed));
  }
  side.edge = contrast >= kMinContrast;
  if (!side.edge) return side;
  // The core: what is nearer the line's colour than a quarter of the way to the background;
  // the anti-aliased edge beyond it is a blend, the background's side of the measure.
  while (side.core < side.count && ChannelDistance(side.pixels[size_t(side.core)], seed) * 4 <= contrast) ++side.core;
  return side;
}

}  // namespace

int ChannelDistance(TColor a, TColor b) {
  int distance = 0;
  for (int shift = 0; shift < 24; shift += 8)
    distance = std::max(distance, std::abs(Channel(a, shift) - Channel(b, shift)));
  return distance;
}

std::optional<int> TLineSample::SafeTolerance() const {
  if (!found || spread >= background) return std::nullopt;
  return (spread + background) / 2;
}

TLineSample SampleLine(const TSurface& view, int x, int y) {
  const TColor clicked = view.Pixel(x, y);
  if (clicked == clNone) return {};
  // The clicked pixel itself may stray: the line's colour to start from is the median of
  // its neighbourhood.
  std::vector<TColor> around;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (const TColor c = view.Pixel(x + dx, y + dy); c != clNone) around.push_back(c);
  const TColor seed = Median(around);

  // Across the line is the axis with an edge on both sides and the narrowest core.
  constexpr int kAxes[4][2] = {{1, 0}, {0, 1}, {1, 1}, {1, -1}};
  TSide best[2];
  int bestWidth = -1;
  for (const auto& axis : kAxes) {
    const TSide ahead = Side(view, x, y, axis[0], axis[1], seed);
    const TSide behind = Side(view, x, y, -axis[0], -axis[1], seed);
    if (!ahead.edge || !behind.edge) continue;
    const int width = ahead.core + behind.core + 1;
    if (bestWidth < 0 || width < bestWidth) {
      bestWidth = width;
      best[0] = ahead;
      best[1] = behind;
    }
  }
  if (bestWidth < 0) return {};

  std::vector<TColor> line;
  if (ChannelDistance(clicked, seed) * 4 <= std::min(best[0].contrast, best[1].contrast)) line.push_back(clicked);
  for (const TSide& side : best) line.insert(line.end(), side.pixels.begin(), side.pixels.begin() + side.core);
  if (line.empty()) return {};
  TLineSample sample;
  sample.found = true;
  sample.width = bestWidth;
  sample.median = Median(line);
  for (const TColor c : line) sample.spread = std::max(sample.spread, ChannelDistance(c, sample.median));
  sample.background = 255;
  for (const TSide& side : best)
    for (int k = side.core; k < side.count; ++k)
      sample.background = std::min(sample.background, ChannelDistance(side.pixels[size_t(k)], sample.median));
  return sample;
}
