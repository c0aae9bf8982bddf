// Vialu: turns a route drawn on a map picture into a film in which it draws itself.
#include "app/app_icon.h"
#include "app/application.h"
#include "app/form1.h"
#include "app/qt_dialogs.h"

#include <QApplication>
#include <QIcon>
#include <QPixmap>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  SetUpApplication();
  QApplication::setWindowIcon(QIcon(QPixmap::fromImage(DrawAppIcon(256))));
  TQtDialogs dialogs;
  TForm1 form(dialogs);
  dialogs.SetParent(&form);
  // A place kept from the last run was checked to be on a screen.
  if (!form.placeRestored) form.FitToScreen();
  form.show();
  // Work a crash interrupted comes first; otherwise `vialu MAP.bmp`, as a file manager's
  // "Open with" starts it.
  const QStringList arguments = QApplication::arguments();
  if (!form.OfferRecovery() && arguments.size() > 1) form.OpenMapFile(arguments[1]);
  return app.exec();
}
