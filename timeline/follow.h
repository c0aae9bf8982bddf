// A camera that follows the route: key frames that keep the head of the route (its last
// drawn point) inside the middle of the viewport through the film, moving smoothly,
// never past the map's edges.
#pragma once
#include "model/project.h"

#include <QPoint>
#include <vector>

// The index of the route's last drawn point at frame n of a film whose last frame is
// total, as the frame table and the composer draw it.
int HeadAtFrame(const TRouteStore& route, int frame, int total);

// The camera that follows the head frame by frame, for a film whose frame n draws the
// route's points 0 to drawn[n] at `framesPerSecond`: the scroll of each frame, eased as
// FollowRoute's key frames are, cutting where they cut, with no key frame between.
std::vector<QPoint> FollowCamera(const TProject& project, const std::vector<int>& drawn, int framesPerSecond);

// Replaces the key frames by a camera that follows the head, from frame 0 to the total
// frame count, within the key-frame table; rebuilds the frame table. Where a new stroke
// of the route starts far from the last one, the camera cuts to it in one frame, as the
// route does. Throws EVialuError without a map or without a route.
void FollowRoute(TProject& project);
