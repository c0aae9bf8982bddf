// What the session has to tell the user, and the wordings both front ends show it in: a
// message box in the window, a line on the command line.
#pragma once
#include "model/colour.h"
#include "model/language_table.h"

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

// Something the user must be told: a message box, or the standard error box.
struct TNotice {
  bool error = false;
  int text = -1;     // the text table's entry; -1: `french` is the message in every language
  QString french;    // the text when the table has nothing for `text`
  QString detail;    // follows the text on a line of its own
  QString file;      // the file the message is about, for a front end that names it
  QStringList args;  // fill %1, %2... of the text
  QString reason{};  // why, after the detail (a picture's path): said in the texts' language

  // The message in the language of `texts`.
  QString Message(const std::array<QString, kTextCount>& texts) const;
  // The message on one line naming its file (a warning on the command line).
  QString Line(const std::array<QString, kTextCount>& texts) const;
};
using TNotices = std::vector<TNotice>;

// The messages of the session's rules.
TNotice MapTooSmallNotice(const QString& path);
// The same for a picture dropped on a map it leaves in view: it names the picture.
TNotice SmallDropNotice(const QString& path);
// A picture that is not there, or (with the reason) one that does not read.
TNotice CannotLoadNotice(const QString& path, const QString& reason = QString());
TNotice DisplaySizeNotice(const QString& path);
TNotice NoMagnifierPictureNotice();

// What a trace has to tell: a leak into the background, memory that ran out with the
// route at `points`, no tolerance that keeps to the line, a route too short to be one, the
// tolerance measured around the click, and the question that proposes it.
TNotice LeakNotice();
TNotice OutOfMemoryRouteNotice(int points);
TNotice NoSafeToleranceNotice();
TNotice ShortTraceNotice(int points);
TNotice MeasuredToleranceNotice(int tolerance, TColor colour);
TNotice ToleranceQuestion(int points, int tolerance);
