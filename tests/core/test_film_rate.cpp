// Films at another rate than the project's: the same timeline taken at that pace. The
// frame count follows the rate, the route grows without going back, the camera moves as
// smoothly as at the project's rate, and at the project's rate every film frame is that
// frame of the frame table.
#include "render/composer.h"
#include "session/paramfile.h"
#include "timeline/film_rate.h"
#include "timeline/keyframes.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The demo's parameter file: 40 seconds at 25 frames a second, the camera following the
// route's head.
std::unique_ptr<TProject> Demo() {
  auto project = std::make_unique<TProject>();
  ReadParamFile(QStringLiteral(VIALU_SAMPLES "/demo_map.vrd"), *project);
  return project;
}

// Six seconds at 25 frames a second, the camera panning 1700 by 900 pixels between two key
// frames far apart.
std::unique_ptr<TProject> Pan() {
  auto project = std::make_unique<TProject>();
  project->TotalFrames = 150;
  ResetKeyFrames(*project);
  project->Keys.X[1] = 1700;
  project->Keys.Y[1] = 900;
  BuildFrameTable(*project);
  return project;
}

double Step(const TFrameState& a, const TFrameState& b) {
  return std::hypot(b.scrollX - a.scrollX, b.scrollY - a.scrollY);
}

bool operator==(const TFrameState& a, const TFrameState& b) {
  return a.progress == b.progress && a.scrollX == b.scrollX && a.scrollY == b.scrollY;
}

TFrameState Entry(const TProject& project, int n) {
  return {project.Frames.FP[n], project.Frames.FX[n], project.Frames.FY[n]};
}

TEST(FilmRate, FortySecondsAtSixtyAreFrames0To2400) {
  const auto demo = Demo();
  ASSERT_EQ(demo->FramesPerSecond, 25);
  ASSERT_EQ(demo->TotalFrames, 1000);
  EXPECT_EQ(FilmLastFrame(*demo, 60), 2400);
  EXPECT_EQ(FilmLastFrame(*demo, 1), 40);
  EXPECT_EQ(FilmLastFrame(*demo, 0), 1000);
}

struct TRateCase {
  const char* name;
  std::unique_ptr<TProject> (*project)();
  int rate;
};

void PrintTo(const TRateCase& c, std::ostream* os) { *os << c.name; }

class FilmAtRate : public ::testing::TestWithParam<TRateCase> {};

TEST_P(FilmAtRate, GrowsTheRouteAndMovesTheCameraAtThatPace) {
  const auto project = GetParam().project();
  const int rate = GetParam().rate, own = project->FramesPerSecond, last = FilmLastFrame(*project, rate);
  ASSERT_EQ(last, std::lround(double(project->TotalFrames) * rate / own));
  double largestOwnStep = 0, largestStep = 0;
  for (int n = 1; n <= project->TotalFrames; ++n)
    largestOwnStep = std::max(largestOwnStep, Step(Entry(*project, n - 1), Entry(*project, n)));
  ASSERT_GT(largestOwnStep, 1);

  EXPECT_TRUE(FilmFrameState(*project, rate, 0) == Entry(*project, 0));
  EXPECT_TRUE(FilmFrameState(*project, rate, last) == Entry(*project, project->TotalFrames));
  EXPECT_EQ(TimelineFrame(*project, rate, last), project->TotalFrames);
  for (int k = 1; k <= last; ++k) {
    SCOPED_TRACE(k);
    const TFrameState before = FilmFrameState(*project, rate, k - 1), now = FilmFrameState(*project, rate, k);
    ASSERT_GE(now.progress, before.progress);
    largestStep = std::max(largestStep, Step(before, now));
    // The project's frame nearest this film frame's time.
    if (k < last) {
      ASSERT_EQ(TimelineFrame(*project, rate, k), std::lround(double(k) * own / rate));
    }
    // Where the film frame's time is a project frame, it shows that frame.
    if (k * own % rate == 0) {
      ASSERT_TRUE(now == Entry(*project, k * own / rate));
    }
  }
  EXPECT_EQ(FilmFrameState(*project, rate, last).progress, 1000);
  // As fast as the project's film over the same time, give or take a pixel of rounding.
  EXPECT_LE(largestStep, largestOwnStep * own / rate + 1);
}

INSTANTIATE_TEST_SUITE_P(Rates, FilmAtRate,
                         ::testing::Values(TRateCase{"DemoAt60", Demo, 60}, TRateCase{"DemoAt120", Demo, 120},
                                           TRateCase{"DemoAt50", Demo, 50}, TRateCase{"DemoAt30", Demo, 30},
                                           TRateCase{"DemoAt10", Demo, 10}, TRateCase{"DemoAt1", Demo, 1},
                                           TRateCase{"PanAt60", Pan, 60}, TRateCase{"PanAt24", Pan, 24},
                                           TRateCase{"PanAt10", Pan, 10}, TRateCase{"PanAt1", Pan, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FilmRate, AtTheProjectsRateEveryFrameIsItsEntry) {
  const auto demo = Demo();
  for (const int rate : {0, demo->FramesPerSecond}) {
    SCOPED_TRACE(rate);
    ASSERT_EQ(FilmLastFrame(*demo, rate), demo->TotalFrames);
    for (int k = 0; k <= demo->TotalFrames; ++k) {
      ASSERT_TRUE(FilmFrameState(*demo, rate, k) == Entry(*demo, k)) << k;
      ASSERT_EQ(TimelineFrame(*demo, rate, k), k);
    }
  }
}

// A length that does not come out in whole film frames still ends on the timeline's last
// frame, and the shortest film keeps a first and a last frame.
TEST(FilmRate, UnevenLengthsEndOnTheLastFrame) {
  const auto pan = Pan();
  pan->TotalFrames = 151;
  RetimeLastKeyFrameTable(*pan);
  BuildFrameTable(*pan);
  ASSERT_EQ(FilmLastFrame(*pan, 60), 362);  // 362.4
  EXPECT_TRUE(FilmFrameState(*pan, 60, 362) == Entry(*pan, 151));
  // The rounding's fraction of a film frame goes to the last step.
  EXPECT_LE(Step(FilmFrameState(*pan, 60, 361), FilmFrameState(*pan, 60, 362)),
            1.5 * Step(Entry(*pan, 150), Entry(*pan, 151)) * 25 / 60 + 1);

  pan->TotalFrames = 1;
  RetimeLastKeyFrameTable(*pan);
  BuildFrameTable(*pan);
  ASSERT_EQ(FilmLastFrame(*pan, 1), 1);  // 0.04
  EXPECT_TRUE(FilmFrameState(*pan, 1, 0) == Entry(*pan, 0));
  EXPECT_TRUE(FilmFrameState(*pan, 1, 1) == Entry(*pan, 1));
}

// The route's exact point count at film frame k: the frame table's progress taken linearly
// between its entries at the film frame's time, as a real number.
double ExactCount(const TProject& project, int rate, int k) {
  const int last = FilmLastFrame(project, rate);
  const double t = double(k) * project.TotalFrames / last;  // in frames of the timeline
  const int a = std::min(int(t), project.TotalFrames), b = std::min(a + 1, project.TotalFrames);
  const double progress = project.Frames.FP[a] + (project.Frames.FP[b] - project.Frames.FP[a]) * (t - a);
  return progress * project.Route.Last / 1000;
}

struct TFinerCase {
  const char* name;
  int rate;
  int length;  // the film's own, seconds; 0: the timeline's
};

void PrintTo(const TFinerCase& c, std::ostream* os) { *os << c.name; }

class FinerProgress : public ::testing::TestWithParam<TFinerCase> {};

// Between two entries of the frame table the route draws the points it has reached:
// never fewer than the frame before, one more wherever the exact count grew by one.
TEST_P(FinerProgress, DrawsEveryPointTheRouteReaches) {
  const auto demo = Demo();
  demo->FilmLength = GetParam().length;
  const int rate = GetParam().rate, last = FilmLastFrame(*demo, rate);
  ASSERT_GT(demo->Route.Last, 1000);
  int before = -1, grown = 0;
  for (int k = 0; k <= last; ++k) {
    SCOPED_TRACE(k);
    const TRouteSpan span = RouteSpanAt(*demo, FilmFrameState(*demo, rate, k).progress);
    const double exact = ExactCount(*demo, rate, k);
    ASSERT_EQ(span.last, int(std::floor(exact + 1e-9)));
    ASSERT_GE(span.last, before);
    if (k > 0 && exact - ExactCount(*demo, rate, k - 1) >= 1) {
      ASSERT_GT(span.last, before);
    }
    if (span.last > before) ++grown;
    before = span.last;
  }
  EXPECT_EQ(before, demo->Route.Last);
  // In nearly every frame, or at nearly every point where the film has more frames.
  EXPECT_GE(grown, std::min(last, demo->Route.Last) * 9 / 10);
}

INSTANTIATE_TEST_SUITE_P(Rates, FinerProgress,
                         ::testing::Values(TFinerCase{"At25", 25, 0}, TFinerCase{"At50", 50, 0},
                                           TFinerCase{"At60", 60, 0}, TFinerCase{"At120", 120, 0},
                                           TFinerCase{"TenMinutesAt25", 25, 600},
                                           TFinerCase{"TenMinutesAt60", 60, 600}),
                         [](const auto& info) { return std::string(info.param.name); });

// At the project's rate and length the route is drawn as the frame table's per mille says,
// every frame as before.
TEST(FinerProgress, AtTheProjectsRateStaysPerMille) {
  const auto demo = Demo();
  for (int k = 0; k <= demo->TotalFrames; ++k) {
    const TProgress progress = FilmFrameState(*demo, 0, k).progress;
    ASSERT_EQ(progress.of, 1000) << k;
    ASSERT_EQ(progress.part, demo->Frames.FP[k]) << k;
  }
}

// The demo at 60 frames a second: the route moves in every frame, not every second one.
TEST(FinerProgress, SixtyFramesASecondMoveTheRouteEveryFrame) {
  const auto demo = Demo();
  int before = -1;
  for (int k = 0; k <= 13; ++k) {
    const int drawn = RouteSpanAt(*demo, FilmFrameState(*demo, 60, k).progress).last + 1;
    if (k > 0) {
      EXPECT_GT(drawn, before) << k;
    }
    before = drawn;
  }
}

// A ten-minute film of a 40-second timeline: the timeline spread evenly over it, so the
// film frames at the timeline's times, its key frames' among them, are the timeline's frames.
TEST(FilmLength, TenMinutesOfAFortySecondTimeline) {
  const auto demo = Demo();
  ASSERT_GT(demo->Keys.Count, 2);
  demo->FilmLength = 600;
  for (const int rate : {0, 25, 60}) {
    SCOPED_TRACE(rate);
    const int last = FilmLastFrame(*demo, rate), own = rate > 0 ? rate : demo->FramesPerSecond;
    ASSERT_EQ(last, 600 * own);
    const int perFrame = last / demo->TotalFrames;  // 15 at 25 a second
    ASSERT_EQ(last % demo->TotalFrames, 0);
    for (int k = 0; k < demo->Keys.Count; ++k) {
      const int t = demo->Keys.T[k];
      ASSERT_TRUE(FilmFrameState(*demo, rate, t * perFrame) == Entry(*demo, t)) << "key frame " << k;
      ASSERT_EQ(TimelineFrame(*demo, rate, t * perFrame), t);
    }
    for (int n = 0; n <= demo->TotalFrames; ++n)
      ASSERT_TRUE(FilmFrameState(*demo, rate, n * perFrame) == Entry(*demo, n));
    // Between them the camera moves a fifteenth of a timeline frame's step at most, or a
    // pixel of rounding.
    double largestOwnStep = 0, largestStep = 0;
    for (int n = 1; n <= demo->TotalFrames; ++n)
      largestOwnStep = std::max(largestOwnStep, Step(Entry(*demo, n - 1), Entry(*demo, n)));
    for (int k = 1; k <= last; ++k)
      largestStep = std::max(largestStep, Step(FilmFrameState(*demo, rate, k - 1), FilmFrameState(*demo, rate, k)));
    EXPECT_LE(largestStep, largestOwnStep / perFrame + 1.5);
  }
}

// An hour, the longest, and a second, the shortest: the timeline's ends at the film's.
TEST(FilmLength, EndsOnTheTimelinesEnds) {
  const auto demo = Demo();
  for (const int length : {1, 7, 3600}) {
    SCOPED_TRACE(length);
    demo->FilmLength = length;
    const int last = FilmLastFrame(*demo, 0);
    ASSERT_EQ(last, length * 25);
    EXPECT_TRUE(FilmFrameState(*demo, 0, 0) == Entry(*demo, 0));
    EXPECT_TRUE(FilmFrameState(*demo, 0, last) == Entry(*demo, demo->TotalFrames));
    EXPECT_TRUE(FilmFrameState(*demo, 0, last).progress.Whole());
    EXPECT_EQ(TimelineFrame(*demo, 0, last), demo->TotalFrames);
  }
  EXPECT_LE(3600 * kMaxFilmRate, kMaxFilmLastFrame);
}

}  // namespace
