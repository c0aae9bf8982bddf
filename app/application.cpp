/*
 * Sets the name, the style and the accessible interfaces; QApplication takes ownership of the
 * style.
 */
#include "app/application.h"

#include "app/accessible.h"
#include "app/window_style.h"

#include <QApplication>

void SetUpApplication() {
  QApplication::setApplicationName(QStringLiteral("Vialu"));
  QApplication::setStyle(new TWindowStyle);
  InstallAccessibleInterfaces();
}
