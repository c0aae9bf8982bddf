// Clicks a user may make while a trace or an export runs. Each would change what the work
// reads (the timeline, the map, the duration) or start other work; during the work they
// must change nothing, and the button is back once the work has ended.
#pragma once
#include "app/form1.h"
#include "export/codec_options.h"
#include "scripted_dialogs.h"

#include <QPushButton>
#include <QString>
#include <QTimer>
#include <functional>
#include <ostream>

struct TDisturbance {
  const char* name;
  QPushButton* TForm1::*button;
};
inline void PrintTo(const TDisturbance& row, std::ostream* os) { *os << row.name; }

inline const TDisturbance kDisturbances[] = {
    {"Playback", &TForm1::Joue},    {"TimelineEnd", &TForm1::dern},
    {"NextFrame", &TForm1::suiv},   {"Avi", &TForm1::Button11},
    {"BmpS", &TForm1::Suite},       {"Bmp", &TForm1::Button3},
    {"Charger", &TForm1::Charger},  {"LongerDuration", &TForm1::Button4},
    {"KeyFrame", &TForm1::creerIC},
};

// Answers for every dialog a disturbing click could open: another map, a file elsewhere,
// an uncompressed film. A click that got through would take one of them.
inline void QueueDisturbingAnswers(TScriptedDialogs& dialogs, const QString& otherMap, const QString& elsewhere) {
  dialogs.openAnswers.push_back(otherMap);
  dialogs.saveAnswers.push_back(elsewhere);
  dialogs.codecAnswer = [](TCodecOptions& options, int) {
    options.encoder = QStringLiteral("rawvideo");
    return true;
  };
}

// Clicks the row's button once, as soon as `when` holds while the window's messages are
// processed (that is, during the long work).
class TClickDuringWork {
public:
  TClickDuringWork(TForm1& form, const TDisturbance& row, std::function<bool()> when) {
    timer.setInterval(0);
    QObject::connect(&timer, &QTimer::timeout, [this, &form, row, when] {
      if (!when()) return;
      timer.stop();
      wasEnabled = (form.*row.button)->isEnabled();
      fermerEnabled = form.Button1->isEnabled();
      stopEnabled = form.calculiti->isEnabled();
      (form.*row.button)->click();
      clicked = true;
    });
    timer.start();
  }
  bool clicked = false;
  bool wasEnabled = false;
  // "Fermer" always works; the trace's stop button "calculiti" only during a trace.
  bool fermerEnabled = false, stopEnabled = false;

private:
  QTimer timer;
};
