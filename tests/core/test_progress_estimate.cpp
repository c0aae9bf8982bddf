// The time left of an export, as the window and vialu-render show it.
#include "export/progress_estimate.h"

#include <gtest/gtest.h>

#include <limits>
#include <utility>

namespace {

// The expected answer is an optional because std::nullopt, no estimate yet, must stay distinct
// from 0, which means every frame is done.
struct TLeftRow {
  const char* name;
  int done, total;
  double seconds;
  std::optional<int> left;
};
void PrintTo(const TLeftRow& row, std::ostream* os) { *os << row.name; }

class SecondsLeftAtThePaceSoFar : public ::testing::TestWithParam<TLeftRow> {};

TEST_P(SecondsLeftAtThePaceSoFar, Rows) {
  const TLeftRow& row = GetParam();
  EXPECT_EQ(SecondsLeft(row.done, row.total, row.seconds), row.left);
}

// The expected values fit seconds * (total - done) / done, rounded up: 120 of 1001 frames in 5 s
// gives 881 * 5 / 120 = 36.7, hence 37, and 2 of 1001 in 1 s gives 499.5, hence 500. With fewer
// than two frames done or no time passed there is no estimate, and the last row's 5e14 seconds or
// so is held at the largest int.
INSTANTIATE_TEST_SUITE_P(Estimate, SecondsLeftAtThePaceSoFar,
                         ::testing::Values(TLeftRow{"NothingDoneYet", 0, 1001, 0.0, std::nullopt},
                                           TLeftRow{"OneFrameCarriesTheStartsCosts", 1, 1001, 0.5, std::nullopt},
                                           TLeftRow{"TwoFramesGiveThePace", 2, 1001, 1.0, 500},
                                           TLeftRow{"HalfWayTakesAsLongAgain", 500, 1000, 42.0, 42},
                                           TLeftRow{"PartOfASecondRoundsUp", 120, 1001, 5.0, 37},
                                           TLeftRow{"NoTimePassedSaysNothing", 10, 100, 0.0, std::nullopt},
                                           TLeftRow{"AllDoneLeavesNothing", 1001, 1001, 60.0, 0},
                                           TLeftRow{"BeyondWhatTheCountHolds", 2, 1000000000, 1e6,
                                                    std::numeric_limits<int>::max()}),
                         [](const auto& info) { return std::string(info.param.name); });

// Minutes get a leading zero only once hours are shown: 725 gives 12:05, while 3729 = 3600 + 2 *
// 60 + 9 gives 1:02:09.
TEST(ClockText, MinutesAndSecondsThenHours) {
  const std::pair<int, const char*> rows[] = {{0, "0:00"},       {42, "0:42"},       {60, "1:00"},
                                              {725, "12:05"},    {3599, "59:59"},    {3600, "1:00:00"},
                                              {3729, "1:02:09"}, {36000, "10:00:00"}};
  for (const auto& [seconds, text] : rows) EXPECT_EQ(ClockText(seconds), text) << seconds;
}

}  // namespace
