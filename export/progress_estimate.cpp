/*
 * Extrapolates the remaining time from the average pace so far, and formats seconds as a clock.
 */
#include "export/progress_estimate.h"

#include <cmath>
#include <limits>

std::optional<int> SecondsLeft(int done, int total, double elapsedSeconds) {
  if (done >= total) return 0;
  if (done < kFramesBeforeEstimate || !(elapsedSeconds > 0)) return std::nullopt;
  // 10 of 25 frames in 4 s leave 4 * 15 / 10 = 6 s. The product is a double, so large counts
  // cannot overflow it.
  const double left = std::ceil(elapsedSeconds * (total - done) / done);
  return left < std::numeric_limits<int>::max() ? int(left) : std::numeric_limits<int>::max();
}

QString ClockText(int seconds) {
  const QString tail = QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
  if (seconds < 3600) return QStringLiteral("%1:%2").arg(seconds / 60).arg(tail);
  return QStringLiteral("%1:%2:%3").arg(seconds / 3600).arg(seconds / 60 % 60, 2, 10, QLatin1Char('0')).arg(tail);
}
