#include "timeline/film_rate.h"

#include <algorithm>

int FilmLastFrame(const TProject& project, int) { return project.TotalFrames; }

TFrameState FilmFrameState(const TProject& project, int, int k) {
  const size_t n = size_t(std::clamp(k, 0, std::max(0, project.Frames.Last)));
  return {project.Frames.FP[n], project.Frames.FX[n], project.Frames.FY[n]};
}

int TimelineFrame(const TProject&, int, int k) { return k; }
