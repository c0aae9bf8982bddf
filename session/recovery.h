// Recovery copies: the work on a map, kept a moment after each change in the user's state
// folder ($XDG_STATE_HOME/vialu, by default ~/.local/state/vialu) so that a crash or a
// kill loses nothing; never beside the map, never over the user's file. One copy per map,
// named after the map's path: the parameter file's bytes (KEY.vrd) and the map's path
// (KEY.map). Two runs on one map keep the latest change of either; a run that ends
// cleanly removes the copy only while it still holds what that run wrote.
//
// The folder is the program's own, 0700: a link there is never followed (a planted
// KEY.vrd pointing at a file of the user's is replaced as a name, not written through).
// A folder that is itself a link, or another user's, holds no copies: one line on standard
// error says so, once a run.
#pragma once
#include "model/project.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <chrono>
#include <optional>
#include <vector>

struct TRecoveryCopy {
  QString mapPath;    // the map the work was made on
  QString paramPath;  // the copy: a parameter file
  QDateTime written;
};

class TRecovery {
public:
  // $XDG_STATE_HOME/vialu, or ~/.local/state/vialu when the variable is unset or relative.
  static QString Folder();
  // The copies to offer, the newest first. What cannot be one goes: links, empty files, a
  // map line over 8 KiB, a copy of a map that is gone or that another map's key names.
  std::vector<TRecoveryCopy> Found();
  static void Remove(const TRecoveryCopy& copy);

  // Keeps the project's work on the map at mapPath; a copy of another map this run kept
  // before goes. A copy that cannot be written leaves the earlier one; false then.
  bool Keep(const TProject& project, const QString& mapPath);
  // Removes the copy this run last kept, unless another run has kept its own over it.
  void Drop();
  // How long, in milliseconds, to wait before keeping a copy of this project: a route
  // beyond 36001 points makes a copy of many megabytes, kept at most every 30 s.
  int WaitBeforeKeeping(const TProject& project) const;
  static constexpr int kLongRouteIntervalMs = 30000;

private:
  int OpenFolder();

  QByteArray keptKey;  // of the copy this run last kept
  QByteArray kept;
  std::optional<std::chrono::steady_clock::time_point> keptAt;
  bool refusalTold = false;
};
