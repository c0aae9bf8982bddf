#include "app/application.h"

#include "app/window_style.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

void SetUpApplication(QApplication& app) {
  QApplication::setApplicationName(QStringLiteral("Vialu"));
  QApplication::setStyle(new TWindowStyle);
  // The toolkit's own dialogs (files, colours, fonts) speak French like the window.
  auto* toolkitFrench = new QTranslator(&app);
  if (toolkitFrench->load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
    QApplication::installTranslator(toolkitFrench);
}
