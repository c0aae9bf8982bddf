// Accessible names of the controls that show no caption of their own. A control with a
// caption is named by it (Qt reads it out as it changes); the others take the label
// beside them, the page they explain, or a text of their own from the table.
#include "app/form1.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

QString PageCaption(const QTabWidget* pages, QWidget* page) { return pages->tabText(pages->indexOf(page)); }

// A tab bar is named by the pages it offers.
QString PageList(const QTabWidget* pages) {
  QStringList captions;
  for (int i = 0; i < pages->count(); ++i) captions << pages->tabText(i);
  return captions.join(QStringLiteral(", "));
}

}  // namespace

void TForm1::NameControls() {
  const QString frame = Txt(72, QStringLiteral("Image"));
  const QString lengthen = Txt(101, QStringLiteral("Allonger"));
  const QString shorten = Txt(102, QStringLiteral("Raccourcir"));
  const QString legendAt = Txt(103, QStringLiteral("Position de la légende"));
  const QString shadowBy = Txt(104, QStringLiteral("Décalage de l'ombre"));
  const std::pair<QWidget*, QString> names[] = {
      {fond, Txt(98, QStringLiteral("Carte"))},
      {Ascl, Txt(600, QStringLiteral("Défilement horizontal de la carte"))},
      {Asch, Txt(601, QStringLiteral("Défilement vertical de la carte"))},
      {langue, Txt(99, QStringLiteral("Langue"))},
      {Memo3, Txt(107, QStringLiteral("Description"))},
      {Joue, Txt(90, QStringLiteral("Lecture"))},
      {stop, Txt(91, QStringLiteral("Arrêt"))},
      {Wtl, Txt(96, QStringLiteral("Temps de l'image"))},
      {Debut, Txt(92, QStringLiteral("Première image"))},
      {pred, Txt(93, QStringLiteral("Image précédente"))},
      {suiv, Txt(94, QStringLiteral("Image suivante"))},
      {dern, Txt(95, QStringLiteral("Dernière image"))},
      {TL, Txt(97, QStringLiteral("Ligne de temps"))},
      {Onglet2, Txt(602, QStringLiteral("Pages de travail"))},
      {Onglet2->tabBar(), PageList(Onglet2)},
      {Memo1, PageCaption(Onglet2, Tab10)},
      {Charger, Txt(609, QStringLiteral("Charger la carte"))},
      {coulmon, Txt(604, QStringLiteral("Couleur sous la souris"))},
      {Button12, Txt(610, QStringLiteral("Charger l'image d'affichage"))},
      {Memo6, PageCaption(Onglet2, TabSheet4)},
      {tronson, Txt(30, QStringLiteral("tronçon"))},
      {coultron, Txt(605, QStringLiteral("Couleur du tronçon"))},
      {Memo2, PageCaption(Onglet2, tab11)},
      {Button4, lengthen + QStringLiteral(" 1 s")},
      {Button5, shorten + QStringLiteral(" 1 s")},
      {Dmax, Label10->text()},
      {Button6, lengthen + " 1 " + frame},
      {Button7, shorten + " 1 " + frame},
      {NbI, Txt(100, QStringLiteral("Nombre d'images"))},
      {Cips, Txt(29, QStringLiteral("images/secondes"))},
      {Icle, Label9->text()},
      {tolerance, Label19->text()},
      {dureefilm, Label20->text()},
      {PageControl1, Txt(603, QStringLiteral("Pages des options"))},
      {PageControl1->tabBar(), PageList(PageControl1)},
      {Lkm, Label15->text()},
      {typeaffiche, Txt(106, QStringLiteral("Affichage de la légende"))},
      {Yt, legendAt + QStringLiteral(" Y")},
      {txtautre, Txt(611, QStringLiteral("Texte libre de la légende"))},
      {Xt, legendAt + QStringLiteral(" X")},
      {coulombre, Txt(606, QStringLiteral("Couleur de l'ombre"))},
      {Xombre, shadowBy + QStringLiteral(" X")},
      {Yombre, shadowBy + QStringLiteral(" Y")},
      {Memo4, PageCaption(PageControl1, TabSheet2)},
      {coulbord, Txt(607, QStringLiteral("Couleur de l'embout"))},
      {bordnb, Txt(105, QStringLiteral("Longueur de l'embout"))},
      {Memo5, PageCaption(PageControl1, TabSheet3)},
      {txloupe, Label17->text()},
      {estompe, Label18->text()},
  };
  for (const auto& [control, name] : names) control->setAccessibleName(name);
  // The window's own bars, shown when it is smaller than its layout.
  auto* scroller = findChild<QScrollArea*>(QStringLiteral("Form1Scroll"));
  scroller->horizontalScrollBar()->setAccessibleName(Txt(612, QStringLiteral("Défilement horizontal de la fenêtre")));
  scroller->verticalScrollBar()->setAccessibleName(Txt(613, QStringLiteral("Défilement vertical de la fenêtre")));
  // A combo box's parts, its list of entries once open and its text field, are heard as
  // the combo box.
  for (QComboBox* combo : {langue, tronson, Cips, typeaffiche}) {
    combo->view()->setAccessibleName(combo->accessibleName());
    if (combo->lineEdit()) combo->lineEdit()->setAccessibleName(combo->accessibleName());
  }
  ShowExportProgress(avance->text());
  // The up-down pair's arrows, upper first.
  const QList<QToolButton*> arrows = UpDown1->findChildren<QToolButton*>();
  for (int i = 0; i < arrows.size(); ++i) arrows[i]->setAccessibleName(i == 0 ? lengthen : shorten);
}
