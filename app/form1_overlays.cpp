// The overlays in the window: the legend's font and shadow colour, and loading the
// magnifier picture. The composer draws both from the project.
#include "app/form1.h"

#include "render/picture_file.h"

#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>

void TForm1::WireOverlays() {
  On(Button2, &QPushButton::clicked, &TForm1::Button2Click);
  On(Button15, &QPushButton::clicked, &TForm1::Button15Click);
  On(Button16, &QPushButton::clicked, &TForm1::Button16Click);
}

void TForm1::Button2Click() {
  // The dialog starts from the counter font, the one the parameter file keeps; its answer
  // is the counter font and the legend's. The font dialog has no colour: the colour
  // dialog follows it, and cancelling that keeps the colour. The font taken as it was,
  // with its colour, changes nothing.
  if (const std::optional<TFont> font = dialogs.PickFont(project.CounterFont)) {
    TFont chosen = *font;
    if (const std::optional<TColor> colour = dialogs.PickColour(chosen.colour)) chosen.colour = *colour;
    if (!(chosen == project.CounterFont)) {
      session.SetLegendFont(chosen);
      ShowCounterFont();
    }
  }
  Redraw();
}

void TForm1::Button15Click() {
  const std::optional<TColor> colour = dialogs.PickColour(project.ShadowColour);
  if (!colour) return;
  coulombre->SetColour(*colour);
  session.Change("shadow.colour", *colour);
  Redraw();
}

void TForm1::Button16Click() {
  const std::optional<QString> path = dialogs.OpenPicture(PictureFilter(QStringLiteral("Loupe")));
  if (!path) return;
  // A file that does not read stops here with its error: picture, sizes and zoom range stay.
  session.LoadMagnifier(*path);
  // The session has brought the zoom within the new range already.
  {
    const QSignalBlocker quiet(txloupe);
    txloupe->setMaximum(session.ZoomMaximum());
  }
  // The active flag stays: while the magnifier is on, this shows the new picture.
  Redraw();
}

void TForm1::ShowFreeLabelField() {
  if (project.LegendActive && project.LegendMode == 0) txtautre->setVisible(project.LegendUnit == 3);
}
