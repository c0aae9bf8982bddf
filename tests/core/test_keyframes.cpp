/*
 * Turns short lists of key frames into a camera position and a progress value for every frame, and
 * checks the numbers by hand-worked cases. The tests share a fixture holding one project: they
 * fill its key frames, directly or through the insert, delete and retime calls, then run
 * BuildFrameTable and read the result from Frames. The frame table has to be built again after
 * each change of keys before it is read. Other cases cover keys on the same frame, unsorted or
 * missing keys, a full table and coordinates at the ends of int.
 */
#include "model/errors.h"
#include "timeline/keyframes.h"

#include <algorithm>
#include <climits>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct KeyFrames : ::testing::Test {
  std::unique_ptr<TProject> p = std::make_unique<TProject>();
  // Writes the keys as given, without sorting, labels or a capacity check, so a test can set up
  // lists that InsertKeyFrame would not produce. The list must hold at least one key, because the
  // film's length is taken from the last.
  void SetKeys(std::initializer_list<std::array<int, 3>> keys) {
    p->Keys.Count = 0;
    for (auto [t, x, y] : keys) {
      const int k = p->Keys.Count++;
      p->Keys.T[k] = t;
      p->Keys.X[k] = x;
      p->Keys.Y[k] = y;
    }
    p->TotalFrames = p->Keys.T[p->Keys.Count - 1];
  }
};

}  // namespace

// Progress is in thousandths, rounded down: frame 1 of 150 gives 1000 / 150 = 6. Both ends count,
// hence 151 lines.
TEST_F(KeyFrames, StartUpTableHasLinearProgress) {
  ResetKeyFrames(*p);
  BuildFrameTable(*p);
  EXPECT_EQ(p->Frames.Last, 150);
  EXPECT_EQ(p->Frames.FP[0], 0);
  EXPECT_EQ(p->Frames.FP[1], 6);
  EXPECT_EQ(p->Frames.FP[75], 500);
  EXPECT_EQ(p->Frames.FP[150], 1000);
  EXPECT_EQ(p->Keys.Label[1], "06:00");
  const QStringList lines = FrameTableLines(p->Frames);
  ASSERT_EQ(lines.size(), 151);
  EXPECT_EQ(lines[75], "75 0 0  500");
}

TEST_F(KeyFrames, InterpolatesTowardsZero) {
  SetKeys({{0, 0, 0}, {150, 300, 150}});
  BuildFrameTable(*p);
  EXPECT_EQ(p->Frames.FX[75], 150);
  EXPECT_EQ(p->Frames.FY[75], 75);
  EXPECT_EQ(p->Frames.FX[1], 2);
  EXPECT_EQ(p->Frames.FY[1], 1);

  // The distance travelled is truncated, not the position: after one frame of three, 100 - 33 =
  // 67, where truncating 66.67 would give 66.
  SetKeys({{0, 100, 0}, {3, 0, 0}});
  BuildFrameTable(*p);
  EXPECT_EQ(p->Frames.FX[1], 67);
  EXPECT_EQ(p->Frames.FX[2], 34);
  EXPECT_EQ(p->Frames.FX[3], 0);
}

// Frame 4 still heads for the first key at 5 (50 x 4 / 5 = 40); frame 5 jumps to the second.
TEST_F(KeyFrames, SameFrameKeysLetTheLaterWin) {
  SetKeys({{0, 0, 0}, {5, 50, 0}, {5, 200, 0}, {10, 200, 0}});
  BuildFrameTable(*p);
  EXPECT_EQ(p->Frames.Last, 10);
  EXPECT_EQ(p->Frames.FX[4], 40);
  EXPECT_EQ(p->Frames.FX[5], 200);
  EXPECT_EQ(p->Frames.FX[6], 200);
}

// The key at 100 goes because the end key moves there from 150, bringing its own camera; at 25
// frames a second that is 04:00.
TEST_F(KeyFrames, ShorterFilmDropsKeysAtOrPastItsEnd) {
  SetKeys({{0, 0, 0}, {50, 10, 0}, {100, 20, 0}, {150, 30, 0}});
  p->TotalFrames = 100;
  RetimeLastKeyFrameTable(*p);
  ASSERT_EQ(p->Keys.Count, 3);
  EXPECT_EQ(p->Keys.T[1], 50);
  EXPECT_EQ(p->Keys.T[2], 100);
  EXPECT_EQ(p->Keys.X[2], 30);  // the end key frame keeps its camera
  EXPECT_EQ(p->Keys.Label[2], "04:00");

  p->TotalFrames = 1;
  RetimeLastKeyFrameTable(*p);
  ASSERT_EQ(p->Keys.Count, 2);
  EXPECT_EQ(p->Keys.T[0], 0);
  EXPECT_EQ(p->Keys.T[1], 1);
  BuildFrameTable(*p);
  EXPECT_EQ(p->Frames.Last, 1);
}

TEST_F(KeyFrames, InsertKeepsOrderAndRefusesThe102nd) {
  ResetKeyFrames(*p);
  p->Position = 60;
  p->ScrollX = 12;
  EXPECT_EQ(InsertKeyFrame(*p), 1);
  p->Position = 30;
  // Index 1 again: the key at 30 goes in before the one at 60, which moves up to index 2.
  EXPECT_EQ(InsertKeyFrame(*p), 1);
  EXPECT_EQ(p->Keys.T[2], 60);
  EXPECT_EQ(p->Keys.X[1], 12);
  EXPECT_EQ(p->Keys.Label[1], "01:05");
  // f runs from 61 to 149, then wraps to 1, as 149 % 149 + 1 = 1. Frames 30 and 60 are passed over
  // because they already have keys.
  for (int f = 61; p->Keys.Count < kKeyFrameCapacity; f = f % 149 + 1) {
    if (f == 30 || f == 60) continue;
    p->Position = f;
    InsertKeyFrame(*p);
  }
  p->Position = 140;
  EXPECT_THROW(InsertKeyFrame(*p), EVialuError);
  EXPECT_EQ(p->Keys.Count, kKeyFrameCapacity);
  EXPECT_EQ(p->Keys.T[kKeyFrameCapacity - 1], 150);

  for (int k = 1; k < p->Keys.Count; ++k) EXPECT_LT(p->Keys.T[k - 1], p->Keys.T[k]);

  p->Position = 30;
  DeleteKeyFrame(*p);
  EXPECT_EQ(p->Keys.Count, kKeyFrameCapacity - 1);
  // With a key still at 30 the two searches would stop at different places.
  EXPECT_EQ(FirstKeyFrameAtOrAfter(p->Keys, 30), FirstKeyFrameAtOrAfter(p->Keys, 31));
}

TEST_F(KeyFrames, TableFromElsewhereStaysInCapacity) {
  // Unsorted frames as a damaged file could hold: the table must not overflow.
  SetKeys({{0, 0, 0}, {1000, 10, 0}, {0, 0, 0}, {1000, 5, 5}});
  BuildFrameTable(*p);
  EXPECT_LE(p->Frames.Last, kMaxTotalFrames);
}

namespace {

// Key frames whose coordinates sit anywhere an int reaches: the frames between them go
// from one to the other, truncated towards the first, with no arithmetic that overflows.
struct TFarKeys {
  const char* name;
  int t1;         // the second key frame's frame
  int x0, x1;     // the two key frames' horizontal scroll; the vertical goes from x1 to x0
  int frame;      // a frame between them
  int expectedX;  // its horizontal scroll
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its
// bytes.
void PrintTo(const TFarKeys& row, std::ostream* os) { *os << row.name; }

struct FarKeyFrames : KeyFrames, ::testing::WithParamInterface<TFarKeys> {};

}  // namespace

TEST_P(FarKeyFrames, InterpolateWithinTheirCoordinates) {
  const TFarKeys& row = GetParam();
  // The vertical runs the opposite way, so each row checks a rise and a fall in one build.
  SetKeys({{0, row.x0, row.x1}, {row.t1, row.x1, row.x0}});
  BuildFrameTable(*p);
  ASSERT_EQ(p->Frames.Last, row.t1);
  EXPECT_EQ(p->Frames.FX[row.frame], row.expectedX);
  EXPECT_EQ(p->Frames.FX[0], row.x0);
  EXPECT_EQ(p->Frames.FX[row.t1], row.x1);
  const auto [low, high] = std::minmax(row.x0, row.x1);
  for (int n = 0; n <= row.t1; ++n) {
    ASSERT_GE(p->Frames.FX[n], low) << n;
    ASSERT_LE(p->Frames.FX[n], high) << n;
    ASSERT_GE(p->Frames.FY[n], low) << n;
    ASSERT_LE(p->Frames.FY[n], high) << n;
  }
}

// From INT_MIN to INT_MAX the distance is 4294967295, more than an int holds; half of it,
// truncated, is 2147483647, which added to INT_MIN gives -1. Downwards, a third is 1431655765,
// leaving 715827882.
INSTANTIATE_TEST_SUITE_P(Coordinates, FarKeyFrames,
                         ::testing::Values(TFarKeys{"TwoBillionAway", 150, 0, 2000000000, 75, 1000000000},
                                           TFarKeys{"NearTheEndOfTheRange", 1000, 0, INT_MAX, 999, 2145336163},
                                           TFarKeys{"FromOneEndToTheOther", 1000, INT_MIN, INT_MAX, 500, -1},
                                           TFarKeys{"DownFromTheTop", 3, INT_MAX, INT_MIN, 1, 715827882},
                                           TFarKeys{"NegativeTowardsZero", 3, -100, 0, 1, -67}),
                         [](const auto& info) { return std::string(info.param.name); });

// A film with no length counts as complete, so its single frame has progress 1000, not 0.
TEST_F(KeyFrames, NoKeyFramesGiveOneFrameAtTheOrigin) {
  p->Keys.Count = 0;
  BuildFrameTable(*p);
  EXPECT_EQ(p->Frames.Last, 0);
  EXPECT_EQ(p->Frames.FP[0], 1000);
}
