// vialu-render's progress: one line rewritten in place on a terminal (frames done, frames
// per second, time left), a line per 10 % otherwise, nothing when quiet.
#pragma once
#include "cli/render_job.h"

#include <QElapsedTimer>
#include <cstdio>

class TProgressLine : public IRenderProgress {
public:
  enum class TMode { terminal, lines, quiet };
  TProgressLine(TMode mode, FILE* out) : mode(mode), out(out) {}

  void Started(int frames) override;
  void FrameDone(int done) override;
  void Finished() override;

  // "Frame 120/1001  48.0 frames/s  0:18 left": what the terminal line says.
  static QString Line(int done, int total, double seconds);

private:
  TMode mode;
  FILE* out;
  QElapsedTimer clock;
  int total = 0, lastTenth = 0;
  qint64 lastShown = -1000;
  bool shown = false;
};
