#include "timeline/film_rate.h"

#include <algorithm>
#include <cmath>

namespace {

// The film's pace against the project's: `rate` film frames take as long as `own`
// project frames. Equal when the film keeps the project's rate.
struct TPace {
  int rate, own;
  bool Own() const { return rate == own; }
};

TPace PaceOf(const TProject& project, int rate) {
  const int own = project.FramesPerSecond;
  return {rate > 0 && own > 0 ? rate : own, own};
}

// Where film frame k falls on the project's timeline: `part` / `of` of the way from frame
// `frame` to the next one. Exact rationals, so that at the project's rate every film frame
// is a frame of the timeline.
struct TTimelinePoint {
  int frame;
  qint64 part, of;
};

TTimelinePoint TimelinePoint(const TProject& project, int rate, int k) {
  const TPace pace = PaceOf(project, rate);
  const int last = FilmLastFrame(project, rate);
  k = std::clamp(k, 0, last);
  if (project.FilmLength > 0) {
    // The timeline spread evenly over the film's own length, end on end.
    const qint64 frames = qint64(k) * project.TotalFrames;
    return {int(frames / last), frames % last, last};
  }
  if (pace.Own()) return {k, 0, 1};
  // A film whose length rounds to whole film frames still ends where the timeline does.
  if (k == last) return {project.TotalFrames, 0, 1};
  const qint64 frames = qint64(k) * pace.own;
  return {int(frames / pace.rate), frames % pace.rate, pace.rate};
}

// The value `part` / `of` of the way from a to b, to the nearest integer.
int Between(int a, int b, qint64 part, qint64 of) {
  return a + int(std::lround(double(b - a) * double(part) / double(of)));
}

}  // namespace

int FilmLastFrame(const TProject& project, int rate) {
  const TPace pace = PaceOf(project, rate);
  if (project.FilmLength > 0) return std::max(kMinTotalFrames, project.FilmLength * pace.rate);
  if (pace.Own()) return project.TotalFrames;
  const qint64 scaled = qint64(project.TotalFrames) * pace.rate;
  return int(std::max<qint64>(kMinTotalFrames, (2 * scaled + pace.own) / (2 * pace.own)));
}

TFrameState FilmFrameState(const TProject& project, int rate, int k) {
  const TFrameTable& f = project.Frames;
  const TTimelinePoint at = TimelinePoint(project, rate, k);
  const int entries = std::max(0, f.Last);
  const size_t a = size_t(std::clamp(at.frame, 0, entries)), b = size_t(std::clamp(at.frame + 1, 0, entries));
  if (at.part == 0) return TimelineFrameState(project, int(a));
  // The route's progress exactly at that time: the route draws every point it reaches.
  const TProgress progress(qint64(f.FP[a]) * at.of + qint64(f.FP[b] - f.FP[a]) * at.part, qint64(kWholeRoute) * at.of);
  return {progress, Between(f.FX[a], f.FX[b], at.part, at.of), Between(f.FY[a], f.FY[b], at.part, at.of)};
}

TFrameState TimelineFrameState(const TProject& project, int n) {
  const TFrameTable& f = project.Frames;
  const size_t i = size_t(std::clamp(n, 0, std::max(0, f.Last)));
  return {f.FP[i], f.FX[i], f.FY[i]};
}

int TimelineFrame(const TProject& project, int rate, int k) {
  const TTimelinePoint at = TimelinePoint(project, rate, k);
  return std::min(at.frame + (2 * at.part >= at.of ? 1 : 0), project.TotalFrames);
}

double FilmSecondsAt(const TProject& project, int n) {
  if (project.FilmLength > 0) return double(n) * project.FilmLength / std::max(project.TotalFrames, 1);
  return double(n) / std::max(project.FramesPerSecond, 1);
}
