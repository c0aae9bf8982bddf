// Vialu: turns a route drawn on a map picture into a film in which it draws itself.
#include "app/app_icon.h"
#include "app/application.h"
#include "app/command_line.h"
#include "app/form1.h"
#include "app/qt_dialogs.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <cstdio>

namespace {

// --help and --version are answered on the terminal with no display: the window's
// toolkit is not started, so they work where it could not (a console, a package build).
int AnswerOnTerminal(int argc, char** argv, TWindowRequest request) {
  QCoreApplication app(argc, argv);  // where the program is, for its language table
  const QString text = request == TWindowRequest::help ? WindowHelpText() : WindowVersionText();
  std::fputs(text.toUtf8().constData(), stdout);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QStringList options;
  for (int i = 1; i < argc; ++i) options << QString::fromLocal8Bit(argv[i]);
  if (const TWindowRequest request = WindowRequestOf(options); request != TWindowRequest::window)
    return AnswerOnTerminal(argc, argv, request);
  QApplication app(argc, argv);
  SetUpApplication();
  QApplication::setWindowIcon(QIcon(QPixmap::fromImage(DrawAppIcon(256))));
  TQtDialogs dialogs;
  TForm1 form(dialogs);
  dialogs.SetParent(&form);
  // A place kept from the last run was checked to fit a screen whole.
  if (!form.placeRestored) form.FitToScreen();
  form.show();
  // Work a crash interrupted comes first; otherwise `vialu MAP.bmp`, as a file manager's
  // "Open with" starts it.
  const QStringList arguments = QApplication::arguments();
  if (!form.OfferRecovery() && arguments.size() > 1) form.OpenMapFile(arguments[1]);
  return app.exec();
}
