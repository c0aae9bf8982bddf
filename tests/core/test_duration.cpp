/*
 * Checks the arithmetic that ties a film's total of frames to its frame rate and its "ss:ii"
 * duration text. The first tests call the step, limit, entry and timer functions directly with
 * known numbers. The last group runs ChangeFrameRate on a project with four key frames, then reads
 * back the rate, the total and the key table, also after a refused change. One limit runs through
 * them: a total is at least 1 frame, at most 1000, and must last less than 100 seconds.
 */
#include "model/errors.h"
#include "model/notation.h"
#include "timeline/duration.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The step is in frames: 1 for a frame, the frame rate for a second. The rate comes last so that
// rows at 25 per second can leave it out.
struct StepRow {
  const char* name;
  int total, step;
  bool longer;
  int expected;
  int framesPerSecond = 25;
};

// One body serves both directions; the row's flag chooses which function is called.
class DurationSteps : public ::testing::TestWithParam<StepRow> {};

TEST_P(DurationSteps, StayWithinOneAndWhatTheDurationCanShow) {
  const StepRow& r = GetParam();
  EXPECT_EQ(r.longer ? LengthenTotal(r.total, r.step, r.framesPerSecond)
                     : ShortenTotal(r.total, r.step, r.framesPerSecond),
            r.expected);
}

// Results are clamped, not refused: 10 - 25 = -15 gives 1, 990 + 25 = 1015 gives 1000, and 1500 -
// 1 = 1499 also gives 1000. At 12 per second, 995 + 12 = 1007 stops at 1000, since 1000 frames
// last only about 83 seconds.
INSTANTIATE_TEST_SUITE_P(Steps, DurationSteps,
                         ::testing::Values(StepRow{"SecondMoreFrom150At25", 150, 25, true, 175},
                                           StepRow{"FrameLessFrom150", 150, 1, false, 149},
                                           StepRow{"SecondLessFrom10At25", 10, 25, false, 1},
                                           StepRow{"SecondLessToExactlyZero", 25, 25, false, 1},
                                           StepRow{"FrameLessFromOne", 1, 1, false, 1},
                                           StepRow{"SecondMoreAt10", 60, 10, true, 70, 10},
                                           StepRow{"SecondMoreStopsAt1000", 990, 25, true, 1000},
                                           StepRow{"FrameMoreAt1000", 1000, 1, true, 1000},
                                           StepRow{"SecondMoreAt1000At30", 1000, 30, true, 1000, 30},
                                           StepRow{"FrameLessFromBeyondTheTable", 1500, 1, false, 1000},
                                           // 1000 frames at 10 per second are 100 s, which "ss:ii" shows as "00:00".
                                           StepRow{"SecondMoreStopsShortOf100SecondsAt10", 990, 10, true, 999, 10},
                                           StepRow{"FrameMoreAt999At10", 999, 1, true, 999, 10},
                                           StepRow{"FrameLessFrom1000At10", 1000, 1, false, 999, 10},
                                           StepRow{"SecondMoreAt12ReachesTheTable", 995, 12, true, 1000, 12}),
                         [](const auto& info) { return std::string(info.param.name); });

// For each rate on offer, the longest total must survive being written as text and parsed again,
// and one frame more must be clamped back to it.
TEST(FrameRates, LongestFilmReadsBackFromItsDuration) {
  for (int rate : kFrameRates) {
    const int longest = MaxTotalFrames(rate);
    EXPECT_LE(longest, kMaxTotalFrames) << rate;
    EXPECT_EQ(ParseFrameTime(FormatFrameTime(longest, rate), rate), longest) << rate;
    EXPECT_EQ(ClampTotal(qint64(longest) + 1, rate), longest) << rate;
  }
  // At 10 per second, 999 frames read "99:09", the last duration that two digits of seconds can
  // show.
  EXPECT_EQ(MaxTotalFrames(10), 999);
  EXPECT_EQ(MaxTotalFrames(12), 1000);
  // A rate from elsewhere that is not one of the list's still gives a usable bound.
  EXPECT_EQ(ClampTotal(50, 0), 1);
  EXPECT_EQ(ClampTotal(50, -5), 1);
}

TEST(FrameRates, EntriesAndTimerIntervals) {
  struct Row {
    const char* entry;
    int rate, interval;
  };
  // The interval is 1000 / rate in whole milliseconds, rounded down: 1000 / 24 = 41.67 gives 41.
  // The last entry's different wording shows that only the leading digits count.
  for (const Row& r :
       {Row{"10 images/secondes", 10, 100}, Row{"12 images/secondes", 12, 83}, Row{"15 images/secondes", 15, 66},
        Row{"20 images/secondes", 20, 50}, Row{"24 images/secondes", 24, 41}, Row{"25 images/secondes", 25, 40},
        Row{"30 frames/second", 30, 33}}) {
    EXPECT_EQ(FrameRateOfEntry(QString::fromUtf8(r.entry)), r.rate) << r.entry;
    EXPECT_EQ(TimerInterval(r.rate), r.interval) << r.rate;
  }
}

TEST(FrameRates, UnknownRatesAreRefusedWithAMessage) {
  struct Row {
    const char* entry;
    const char* message;
  };
  // The entry's first two characters are taken as the rate, hence '5 ' with its space in the third
  // message. Text that is no integer gets one message, an integer outside the list another.
  for (const Row& r : {Row{"ab images", "'ab' n'est pas une valeur entière correcte"},
                       Row{"", "'' n'est pas une valeur entière correcte"},
                       Row{"5 images", "'5 ' n'est pas une valeur entière correcte"},
                       Row{"00 images", "'00' n'est pas une cadence d'images correcte"},
                       Row{"50 images", "'50' n'est pas une cadence d'images correcte"}}) {
    // Written out by hand because EXPECT_THROW would not let the message be compared.
    try {
      FrameRateOfEntry(QString::fromUtf8(r.entry));
      ADD_FAILURE() << "accepted: " << r.entry;
    } catch (const EVialuError& e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(r.message));
    }
  }
  for (int rate : {0, -25, 60}) EXPECT_THROW(TimerInterval(rate), EVialuError) << rate;
}

// The rate and the total are not set here: a new project already has 25 frames per second and 150
// frames, which the key frames below match.
struct FrameRateChange : ::testing::Test {
  std::unique_ptr<TProject> p = std::make_unique<TProject>();
  void SetUp() override {
    // Four key frames at 25 frames per second over 06:00.
    p->Keys.Count = 4;
    const int frames[] = {0, 50, 100, 150};
    for (int k = 0; k < 4; ++k) {
      p->Keys.T[k] = frames[k];
      p->Keys.X[k] = p->Keys.Y[k] = 10 * k;
    }
  }
};

// 06:00 at 10 per second is 60 frames. The old key times no longer fit, so only a start and an end
// key remain, the end one at the new total.
TEST_F(FrameRateChange, DurationStaysAndKeyFramesReset) {
  ChangeFrameRate(*p, 10, QStringLiteral("06:00"));
  EXPECT_EQ(p->FramesPerSecond, 10);
  EXPECT_EQ(p->TotalFrames, 60);
  ASSERT_EQ(p->Keys.Count, 2);
  EXPECT_EQ(p->Keys.T[1], 60);
  EXPECT_EQ(p->Keys.Label[1], "06:00");
  // Key 1 was at (10, 10) before the change, so zeros prove that its old position was cleared.
  EXPECT_EQ(p->Keys.X[1], 0);
  EXPECT_EQ(p->Keys.Y[1], 0);
}

// 40 seconds at 30 per second would be 1200 frames. The label is made from the capped total, not
// from the text given: 1000 = 33 * 30 + 10, so "33:10".
TEST_F(FrameRateChange, TotalBeyondTheTableIsCapped) {
  ChangeFrameRate(*p, 30, QStringLiteral("40:00"));
  EXPECT_EQ(p->TotalFrames, 1000);
  EXPECT_EQ(p->Keys.T[1], 1000);
  EXPECT_EQ(p->Keys.Label[1], "33:10");
}

// "99:09" is exactly 999 frames. "99:29" would be 990 + 29 = 1019, and is brought back to 999 and
// relabelled.
TEST_F(FrameRateChange, TotalAt10StaysShortOf100Seconds) {
  ChangeFrameRate(*p, 10, QStringLiteral("99:09"));
  EXPECT_EQ(p->TotalFrames, 999);
  ChangeFrameRate(*p, 10, QStringLiteral("99:29"));
  EXPECT_EQ(p->TotalFrames, 999);
  EXPECT_EQ(p->Keys.Label[1], "99:09");
}

// The first call fails on a duration without a colon, the second on the rate. Both must be checked
// before anything is written to the project, or it would be left half changed.
TEST_F(FrameRateChange, RefusedChangeLeavesTheProject) {
  EXPECT_THROW(ChangeFrameRate(*p, 10, QStringLiteral("06")), EConvertError);
  EXPECT_THROW(ChangeFrameRate(*p, 0, QStringLiteral("06:00")), EVialuError);
  EXPECT_EQ(p->FramesPerSecond, 25);
  EXPECT_EQ(p->TotalFrames, 150);
  EXPECT_EQ(p->Keys.Count, 4);
}

}  // namespace
