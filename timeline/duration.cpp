/*
 * Checks frame rates against a fixed list and keeps frame totals within bounds that depend on the
 * rate. A rate that is not listed throws, whereas a total out of bounds is silently brought to the
 * nearest bound. Changing a project's rate applies both, then resets its key frames.
 */
#include "timeline/duration.h"

#include "model/errors.h"
#include "model/notation.h"
#include "timeline/keyframes.h"

#include <algorithm>

namespace {

int CheckedFrameRate(int framesPerSecond, const QString& text) {
  if (std::find(kFrameRates.begin(), kFrameRates.end(), framesPerSecond) == kFrameRates.end())
    throw EVialuError(169, QStringLiteral("'%1' n'est pas une cadence d'images correcte"), {text});
  return framesPerSecond;
}

int CheckedFrameRate(int framesPerSecond) {
  return CheckedFrameRate(framesPerSecond, QString::number(framesPerSecond));
}

}  // namespace

int MaxTotalFrames(int framesPerSecond) {
  const qint64 shortOf100Seconds = 100 * qint64(framesPerSecond) - 1;
  return int(std::clamp<qint64>(shortOf100Seconds, kMinTotalFrames, kMaxTotalFrames));
}

int ClampTotal(qint64 total, int framesPerSecond) {
  return int(std::clamp<qint64>(total, kMinTotalFrames, MaxTotalFrames(framesPerSecond)));
}

int LengthenTotal(int total, int step, int framesPerSecond) {
  // Widened before the addition, so the sum cannot overflow int ahead of the clamp.
  return ClampTotal(qint64(total) + step, framesPerSecond);
}

int ShortenTotal(int total, int step, int framesPerSecond) { return ClampTotal(qint64(total) - step, framesPerSecond); }

int FrameRateOfText(const QString& text) { return CheckedFrameRate(StrToInt(text), text); }

int FrameRateOfEntry(const QString& entry) { return FrameRateOfText(entry.left(2)); }

// The division drops the remainder: 30 frames per second give 33 ms, 24 give 41.
int TimerInterval(int framesPerSecond) { return 1000 / CheckedFrameRate(framesPerSecond); }

void ChangeFrameRate(TProject& project, int framesPerSecond, const QString& duration) {
  // Checked and parsed before the first assignment: if either throws, the project is unchanged.
  const int total = ParseFrameTime(duration, CheckedFrameRate(framesPerSecond));
  project.FramesPerSecond = framesPerSecond;
  project.TotalFrames = ClampTotal(total, framesPerSecond);
  ResetKeyFrames(project);
}
