// The user's work kept: every action that changes it becomes one undo command (taken
// around the outermost handler, so programmatic changes inside it belong to it); closing
// asks about work not saved; a recovery copy follows the work a moment after each change.
#include "app/form1.h"

#include "timeline/keyframes.h"

#include <QCloseEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>
#include <algorithm>
#include <iterator>

namespace {

constexpr int kRecoveryDelayMs = 2000;

const QKeySequence kUndoKeys[] = {QKeySequence(Qt::CTRL | Qt::Key_Z)};
const QKeySequence kRedoKeys[] = {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)};

bool HistoryKey(const QKeySequence& pressed) {
  return std::find(std::begin(kUndoKeys), std::end(kUndoKeys), pressed) != std::end(kUndoKeys) ||
         std::find(std::begin(kRedoKeys), std::end(kRedoKeys), pressed) != std::end(kRedoKeys);
}

// Text fields have an undo of their own for their text; in this window the keys undo the
// work wherever the focus is: the field does not take them, the window's shortcut does.
class TWindowUndoKeys : public QObject {
public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride ||
        !HistoryKey(QKeySequence(static_cast<QKeyEvent*>(event)->keyCombination())))
      return QObject::eventFilter(watched, event);
    event->ignore();
    return true;
  }
};

}  // namespace

void TForm1::WireHistory() {
  history = std::make_unique<TUndoHistory>(project, [this](const TProjectState& state, bool cameraMoved) {
    RestoreState(state, cameraMoved);
  });
  auto shortcut = [this](const QKeySequence& keys, void (TForm1::*action)()) {
    auto* s = new QShortcut(keys, this);
    s->setContext(Qt::WindowShortcut);
    On(s, &QShortcut::activated, action);
  };
  for (const QKeySequence& keys : kUndoKeys) shortcut(keys, &TForm1::Undo);
  for (const QKeySequence& keys : kRedoKeys) shortcut(keys, &TForm1::Redo);
  auto* filter = new TWindowUndoKeys(this);
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(filter);

  recoveryTimer.setSingleShot(true);
  recoveryTimer.setInterval(kRecoveryDelayMs);
  On(&recoveryTimer, &QTimer::timeout, &TForm1::KeepRecoveryCopy);
}

void TForm1::RecordChange() {
  // A trace is one action from the colour's choice to its end; an export changes no work.
  if (!history || project.TraceState != tsIdle || workDepth > 0) return;
  if (history->Record(project)) recoveryTimer.start();
}

// Between actions only: not inside another handler (a trace's walk lets the keys through),
// nor while playback moves the film.
bool TForm1::HistoryBusy() const {
  return guardDepth > 1 || project.TraceState != tsIdle || workDepth > 0 || Timer1.isActive();
}

void TForm1::Undo() {
  if (!HistoryBusy()) history->stack.undo();
}

void TForm1::Redo() {
  if (!HistoryBusy()) history->stack.redo();
}

void TForm1::RestoreState(const TProjectState& state, bool cameraMoved) {
  session.Restore(state);
  ShowProject();
  // As the action's own handler draws: a camera change shows the frame where the key
  // frames put it, any other at the scroll the user is at.
  if (cameraMoved) {
    session.ShowFrame(project.Position);
    ShowFrameControls();
  } else {
    Redraw();
  }
  recoveryTimer.start();
}

void TForm1::ShowProject() {
  {
    const QSignalBlocker block(Icle);
    Icle->clear();
    Icle->addItems(KeyFrameLabels(project.Keys));
  }
  coulmon->SetColour(project.FollowColour);
  ShowFrameRateInEffect();
  RefreshDuration();
  ShowOverlaySettings();
  ListBox1 = FrameTableLines(project.Frames);
  {
    const QSignalBlocker quiet(TL);
    TL->setValue(project.Position);
  }
  ShowFrameControls();
  // The segment page lists the route's segments while it is open.
  if (Onglet2->currentIndex() == 1) Onglet2Change();
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (project.HasMap() && history->Modified(project)) {
    switch (dialogs.AskYesNoCancel(Txt(74, QStringLiteral("Enregistrer les modifications ?")))) {
      case TAnswer::yes: {
        bool saved = false;
        Guard([&] { saved = SaveParams(); });
        if (!saved) return event->ignore();
        break;
      }
      case TAnswer::no: break;
      case TAnswer::cancel: return event->ignore();
    }
  }
  recoveryTimer.stop();
  recovery.Drop();
  event->accept();
}

void TForm1::KeepRecoveryCopy() {
  recoveryTimer.setInterval(kRecoveryDelayMs);
  if (const int wait = recovery.WaitBeforeKeeping(project); wait > 0) return recoveryTimer.start(wait);
  // Work that cannot be saved (no map) has nothing to come back to; saved work needs no copy.
  if (project.HasMap() && history->Modified(project)) recovery.Keep(project, project.MapDir + project.MapName);
  else recovery.Drop();
}

bool TForm1::OfferRecovery() {
  for (const TRecoveryCopy& copy : recovery.Found()) {
    const QString question = Txt(76,
                                 QStringLiteral("Des modifications de %1 n'ont pas été enregistrées : les reprendre ?"))
                                 .arg(copy.mapPath);
    if (!dialogs.AskYesNo(question)) {
      TRecovery::Remove(copy);
      continue;
    }
    // A map that no longer opens says why, and its copy stays for another time.
    bool restored = false;
    Guard([&] {
      ResetEndCapLength();
      if (!ShowMap(copy.mapPath)) return;
      history->MarkSaved(project);
      ReadParams(copy.paramPath);
      KeepRecoveryCopy();
      restored = true;
    });
    return restored;
  }
  return false;
}
