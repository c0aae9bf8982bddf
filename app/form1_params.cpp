// The parameter file in the window: "Sauver", the offer after a map load, and the steps
// that bring the controls, the pictures and the viewport to a file just read.
#include "app/form1.h"

#include "timeline/keyframes.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>

void TForm1::WireParams() { On(sauver, &QPushButton::clicked, &TForm1::sauverClick); }

void TForm1::sauverClick() { SaveParams(); }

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
