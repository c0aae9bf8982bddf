// The smoothed path: three-point averages, first from the raw route, then in place.
#include "trace/smooth.h"

#include <climits>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

struct TSmoothCase {
  const char* name;
  std::vector<int32_t> x;
  int passes;  // the smoothing setting P
  std::vector<int32_t> smoothed;
};

constexpr int32_t kStale = -7;

// y = -x: truncation towards zero is symmetric, so SY must mirror SX exactly.
std::unique_ptr<TProject> ProjectWithRoute(const std::vector<int32_t>& x, int smoothing) {
  auto project = std::make_unique<TProject>();
  for (size_t i = 0; i < x.size(); ++i) project->Route.Append(x[i], -x[i], 0, 0);
  project->Smoothing = smoothing;
  // Stale values, so a point the computation skips shows up.
  project->Smoothed.SX.assign(x.size(), kStale);
  project->Smoothed.SY.assign(x.size(), kStale);
  return project;
}

class SmoothPathTable : public ::testing::TestWithParam<TSmoothCase> {};

TEST_P(SmoothPathTable, GivesTheAveragedCoordinates) {
  const TSmoothCase& c = GetParam();
  auto project = ProjectWithRoute(c.x, c.passes);
  SmoothPath(*project);
  for (size_t i = 0; i < c.smoothed.size(); ++i) {
    const int32_t sx = c.smoothed[i];
    EXPECT_EQ(project->Smoothed.SX[i], sx) << "SX[" << i << "]";
    EXPECT_EQ(project->Smoothed.SY[i], sx == kStale ? kStale : -sx) << "SY[" << i << "]";
  }
}

INSTANTIATE_TEST_SUITE_P(Routes, SmoothPathTable,
                         ::testing::Values(
                             // First pass 0 3 3 0, then two passes in place: 0 2 1 0 and 0 1 0 0.
                             TSmoothCase{"WorkedExample", {0, 9, 0, 0}, 1, {0, 1, 0, 0}},
                             // Truncation towards zero, not downwards: -5 div 3 is -1.
                             TSmoothCase{"NegativeTruncatesTowardsZero", {0, -9, 0, 0}, 1, {0, -1, 0, 0}},
                             TSmoothCase{"TwoPointsStayOnTheRoute", {3, 40}, 10, {3, 40}},
                             TSmoothCase{"ThreePointsKeepTheMiddlePoint", {3, 40, 5}, 10, {3, 40, 5}},
                             TSmoothCase{"OnePointIsLeftAlone", {12}, 10, {kStale}},
                             // First pass 100 33 16 50, then 100 49 38 50 and 100 62 50 50.
                             TSmoothCase{"EndPointsNeverMove", {100, 0, 0, 50}, 1, {100, 62, 50, 50}},
                             TSmoothCase{"LargestCoordinatesDoNotOverflow",
                                         {INT_MAX, INT_MAX, INT_MAX, INT_MAX},
                                         3,
                                         {INT_MAX, INT_MAX, INT_MAX, INT_MAX}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SmoothPath, ANewSettingStartsAgainFromTheRawRoute) {
  const std::vector<int32_t> x = {0, 90, 0, 45, 300, 7, 0, 0, 12};
  auto changed = ProjectWithRoute(x, 10);
  SmoothPath(*changed);
  changed->Smoothing = 1;
  SmoothPath(*changed);
  auto fresh = ProjectWithRoute(x, 1);
  SmoothPath(*fresh);
  for (size_t i = 0; i < x.size(); ++i) EXPECT_EQ(changed->Smoothed.SX[i], fresh->Smoothed.SX[i]) << i;
}

}  // namespace
