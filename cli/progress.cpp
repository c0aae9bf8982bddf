/*
 * Reports how far a render has come, in the form its mode picks. Started sets the total and the
 * clock that later figures are measured against, so it comes before FrameDone, and Finished ends a
 * rewritten line. Both forms take their figures from Line.
 */
#include "cli/progress.h"

#include "export/progress_estimate.h"

#include "cli/texts.h"

QString TProgressLine::Line(int done, int total, double seconds) {
  const double rate = seconds > 0 ? done / seconds : 0;
  QString line = Text(288, QStringLiteral("Image %1/%2  %3 images/s"),
                      {QString::number(done), QString::number(total), Decimal(rate, 'f', 1)});
  const std::optional<int> left = SecondsLeft(done, total, seconds);
  if (left && done < total) line += QStringLiteral("  ") + Text(289, QStringLiteral("reste %1"), {ClockText(*left)});
  return line;
}

void TProgressLine::Started(int frames) {
  total = frames;
  lastTenth = 0;
  clock.start();
}

void TProgressLine::FrameDone(int done) {
  // A total of 0 would divide by zero in the tenth below.
  if (mode == TMode::quiet || total <= 0) return;
  if (mode == TMode::terminal) {
    // Five times a second is all an eye reads.
    if (clock.elapsed() - lastShown < 200 && done < total) return;
    lastShown = clock.elapsed();
    // The escape clears what a longer line before this one left on the right.
    std::fprintf(out, "\r%s\033[K", Line(done, total, clock.elapsed() / 1000.0).toUtf8().constData());
    std::fflush(out);
    shown = true;
    return;
  }
  // Every tenth gets its line, also those a short film steps over.
  const int tenth = int(qint64(done) * 10 / total);
  // With 4 frames, done = 1 gives tenth 2, so 10 % and 20 % are both printed.
  while (lastTenth < tenth) {
    ++lastTenth;
    const QString tenthLine =
        QStringLiteral("%1 % (%2)").arg(lastTenth * 10).arg(Line(done, total, clock.elapsed() / 1000.0));
    std::fprintf(out, "%s\n", Text(427, QStringLiteral("vialu-render : %1"), {tenthLine}).toUtf8().constData());
  }
  std::fflush(out);
}

void TProgressLine::Finished() {
  if (shown) std::fputc('\n', out);
  shown = false;
}
