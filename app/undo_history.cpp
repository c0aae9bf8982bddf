#include "app/undo_history.h"

class TUndoHistory::TCommand : public QUndoCommand {
public:
  TCommand(TUndoHistory& history, TProjectState before, TProjectState after, const TReasonText* action)
      : history(history), before(std::move(before)), after(std::move(after)),
        name(action ? *action : this->after.StepNameFrom(this->before)), named(action != nullptr) {
    Reword();
  }
  // Its name in the language in use. A step that takes the next one in (mergeWith) changes
  // the same settings, and keeps its name.
  void Reword() { setText(history.words(name.text, QString::fromUtf8(name.french))); }
  void undo() override { history.Apply(before); }
  // Steps that change the same settings and nothing else make one: a slider dragged or a
  // label typed is one change, and does not push the work before it out of the history.
  int id() const override { return kSettingsOnly; }
  bool mergeWith(const QUndoCommand* other) override {
    const auto* next = static_cast<const TCommand*>(other);
    if (named || next->named) return false;  // an action of its own, not a setting's change
    const std::vector<bool> changed = after.SettingsChangedFrom(before);
    if (changed.empty() || next->after.SettingsChangedFrom(next->before) != changed) return false;
    after = next->after;
    setObsolete(after == before);
    return true;
  }
  void redo() override {
    // Pushed once the action has made the change.
    if (std::exchange(pushed, false)) return;
    history.Apply(after);
  }

private:
  static constexpr int kSettingsOnly = 1;
  TUndoHistory& history;
  TProjectState before, after;
  TReasonText name;
  bool named;  // by its action, not by what it changed
  bool pushed = true;
};

TUndoHistory::TUndoHistory(const TProject& p, TRestore r, TWording w)
    : project(p), restore(std::move(r)), words(std::move(w)), last(TProjectState::Of(p)), saved(last) {
  stack.setUndoLimit(50);
}

bool TUndoHistory::Record(const TProject& p, const TReasonText* action) {
  // The controls showing an undone state write it back: that is no action, and a command
  // pushed now would delete the one being undone under it.
  if (applying) return false;
  TProjectState now = TProjectState::Of(p, &last);
  if (now == last) return false;
  TProjectState before = std::exchange(last, now);
  stack.push(new TCommand(*this, std::move(before), std::move(now), action));
  return true;
}

void TUndoHistory::Reword() {
  // The stack hands its commands out read-only; they are ours, made by Record.
  for (int i = 0; i < stack.count(); ++i)
    const_cast<TCommand*>(static_cast<const TCommand*>(stack.command(i)))->Reword();
}

void TUndoHistory::MarkSaved(const TProject& p) { saved = TProjectState::Of(p, &last); }

bool TUndoHistory::Modified(const TProject& p) const { return !(TProjectState::Of(p) == saved); }

void TUndoHistory::Apply(const TProjectState& state) {
  const bool cameraMoved = !(*state.camera == *TProjectState::Of(project).camera);
  {
    const QScopedValueRollback<bool> busy(applying, true);
    restore(state, cameraMoved);
  }
  // The controls write their settings back as they show them: what they keep is what
  // the next action starts from, so that showing a state never counts as a change.
  last = TProjectState::Of(project, &state);
}
