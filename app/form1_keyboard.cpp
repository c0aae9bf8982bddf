// The window from the keyboard: the order Tab goes through the controls, the viewport's
// keys, and the window-wide shortcuts.
#include "app/form1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSlider>
#include <QSpinBox>
#include <QTabWidget>

namespace {

// Map pixels one press of an arrow pans, and with Shift.
constexpr int kKeyPan = 16;
constexpr int kShiftKeyPan = 128;

}  // namespace

void TForm1::WireKeyboard() {
  // Top to bottom, left to right: the viewport, the column beside it, then each page of
  // the page controls; Tab skips the pages not shown. The work layers have moved the
  // controls since they were made, so the order Qt keeps from their making is lost.
  std::vector<QWidget*> order{fond, Button10, Button13, Button1, langue, Memo3, Joue, stop, Wtl, Debut, pred, suiv,
                              dern, TL, Onglet2,
                              // "Fichier"
                              Charger, calculiti, Button9, Button12, Check, sauver, Button11, Suite, Button3,
                              // "Couleur"
                              Memo6, Button8, tronson,
                              // "Clés"
                              Button4, Button5, Dmax, Button6, Button7, NbI, Cips, Icle, creerIC, SupIC, suivreIC,
                              // "Options"
                              PageControl1, montre, Button2, Lkm, typeaffiche, Yt, sans, mile, km, Autre, txtautre, Xt,
                              okombre, Button15, Xombre, Yombre, Memo4, CheckBox1, Button14};
  for (QWidget* arrow : UpDown1->findChildren<QWidget*>()) order.push_back(arrow);
  order.insert(order.end(), {bordnb, Memo5, Okloupe, Button16, txloupe, estompe,
                             // "Film"
                             tolerance, dureefilm});
  for (size_t i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);
  // The window opens with the keyboard where it always had it, on "A propos".
  Button10->setFocus();

  connect(fond, &TViewport::keyPressed, this,
          [this](Qt::Key key, Qt::KeyboardModifiers modifiers) { Guard([=, this] { fondKeyPress(key, modifiers); }); });

  // Everywhere in the window, as a click on the button: nothing while the button is
  // disabled (a long work running).
  const std::pair<QKeySequence, QPushButton*> shortcuts[] = {
      {QKeySequence(Qt::CTRL | Qt::Key_O), Charger},
      {QKeySequence(Qt::CTRL | Qt::Key_S), sauver},
      {QKeySequence(Qt::Key_F1), Button10},
  };
  for (const auto& [keys, button] : shortcuts) {
    auto* shortcut = new QShortcut(keys, this);
    connect(shortcut, &QShortcut::activated, button, &QPushButton::click);
  }
}

void TForm1::fondKeyPress(Qt::Key key, Qt::KeyboardModifiers modifiers) {
  const int step = modifiers & Qt::ShiftModifier ? kShiftKeyPan : kKeyPan;
  switch (key) {
    case Qt::Key_Left: PanMap(-step, 0); break;
    case Qt::Key_Right: PanMap(step, 0); break;
    case Qt::Key_Up: PanMap(0, -step); break;
    case Qt::Key_Down: PanMap(0, step); break;
    case Qt::Key_Space: (Timer1.isActive() ? stop : Joue)->click(); break;
    case Qt::Key_Home: Debut->click(); break;
    case Qt::Key_End: dern->click(); break;
    default: break;
  }
}
