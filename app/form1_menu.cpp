// The viewport's context menu: undo and redo, each named by the step it would take back
// or again, with its keys, and the box that lists the window's keys.
#include "app/form1.h"
#include "app/window_keys.h"

#include <QMenu>

namespace {

constexpr TReasonText kUndoStep{731, "Annuler : %1"};
constexpr TReasonText kRedoStep{733, "Rétablir : %1"};
constexpr TReasonText kShortcutsEntry{734, "Raccourcis clavier…"};
constexpr TReasonText kShortcutsTitle{735, "Raccourcis clavier"};
constexpr TReasonText kAnywhere{736, "Dans toute la fenêtre"};
constexpr TReasonText kInViewport{737, "Quand la vue a le clavier"};

// The window's keys that do what `what` says, as the table has them.
QList<QKeySequence> KeysFor(const TReasonText& what) {
  QList<QKeySequence> keys;
  for (const TWindowKey& key : WindowKeys())
    if (key.place == TWindowKey::window && key.what.text == what.text) keys << key.keys;
  return keys;
}

}  // namespace

void TForm1::WireMenu() {
  fondMenu = new QMenu(this);
  fondMenu->setObjectName(QStringLiteral("fondMenu"));
  undoAction = fondMenu->addAction(QString());
  redoAction = fondMenu->addAction(QString());
  fondMenu->addSeparator();
  shortcutsAction = fondMenu->addAction(QString());
  // Shown, not taken: a menu's actions are no shortcuts of the window, whose own are
  // those of the table.
  undoAction->setShortcuts(KeysFor(key_text::kUndo));
  redoAction->setShortcuts(KeysFor(key_text::kRedo));
  for (QAction* action : {undoAction, redoAction}) action->setShortcutVisibleInContextMenu(true);
  On(undoAction, &QAction::triggered, &TForm1::Undo);
  On(redoAction, &QAction::triggered, &TForm1::Redo);
  On(shortcutsAction, &QAction::triggered, &TForm1::ShortcutsClick);
  connect(fond, &TViewport::menuAsked, this,
          [this](QPoint at, bool byMouse) { Guard([=, this] { fondContextMenu(at, byMouse); }); });
}

void TForm1::fondContextMenu(QPoint globalPos, bool byMouse) {
  if (project.TraceRequested || project.TraceState != tsIdle || (byMouse && pressWasForTrace)) return;
  // The menu key can ask twice: through the platform and as the viewport's key.
  if (fondMenu->isVisible()) return;
  const QUndoStack& stack = history->stack;
  const bool free = !HistoryBusy();
  undoAction->setText(stack.canUndo() ? Txt(kUndoStep).arg(stack.undoText()) : Txt(key_text::kUndo));
  undoAction->setEnabled(free && stack.canUndo());
  redoAction->setText(stack.canRedo() ? Txt(kRedoStep).arg(stack.redoText()) : Txt(key_text::kRedo));
  redoAction->setEnabled(free && stack.canRedo());
  shortcutsAction->setText(Txt(kShortcutsEntry));
  // From the keyboard, at the mouse when it is over the viewport, else in its middle.
  const bool over = fond->rect().contains(fond->mapFromGlobal(globalPos));
  fondMenu->popup(byMouse || over ? globalPos : fond->mapToGlobal(fond->rect().center()));
}

void TForm1::ShortcutsClick() { dialogs.ShowShortcuts(Txt(kShortcutsTitle), ShortcutLines()); }

std::vector<TShortcutLine> TForm1::ShortcutLines() const {
  std::vector<TShortcutLine> lines;
  const TWindowKey* previous = nullptr;
  for (const TWindowKey& key : WindowKeys()) {
    const bool samePlace = previous && previous->place == key.place;
    if (!samePlace) lines.push_back({QString(), Txt(key.place == TWindowKey::window ? kAnywhere : kInViewport)});
    const QString keys = key.keys.toString(QKeySequence::NativeText);
    if (samePlace && previous->what.text == key.what.text) lines.back().keys += QStringLiteral(", ") + keys;
    else lines.push_back({keys, Txt(key.what)});
    previous = &key;
  }
  return lines;
}
