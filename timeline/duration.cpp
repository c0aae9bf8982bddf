#include "timeline/duration.h"

#include "model/errors.h"
#include "model/notation.h"
#include "timeline/keyframes.h"

#include <algorithm>

namespace {

int CheckedFrameRate(int framesPerSecond, const QString& text) {
  if (std::find(kFrameRates.begin(), kFrameRates.end(), framesPerSecond) == kFrameRates.end())
    throw EVialuError(QStringLiteral("'%1' n'est pas une cadence d'images correcte").arg(text));
  return framesPerSecond;
}

int CheckedFrameRate(int framesPerSecond) { return CheckedFrameRate(framesPerSecond, QString::number(framesPerSecond)); }

}  // namespace

int ClampTotal(qint64 total) { return int(std::clamp<qint64>(total, kMinTotalFrames, kMaxTotalFrames)); }

int LengthenTotal(int total, int step) { return ClampTotal(qint64(total) + step); }

int ShortenTotal(int total, int step) { return ClampTotal(qint64(total) - step); }

int FrameRateOfText(const QString& text) { return CheckedFrameRate(StrToInt(text), text); }

int FrameRateOfEntry(const QString& entry) { return FrameRateOfText(entry.left(2)); }

int TimerInterval(int framesPerSecond) {
  return 1000 / CheckedFrameRate(framesPerSecond);
}

void ChangeFrameRate(TProject& project, int framesPerSecond, const QString& duration) {
  const int total = ParseFrameTime(duration, CheckedFrameRate(framesPerSecond));
  project.FramesPerSecond = framesPerSecond;
  project.TotalFrames = ClampTotal(total);
  ResetKeyFrames(project);
}
