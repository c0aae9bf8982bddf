#include "app/undo_history.h"

class TUndoHistory::TCommand : public QUndoCommand {
public:
  TCommand(TUndoHistory& history, TProjectState before, TProjectState after)
      : history(history), before(std::move(before)), after(std::move(after)) {}
  void undo() override { history.Apply(before); }
  void redo() override {
    // Pushed once the action has made the change.
    if (std::exchange(pushed, false)) return;
    history.Apply(after);
  }

private:
  TUndoHistory& history;
  TProjectState before, after;
  bool pushed = true;
};

TUndoHistory::TUndoHistory(const TProject& p, TRestore r)
    : project(p), restore(std::move(r)), last(TProjectState::Of(p)), saved(last) {
  stack.setUndoLimit(50);
}

bool TUndoHistory::Record(const TProject& p) {
  TProjectState now = TProjectState::Of(p);
  if (now == last) return false;
  TProjectState before = std::exchange(last, now);
  stack.push(new TCommand(*this, std::move(before), std::move(now)));
  return true;
}

void TUndoHistory::MarkSaved(const TProject& p) { saved = TProjectState::Of(p); }

bool TUndoHistory::Modified(const TProject& p) const { return !(TProjectState::Of(p) == saved); }

void TUndoHistory::Apply(const TProjectState& state) {
  const bool cameraMoved = !(state.camera == TProjectState::Of(project).camera);
  restore(state, cameraMoved);
  // The controls write their settings back as they show them: what they keep is what
  // the next action starts from, so that showing a state never counts as a change.
  last = TProjectState::Of(project);
}
