// The user's work kept: every action that changes it becomes one undo command (taken
// around the outermost handler, so programmatic changes inside it belong to it); closing
// asks about work not saved; a recovery copy follows the work a moment after each change.
#include "app/form1.h"

#include "timeline/keyframes.h"

#include <QCloseEvent>
#include <QDir>
#include <QListWidget>
#include <QSignalBlocker>
#include <QSlider>
#include <QTabWidget>

namespace {

constexpr int kRecoveryDelayMs = 2000;

}  // namespace

void TForm1::WireHistory() {
  history = std::make_unique<TUndoHistory>(
      project, [this](const TProjectState& state, bool cameraMoved) { RestoreState(state, cameraMoved); },
      [this](int n, const QString& french) { return Txt(n, french); });

  recoveryTimer.setSingleShot(true);
  recoveryTimer.setInterval(kRecoveryDelayMs);
  On(&recoveryTimer, &QTimer::timeout, &TForm1::KeepRecoveryCopy);
}

void TForm1::RecordChange() {
  // A trace is one action from the colour's choice to its end; an export changes no work.
  const TReasonText* action = std::exchange(actionName, nullptr);
  if (!history || project.TraceState != tsIdle || workDepth > 0) return;
  if (history->Record(project, action)) recoveryTimer.start();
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
    // "Oui" writes the parameter file beside the map: the question names it.
    const QString question = WithArguments(Txt(761, QStringLiteral("Enregistrer les modifications dans %1 ?")),
                                           {QDir::toNativeSeparators(session.ParamFilePath())});
    switch (dialogs.AskYesNoCancel(question)) {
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

void TForm1::ShowTitle() {
  static const QString kCaption = QStringLiteral("Vialume V1.60");
  if (!project.HasMap()) {
    setWindowFilePath(QString());
    setWindowTitle(kCaption);
    return;
  }
  setWindowFilePath(project.MapDir + project.MapName);
  // "[*]" shows as "*" while the work differs from what was saved or read.
  setWindowTitle(kCaption + QStringLiteral(" — ") + project.MapName + QStringLiteral("[*]"));
  const bool modified = history && history->Modified(project);
  if (modified != isWindowModified()) setWindowModified(modified);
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
      if (!ShowMap(copy.mapPath, TFilmSession::TSmallMap::keep)) return;
      history->MarkSaved(project);
      ReadParams(copy.paramPath);
      KeepRecoveryCopy();
      restored = true;
    });
    return restored;
  }
  return false;
}
