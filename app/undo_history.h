// The window's history of the user's work: one undo command per action that changed the
// project's work (TProjectState), named by what it changed, and the state last saved or
// read, against which the work counts as unsaved.
#pragma once
#include "app/dialogs.h"
#include "session/project_state.h"

#include <QScopedValueRollback>
#include <QUndoStack>
#include <functional>

class TUndoHistory {
public:
  // restore: puts a state back into the project and the window; cameraMoved when the key
  // frames or the frame table differ from the project's.
  using TRestore = std::function<void(const TProjectState& state, bool cameraMoved)>;
  // words: a command's name in the language in use, when it is recorded or reworded.
  TUndoHistory(const TProject& project, TRestore restore, TWording words);

  QUndoStack stack;

  // After an action: when the project's work differs from what the history last knew,
  // one command holds both; true then.
  // The step is named by the action when one is given, else by what it changed.
  bool Record(const TProject& project, const TReasonText* action = nullptr);
  // The work as the project now holds it counts as saved.
  void MarkSaved(const TProject& project);
  bool Modified(const TProject& project) const;
  // The work before the action under way was the saved one.
  bool WasSaved() const { return last == saved; }
  // Every command's name again, in the language now in use.
  void Reword();

private:
  class TCommand;
  void Apply(const TProjectState& state);

  const TProject& project;
  TRestore restore;
  TWording words;
  TProjectState last, saved;
  bool applying = false;  // an undo or redo is putting a state back
};
