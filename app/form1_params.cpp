// The parameter file in the window: "Sauver", the offer after a map load, and the steps
// that bring the controls, the pictures and the viewport to a file just read.
#include "app/form1.h"

#include "model/errors.h"
#include "model/notation.h"
#include "model/paramfile.h"
#include "render/magnifier.h"
#include "timeline/keyframes.h"
#include "trace/smooth.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

void TForm1::WireParams() { On(sauver, &QPushButton::clicked, &TForm1::sauverClick); }

void TForm1::sauverClick() {
  if (!MapLoaded()) return;
  // A failed save throws before the message, and the previous file stays whole.
  SaveParamFile(project, project.MapDir + project.ParamName);
  ShowText(QStringLiteral("Fichier sauvé"), project.Texts[61]);
}

void TForm1::OfferParamFile() {
  const QString path = project.MapDir + project.ParamName;
  if (!QFileInfo::exists(path)) return;
  // Only "Oui" reads: "Non" and closing the box leave everything as it is.
  if (dialogs.AskYesNo(Txt(23, QStringLiteral("Il y a fichier paramètres on le charge ?")))) ReadParams(path);
}

void TForm1::LoadMagnifierSurface(const QString& path) { LoadMagnifierPicture(surfaces, path); }

void TForm1::ReadParams(const QString& path) {
  const TParamReadReport report = ReadParamFile(path, project);
  for (const QString& picture : report.missingPictures) ShowCannotLoad(picture);
  if (report.beyondCapacity) dialogs.ShowMessage(BeyondCapacityMessage(path));

  {
    const QSignalBlocker block(Icle);
    Icle->clear();
    Icle->addItems(KeyFrameLabels(project.Keys));
  }
  coulmon->SetColour(project.FollowColour);
  ShowFrameRateInEffect();
  // The frame count, the duration and the timeline's end; a shorter film moves the
  // timeline, which draws the new frame.
  RefreshDuration();

  if (report.Has(TParamSection::Visu)) {
    const QString& display = project.DisplayImagePath;
    bool shown = false;
    if (!display.isEmpty() && !report.missingPictures.contains(display)) {
      try {
        LoadMapSurface(display);
        shown = true;
      } catch (const EVialuError& e) {
        dialogs.ShowError(ErrorBoxText(e.Message()));
      }
    }
    // Checking the box runs CheckClick, which shows the display picture; unchecking it
    // shows the map again.
    Check->setVisible(shown);
    Check->setChecked(shown);
  }

  ShowOverlaySettings();
  if (report.Has(TParamSection::Loupe) && !project.MagnifierImagePath.isEmpty()) {
    try {
      LoadMagnifierSurface(project.MagnifierImagePath);
    } catch (const EVialuError& e) {
      dialogs.ShowError(ErrorBoxText(e.Message()));
      project.MagnifierImagePath.clear();
      Okloupe->setChecked(false);
    }
  }

  ListBox1 = FrameTableLines(project.Frames);
  Wtl->setText(FormatFrameTime(project.Position, project.FramesPerSecond));
  RefreshKeyFrameButtons();
  SmoothPath(project);
  const int p = project.Position;
  if (!SetScroll(project.Frames.FX[p], project.Frames.FY[p])) Redraw();
}
