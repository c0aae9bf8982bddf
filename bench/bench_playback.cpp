// Playback in the real window: a full route over a map larger than the viewport,
// with the camera panning across it, played by the window's own timer.
#include "bench_window.h"
#include "tests/app/map_files.h"
#include "tests/session_access.h"
#include "timeline/keyframes.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kFilmFrames = 150;

// Counts the frames shown: with the window shown, a paint of a new timeline position is a
// new frame on the screen; hidden, nothing paints, and a tick that moved the timeline
// (after the window's own handler) is a frame composed. The last one ends the measure.
class TFrameCounter : public QObject {
public:
  TFrameCounter(const TForm1& form) : project(form.project) {
    if (form.isVisible()) form.fond->installEventFilter(this);
    else connect(&form.Timer1, &QTimer::timeout, this, &TFrameCounter::Seen);
  }
  void Start() {
    shown = 0;
    lastPosition = project.Position;
    clock.start();
    lastFrameAt = 0;
  }
  int shown = 0;
  qint64 lastFrameAt = 0;  // nanoseconds after Start

protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) Seen();
    return false;
  }

private:
  void Seen() {
    if (project.Position == lastPosition) return;
    lastPosition = project.Position;
    ++shown;
    lastFrameAt = clock.nsecsElapsed();
  }

  const TProject& project;
  int lastPosition = 0;
  QElapsedTimer clock;
};

// The window with a 1600 x 1200 map, a route of 36001 points, 150 frames at the given
// rate and a camera panning from the top-left corner to the bottom-right one.
struct TPlayer : TBenchWindow {
  explicit TPlayer(int framesPerSecond) {
    LoadMap(PlacePicture(1600, 1200));
    TProject& p = TSessionTestAccess::Project(form.session);
    for (int i = 0; i < kRouteCapacity; ++i) p.Route.Append(100 + i % 1400, 100 + (i / 1400) * 40, 0x000000FF, 0);
    const int entry = framesPerSecond == 30 ? 6 : 5;
    form.Cips->setCurrentIndex(entry);
    emit form.Cips->activated(entry);
    form.session.SetDuration(kFilmFrames);
    form.RefreshDuration();
    form.ShowKeyFrames();
    p.Keys.X[1] = 880;
    p.Keys.Y[1] = 624;
    BuildFrameTable(p);
  }

  void PlayToTheEnd() {
    QEventLoop loop;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
      if (!form.Timer1.isActive()) loop.quit();
    });
    watch.start(5);
    form.Joue->click();
    loop.exec();
  }
};

void BM_Play150FramesFullRoute(benchmark::State& state) {
  const int rate = int(state.range(0));
  TPlayer player(rate);
  TFrameCounter counter(player.form);
  double framesShown = 0, seconds = 0;
  for (auto _ : state) {
    player.form.Debut->click();
    QCoreApplication::processEvents();
    counter.Start();
    player.PlayToTheEnd();
    framesShown += counter.shown;
    seconds += double(counter.lastFrameAt) / 1e9;
  }
  state.counters["frames_shown"] = benchmark::Counter(framesShown, benchmark::Counter::kAvgIterations);
  state.counters["frames_per_s"] = seconds > 0 ? framesShown / seconds : 0;
  state.counters["target_per_s"] = rate;
}
BENCHMARK(BM_Play150FramesFullRoute)->Arg(25)->Arg(30)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// One timeline step while the camera pans: scroll, compose and present one frame.
void BM_TimelineStepFullRoute(benchmark::State& state) {
  TPlayer player(25);
  QSlider* timeline = player.form.TL;
  for (auto _ : state) {
    timeline->setValue(timeline->value() == kFilmFrames ? 0 : timeline->value() + 1);
  }
}
BENCHMARK(BM_TimelineStepFullRoute)->Unit(benchmark::kMicrosecond);

}  // namespace
