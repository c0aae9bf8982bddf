// The film's duration and frame rate ("Clés" page) and the player: play, stop, the
// steps to the ends and frame by frame, and the timer that advances one frame a tick.
#include "app/form1.h"

#include "model/notation.h"
#include "timeline/duration.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

namespace {

// The duration buttons start from the duration shown, read at the frame rate in effect.
int ShownDuration(const TForm1& form) { return ParseFrameTime(form.Dmax->text(), form.project.FramesPerSecond); }

void SetTotalFrames(TForm1& form, int total) {
  form.session.SetDuration(total);
  form.RefreshDuration();
  form.ShowKeyFrames();
}

}  // namespace

void TForm1::WirePlayback() {
  On(Button4, &QPushButton::clicked, &TForm1::Button4Click);
  On(Button5, &QPushButton::clicked, &TForm1::Button5Click);
  On(Button6, &QPushButton::clicked, &TForm1::Button6Click);
  On(Button7, &QPushButton::clicked, &TForm1::Button7Click);
  // The user's picks only: start-up and a language change select 25 without a reset.
  On(Cips, &QComboBox::activated, &TForm1::CipsChange);
  On(&Timer1, &QTimer::timeout, &TForm1::Timer1Timer);
  On(Joue, &QPushButton::clicked, &TForm1::JoueClick);
  On(stop, &QPushButton::clicked, &TForm1::stopClick);
  On(Debut, &QPushButton::clicked, &TForm1::DebutClick);
  On(pred, &QPushButton::clicked, &TForm1::predClick);
  On(suiv, &QPushButton::clicked, &TForm1::suivClick);
  On(dern, &QPushButton::clicked, &TForm1::dernClick);
}

void TForm1::Button4Click() {
  SetTotalFrames(*this, LengthenTotal(ShownDuration(*this), project.FramesPerSecond, project.FramesPerSecond));
}

void TForm1::Button5Click() {
  SetTotalFrames(*this, ShortenTotal(ShownDuration(*this), project.FramesPerSecond, project.FramesPerSecond));
}

void TForm1::Button6Click() { SetTotalFrames(*this, LengthenTotal(ShownDuration(*this), 1, project.FramesPerSecond)); }

void TForm1::Button7Click() { SetTotalFrames(*this, ShortenTotal(ShownDuration(*this), 1, project.FramesPerSecond)); }

void TForm1::CipsChange() {
  const int framesPerSecond = FrameRateOfEntry(Cips->currentText());
  // The list also reports the entry already in effect being picked again: only a real
  // change of rate resets the key frames.
  if (framesPerSecond == project.FramesPerSecond) return;
  session.ChangeFrameRate(framesPerSecond, Dmax->text());
  NbI->setText(QString::number(project.TotalFrames));
  RefreshKeyFrameButtons();
  RefreshDuration();
  ShowKeyFrames();
}

void TForm1::Timer1Timer() {
  if (TL->value() >= TL->maximum()) {
    Timer1.stop();
    return;
  }
  {
    const QSignalBlocker quiet(TL);
    TL->setValue(TL->value() + 1);
  }
  // The timeline change runs here rather than from the track bar's signal, so that a
  // frame that cannot be drawn stops playback: one error box, not one per tick.
  try {
    TLChange();
  } catch (...) {
    Timer1.stop();
    throw;
  }
}

void TForm1::JoueClick() {
  Timer1.setInterval(TimerInterval(project.FramesPerSecond));
  Timer1.start();
}

void TForm1::stopClick() {
  Timer1.stop();
  exportStopAsked = true;
}

// The track bar keeps each step within 0 and its maximum; only a real move runs TLChange.
void TForm1::DebutClick() {
  Timer1.stop();
  TL->setValue(0);
}

void TForm1::predClick() {
  Timer1.stop();
  TL->setValue(TL->value() - 1);
}

void TForm1::suivClick() {
  Timer1.stop();
  TL->setValue(TL->value() + 1);
}

void TForm1::dernClick() {
  Timer1.stop();
  TL->setValue(TL->maximum());
}
