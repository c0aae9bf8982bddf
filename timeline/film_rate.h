// The film's frames at any frame rate: the project's own timeline (its duration, camera
// and route growth) taken at another pace. At the project's rate, film frame k is
// exactly frame k of the frame table.
#pragma once
#include "model/film_shape.h"
#include "model/project.h"
#include "timeline/duration.h"

// What one film frame shows: the route's progress (per mille) and the camera.
struct TFrameState {
  int progress = 0;
  int scrollX = 0, scrollY = 0;
};

// The film's last frame at `rate` (0: the project's own): frames 0 to it make the film,
// round(TotalFrames x rate / FramesPerSecond), at least 1; at its own rate, TotalFrames.
int FilmLastFrame(const TProject& project, int rate);
// Film frame k at `rate` (0: the project's own): k / rate seconds into the timeline,
// between the two frame-table entries around that time; the last film frame is the
// timeline's last frame.
TFrameState FilmFrameState(const TProject& project, int rate, int k);
// The frame of the project's own timeline nearest film frame k at `rate`, for the
// controls that show the timeline.
int TimelineFrame(const TProject& project, int rate, int k);
