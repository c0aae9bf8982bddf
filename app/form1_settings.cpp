// What the window remembers between runs, in the user's configuration (never beside a
// map): its place on the screen and the folder of each save dialog.
#include "app/form1.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <memory>

namespace {

std::unique_ptr<QSettings> Settings() {
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("vialu"),
                                     QStringLiteral("vialu"));
}

QString FolderKey(const QString& dialog) { return QStringLiteral("folders/") + dialog; }

// A place is used only where one screen shows the whole window at the current scale: a
// screen since removed, or a larger scale, would leave controls out of reach.
bool WholeOnAScreen(const QRect& window) {
  for (const QScreen* screen : QGuiApplication::screens())
    if (screen->availableGeometry().contains(window)) return true;
  return false;
}

}  // namespace

void TForm1::RestorePlace() {
  const QRect place = Settings()->value(QStringLiteral("window/place")).toRect();
  // The place's corner is the frame's, its size the window's inside the frame.
  placeRestored = place.isValid() && WholeOnAScreen(QRect(place.topLeft(), place.size().grownBy(FrameMargins())));
  if (!placeRestored) return;
  move(place.topLeft());
  resize(place.size());
}

void TForm1::SavePlace() const { Settings()->setValue(QStringLiteral("window/place"), QRect(pos(), size())); }

QString TForm1::SaveDialogFolder(const QString& dialog) const {
  const QString folder = Settings()->value(FolderKey(dialog)).toString();
  return folder.isEmpty() ? project.MapDir : folder;
}

void TForm1::RememberSaveDialogFolder(const QString& dialog, const QString& path) {
  Settings()->setValue(FolderKey(dialog), QFileInfo(path).absolutePath());
}
