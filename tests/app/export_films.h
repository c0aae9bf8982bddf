// The films the export tests make over a 1600 x 1200 map of PlacePicture.
#pragma once
#include "app/form1.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>

// Frames 0 to 3, panning from (0, 0) to (300, 150).
inline void MakeShortFilm(TForm1& form) {
  for (int i = 0; i < 5; ++i) form.Button5->click();  // 06:00 -> 01:00
  form.Button5->click();                              // -> 1 frame
  form.Button6->click();
  form.Button6->click();
  form.TL->setValue(3);
  form.Ascl->setValue(300);
  form.Asch->setValue(150);
  form.creerIC->click();
  form.TL->setValue(0);
}

// The default film, 150 frames, panning to the map's far corner.
inline void MakeLongFilm(TForm1& form) {
  form.TL->setValue(150);
  form.Ascl->setValue(880);
  form.Asch->setValue(624);
  form.creerIC->click();
  form.TL->setValue(0);
}
