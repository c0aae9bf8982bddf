// The demo map demo_map.bmp: where its route and its word's strokes start, and their pixel
// counts. Written by make_samples together with the map; regenerate instead of editing.
#pragma once
#include <cstdint>

namespace demo {

constexpr int kMapWidth = 1600;
constexpr int kMapHeight = 1200;
constexpr uint32_t kRouteColour = 0x000000FF;  // 0x00BBGGRR: pure red, route and word alike

// The route: one path, traced from this end.
constexpr int kRouteStartX = 70;
constexpr int kRouteStartY = 60;
constexpr int kRoutePixelCount = 16227;

// The word "Vialu", in the first 720 x 576 window: one trace per stroke ("Suite").
struct TWordStroke {
  int startX, startY, pixelCount;
};
constexpr int kWordStrokeCount = 3;
constexpr TWordStroke kWordStrokes[kWordStrokeCount] = {
    {440, 70, 407},
    {514, 138, 1039},
    {523, 96, 17},
};
constexpr int kWordPixelCount = 1463;

}  // namespace demo
