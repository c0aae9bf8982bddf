// The film's frames at any frame rate and length: the project's own timeline (its
// duration, camera and route growth) taken at another pace. At the project's rate and
// length, film frame k is exactly frame k of the frame table.
#pragma once
#include "model/film_shape.h"
#include "model/progress.h"
#include "model/project.h"
#include "timeline/duration.h"

// What one film frame shows: the route's progress and the camera. Between two entries of
// the frame table the progress is exact, finer than per mille.
struct TFrameState {
  TProgress progress;
  int scrollX = 0, scrollY = 0;
};

// The film's last frame at `rate` (0: the project's own): frames 0 to it make the film.
// Over the film's own length (FilmLength seconds), that length x the rate; otherwise over
// the timeline's, round(TotalFrames x rate / FramesPerSecond), at least 1.
int FilmLastFrame(const TProject& project, int rate);
// Film frame k at `rate` (0: the project's own): as far into the timeline as k is into
// the film, between the two frame-table entries around that time; the last film frame is
// the timeline's last frame.
TFrameState FilmFrameState(const TProject& project, int rate, int k);
// Frame n of the timeline itself, as the frame table has it, whatever the film's length.
TFrameState TimelineFrameState(const TProject& project, int n);
// The frame of the project's own timeline nearest film frame k at `rate`, for the
// controls that show the timeline.
int TimelineFrame(const TProject& project, int rate, int k);
// How far into the film, in seconds, frame n of the timeline lies.
double FilmSecondsAt(const TProject& project, int n);
