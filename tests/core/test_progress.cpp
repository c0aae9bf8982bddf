// A progress times a point count: as the exact product divided, rounded towards zero, for
// the largest values a parameter file and a long route give.
#include "model/progress.h"
#include "model/project.h"

#include <climits>
#include <gtest/gtest.h>
#include <string>

namespace {

struct TOfCase {
  const char* name;
  int64_t part, of, n;
};

class ProgressOf : public ::testing::TestWithParam<TOfCase> {};

TEST_P(ProgressOf, IsTheExactProductRoundedTowardsZero) {
  const TOfCase& c = GetParam();
  const __int128 exact = __int128(c.part) * c.n / c.of;
  EXPECT_EQ(__int128(TProgress(c.part, c.of).Of(c.n)), exact);
}

// A film frame between two table entries: part = FP * rate * 1000-ths of the way, of = 1000 * rate.
constexpr int64_t kRate = 120, kOf = 1000 * kRate;

INSTANTIATE_TEST_SUITE_P(Values, ProgressOf,
                         ::testing::Values(TOfCase{"PerMille", 500, 1000, 36000},
                                           TOfCase{"Whole", 1000, 1000, kRouteLimit - 1},
                                           TOfCase{"NegativeRoundsUp", -7, 3, 10},
                                           TOfCase{"LargestFileProgressOnTheLongestRoute",
                                                   int64_t(INT_MAX) * kOf + (kOf - 1), kOf, kRouteLimit - 1},
                                           TOfCase{"SmallestFileProgressOnTheLongestRoute",
                                                   int64_t(INT_MIN) * kOf - (kOf - 1), kOf, kRouteLimit - 1}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
