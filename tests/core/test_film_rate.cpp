// Films at another rate than the project's: the same timeline taken at that pace. The
// frame count follows the rate, the route grows without going back, the camera moves as
// smoothly as at the project's rate, and at the project's rate every film frame is that
// frame of the frame table.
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

}  // namespace
