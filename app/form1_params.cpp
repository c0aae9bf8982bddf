// The parameter file in the window: "Sauver", the offer after a map load, and the steps
// that bring the controls, the pictures and the viewport to a file just read.
#include "app/form1.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalBlocker>

void TForm1::WireParams() { On(sauver, &QPushButton::clicked, &TForm1::sauverClick); }

void TForm1::sauverClick() { SaveParams(); }

bool TForm1::SaveParams() {
  if (!MapLoaded()) return false;
  const QString path = session.ParamFilePath();
  // A folder in the file's place is no one's work: the save fails on it and says so.
  if (QFileInfo(path).isFile() && !knownParamFiles.contains(path) &&
      !dialogs.AskYesNo(Txt(75, QStringLiteral("Le fichier %1 n'a pas été lu : le remplacer ?")).arg(path)))
    return false;
  // A failed save throws before anything counts as saved, and the previous file stays whole.
  session.SaveParameterFile();
  knownParamFiles << path;
  history->MarkSaved(project);
  recoveryTimer.start();
  ShowText(QStringLiteral("Fichier sauvé"), project.Texts[61]);
  return true;
}

void TForm1::OfferParamFile() {
  const QString path = session.ParamFilePath();
  if (!QFileInfo::exists(path)) return;
  // Only "Oui" reads: "Non" and closing the box leave everything as it is.
  if (!dialogs.AskYesNo(Txt(23, QStringLiteral("Il y a fichier paramètres on le charge ?")))) return;
  ReadParams(path);
  knownParamFiles << path;
  history->MarkSaved(project);
}

void TForm1::ReadParams(const QString& path) {
  // The session reads, keeps the file within what the controls can show, loads the
  // pictures and draws the frame; the controls then show what it holds.
  const TParamFileRead read = session.ReadParameterFile(path);
  {
    const QSignalBlocker quiet(Check);
    Check->setChecked(session.DisplayPictureShown());
  }
  Check->setVisible(session.DisplayPictureShown());
  ShowProject();
  for (const TNotice& notice : read.notices) ShowNotice(notice);
}
