// The window from the keyboard: the order Tab goes through the controls, and the table of
// the window's keys (window_keys.h), wired here.
#include "app/form1.h"
#include "app/window_keys.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QGroupBox>
#include <QKeyEvent>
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
#include <algorithm>

namespace {

// Map pixels one press of an arrow pans, and with Shift.
constexpr int kKeyPan = 16;
constexpr int kShiftKeyPan = 128;

constexpr TReasonText kLoad{740, "Charger une carte"};
constexpr TReasonText kSave{741, "Sauver les paramètres"};
constexpr TReasonText kAbout{2, "A propos"};
constexpr TReasonText kPan{743, "Déplacer la carte"};
constexpr TReasonText kFarPan{744, "Déplacer la carte à grands pas"};
constexpr TReasonText kPlay{745, "Lire le film, l'arrêter"};
constexpr TReasonText kFirst{746, "Aller à la première image"};
constexpr TReasonText kLast{747, "Aller à la dernière image"};
constexpr TReasonText kMenu{748, "Ouvrir le menu de la vue"};

QKeySequence Keys(QKeyCombination keys) { return QKeySequence(keys); }

// Where the keyboard is, as the mouse's right button would ask there.
void ViewportMenu(TForm1& f) { f.fondContextMenu(QCursor::pos(), false); }

}  // namespace

const std::vector<TWindowKey>& WindowKeys() {
  using W = TWindowKey;
  // The buttons' keys do what a click does: nothing while the button is disabled (a long
  // work running).
  static const std::vector<TWindowKey> keys = {
      {W::window, Keys(Qt::CTRL | Qt::Key_O), kLoad, [](TForm1& f) { f.Charger->click(); }},
      {W::window, Keys(Qt::CTRL | Qt::Key_S), kSave, [](TForm1& f) { f.sauver->click(); }},
      {W::window, Keys(Qt::Key_F1), kAbout, [](TForm1& f) { f.Button10->click(); }},
      {W::window, Keys(Qt::CTRL | Qt::Key_Z), key_text::kUndo, [](TForm1& f) { f.Undo(); }, true},
      {W::window, Keys(Qt::CTRL | Qt::Key_Y), key_text::kRedo, [](TForm1& f) { f.Redo(); }, true},
      {W::window, Keys(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), key_text::kRedo, [](TForm1& f) { f.Redo(); }, true},
      {W::viewport, Keys(Qt::Key_Left), kPan, [](TForm1& f) { f.PanMap(-kKeyPan, 0); }},
      {W::viewport, Keys(Qt::Key_Right), kPan, [](TForm1& f) { f.PanMap(kKeyPan, 0); }},
      {W::viewport, Keys(Qt::Key_Up), kPan, [](TForm1& f) { f.PanMap(0, -kKeyPan); }},
      {W::viewport, Keys(Qt::Key_Down), kPan, [](TForm1& f) { f.PanMap(0, kKeyPan); }},
      {W::viewport, Keys(Qt::SHIFT | Qt::Key_Left), kFarPan, [](TForm1& f) { f.PanMap(-kShiftKeyPan, 0); }},
      {W::viewport, Keys(Qt::SHIFT | Qt::Key_Right), kFarPan, [](TForm1& f) { f.PanMap(kShiftKeyPan, 0); }},
      {W::viewport, Keys(Qt::SHIFT | Qt::Key_Up), kFarPan, [](TForm1& f) { f.PanMap(0, -kShiftKeyPan); }},
      {W::viewport, Keys(Qt::SHIFT | Qt::Key_Down), kFarPan, [](TForm1& f) { f.PanMap(0, kShiftKeyPan); }},
      {W::viewport, Keys(Qt::Key_Space), kPlay, [](TForm1& f) { (f.Timer1.isActive() ? f.stop : f.Joue)->click(); }},
      {W::viewport, Keys(Qt::Key_Home), kFirst, [](TForm1& f) { f.Debut->click(); }},
      {W::viewport, Keys(Qt::Key_End), kLast, [](TForm1& f) { f.dern->click(); }},
      // The platform may ask for the menu itself on the menu key: a menu shown stays as it is.
      {W::viewport, Keys(Qt::Key_Menu), kMenu, ViewportMenu},
      {W::viewport, Keys(Qt::SHIFT | Qt::Key_F10), kMenu, ViewportMenu},
  };
  return keys;
}

namespace {

bool OverTextFields(const QKeySequence& pressed) {
  const auto& keys = WindowKeys();
  return std::any_of(keys.begin(), keys.end(), [&](const TWindowKey& k) {
    return k.overTextFields && k.place == TWindowKey::window && k.keys == pressed;
  });
}

// Text fields have an undo of their own for their text; in this window the keys undo the
// work wherever the focus is: the field does not take them, the window's shortcut does.
class TOverTextFields : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride ||
        !OverTextFields(QKeySequence(static_cast<QKeyEvent*>(event)->keyCombination())))
      return QObject::eventFilter(watched, event);
    event->ignore();
    return true;
  }
};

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

  std::vector<QKeyCombination> viewportKeys;
  for (const TWindowKey& key : WindowKeys()) {
    if (key.place == TWindowKey::viewport) {
      viewportKeys.push_back(key.keys[0]);
      continue;
    }
    auto* shortcut = new QShortcut(key.keys, this);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, [this, run = key.run] { Guard([&] { run(*this); }); });
  }
  fond->SetKeys(viewportKeys);
  connect(fond, &TViewport::keyPressed, this,
          [this](QKeyCombination keys) { Guard([=, this] { fondKeyPress(keys); }); });
  auto* filter = new TOverTextFields(this);
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(filter);
}

void TForm1::fondKeyPress(QKeyCombination keys) {
  for (const TWindowKey& key : WindowKeys())
    if (key.place == TWindowKey::viewport && key.keys[0] == keys) {
      key.run(*this);
      return;
    }
}
