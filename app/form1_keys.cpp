// Key frames, the frame table and the timeline position.
#include "app/form1.h"

#include "model/notation.h"
#include "timeline/keyframes.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QSlider>

namespace {

void FillList(QListWidget* list, const QStringList& items) {
  const QSignalBlocker block(list);
  list->clear();
  list->addItems(items);
}

}  // namespace

void TForm1::RefreshDuration() {
  Dmax->setText(FormatFrameTime(project.TotalFrames, project.FramesPerSecond));
  NbI->setText(QString::number(project.TotalFrames));
  // Lowering the maximum below the position moves the position, which runs TLChange.
  TL->setMaximum(project.TotalFrames);
}

void TForm1::ShowKeyFrames() {
  FillList(Icle, KeyFrameLabels(project.Keys));
  // Refilling the list drops its selection; without this, "Modifier" would have no
  // key frame to modify after a change of duration.
  RefreshKeyFrameButtons();
  ListBox1 = FrameTableLines(project.Frames);
}

void TForm1::RefreshKeyFrameButtons() {
  const QSignalBlocker block(Icle);
  Icle->clearSelection();
  Icle->setCurrentRow(-1);
  int selected = -1;
  for (int k = 0; k < Icle->count(); ++k)
    if (Icle->item(k)->text() == Wtl->text()) selected = k;
  if (selected >= 0) {
    Icle->setCurrentRow(selected);
    session.SetKeyCreateMode(false);
    creerIC->setText(Txt(33, QStringLiteral("Modifier")));
    SupIC->setEnabled(selected > 0 && selected < Icle->count() - 1);
  } else {
    session.SetKeyCreateMode(true);
    creerIC->setText(Txt(34, QStringLiteral("Créer")));
    SupIC->setEnabled(false);
  }
}

void TForm1::creerICClick() {
  int k;
  if (project.KeyCreateMode) {
    k = session.CreateKeyFrame();
    SupIC->setEnabled(true);
    creerIC->setText(Txt(33, QStringLiteral("Modifier")));
    session.SetKeyCreateMode(false);
  } else {
    k = Icle->currentRow();
    if (k < 0 || k >= project.Keys.Count) return;
    session.MoveKeyFrameToScroll(k);
  }
  FillList(Icle, KeyFrameLabels(project.Keys));
  {
    const QSignalBlocker block(Icle);
    Icle->setCurrentRow(k);
  }
  ListBox1 = FrameTableLines(project.Frames);
}

void TForm1::SupICClick() {
  session.DeleteKeyFrame();
  FillList(Icle, KeyFrameLabels(project.Keys));
  ListBox1 = FrameTableLines(project.Frames);
  RefreshKeyFrameButtons();
}

void TForm1::IcleClick(int k) {
  if (k < 0 || k >= project.Keys.Count) return;
  TL->setValue(project.Keys.T[k]);
  SetScroll(project.Keys.X[k], project.Keys.Y[k]);
}

void TForm1::suivreICClick() {
  if (!MapLoaded()) return;
  if (project.Route.Last < 0) {
    ShowText(QStringLiteral("Tracer d'abord l'itinéraire : la caméra suit sa tête"), project.Texts[68]);
    return;
  }
  if (!dialogs.AskYesNo(Txt(67, QStringLiteral("Remplacer les images clés par une caméra qui suit le tracé ?"))))
    return;
  session.FollowRoute();
  ShowKeyFrames();
  session.ShowFrame(project.Position);
  ShowFrameControls();
}

bool TForm1::MoveScroll(int x, int y) {
  if (!session.MoveScroll(x, y)) return false;
  ShowScroll();
  return true;
}

bool TForm1::SetScroll(int x, int y) {
  // Both bars move first, then one redraw does what their change handlers would do: a
  // redraw per bar would flash the viewport at the new x with the old y.
  if (!MoveScroll(x, y)) return false;
  Redraw();
  return true;
}

void TForm1::ShowFrameControls() {
  Wtl->setText(FormatFrameTime(project.Position, project.FramesPerSecond));
  ShowFilmTime();
  RefreshKeyFrameButtons();
  ShowScroll();
  ShowFreeLabelField();
}

void TForm1::ShowFilmTime() {
  // A film of its own length takes the timeline at another pace: where this frame falls in it.
  const QString time = project.FilmLength > 0 ? Txt(860, QStringLiteral("Dans le film : %1"))
                                                    .arg(FormatFilmLength(int(session.FilmSecondsAt(project.Position))))
                                              : QString();
  tempsfilm->setText(time);
  tempsfilm->adjustSize();
  tempsfilm->setVisible(!time.isEmpty());
  Wtl->setToolTip(time);
}

void TForm1::TLChange() {
  session.ShowFrame(TL->value());
  ShowFrameControls();
}
