// Vialu: turns a route drawn on a map picture into a film in which it draws itself.
#include "app/application.h"
#include "app/form1.h"
#include "app/qt_dialogs.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  SetUpApplication();
  TQtDialogs dialogs;
  TForm1 form(dialogs);
  dialogs.SetParent(&form);
  const QRect screen = form.screen()->availableGeometry();
  form.move(screen.center() - form.frameGeometry().center() + form.pos());
  form.show();
  return app.exec();
}
