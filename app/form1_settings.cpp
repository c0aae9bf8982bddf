// What the window remembers between runs, in the user's configuration (never beside a
// map): its place on the screen, the folder of the map dialog and of each save dialog, the
// codec dialog's last choice and what the films of each encoder took.
#include "app/form1.h"

#include "app/codec_dialog.h"
#include "export/encoders.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <cmath>
#include <memory>

namespace {

std::unique_ptr<QSettings> Settings() {
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("vialu"),
                                     QStringLiteral("vialu"));
}

QString FolderKey(const QString& dialog) { return QStringLiteral("folders/") + dialog; }

QString FilmBytesKey(const QString& encoder, QSize size) {
  return QStringLiteral("filmBytes/%1/%2x%3").arg(encoder).arg(size.width()).arg(size.height());
}

// A number the user's configuration holds, or fallback where it holds none or no number.
int IntValue(const QSettings& settings, const QString& key, int fallback) {
  bool ok = false;
  const int value = settings.value(key).toInt(&ok);
  return ok ? value : fallback;
}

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

QString TForm1::MapDialogFolder() const {
  if (project.HasMap()) return project.MapDir;
  // Not the folder the program was started from, which holds no maps as a rule.
  const QString folder = Settings()->value(FolderKey(QString::fromLatin1(kMapDialog))).toString();
  return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath();
}

void TForm1::RememberDialogFolder(const QString& dialog, const QString& path) {
  Settings()->setValue(FolderKey(dialog), QFileInfo(path).absolutePath());
}

TCodecOptions TForm1::CodecChoice() const {
  TCodecOptions choice = FirstCodecChoice();
  const auto settings = Settings();
  // An encoder this FFmpeg no longer has gives way to the first choice; the dialog keeps
  // the other settings within what the encoder takes.
  const QString encoder = settings->value(QStringLiteral("codec/encoder")).toString();
  if (FindOfferedEncoder(encoder)) choice.encoder = encoder;
  choice.keyFrameInterval = IntValue(*settings, QStringLiteral("codec/keyFrameInterval"), choice.keyFrameInterval);
  choice.dataRate = IntValue(*settings, QStringLiteral("codec/dataRate"), choice.dataRate);
  choice.quality = IntValue(*settings, QStringLiteral("codec/quality"), choice.quality);
  choice.width = IntValue(*settings, QStringLiteral("codec/width"), choice.width);
  choice.height = IntValue(*settings, QStringLiteral("codec/height"), choice.height);
  return choice;
}

void TForm1::RememberCodecChoice(const TCodecOptions& choice) {
  const auto settings = Settings();
  settings->setValue(QStringLiteral("codec/encoder"), choice.encoder);
  settings->setValue(QStringLiteral("codec/keyFrameInterval"), choice.keyFrameInterval);
  settings->setValue(QStringLiteral("codec/dataRate"), choice.dataRate);
  settings->setValue(QStringLiteral("codec/quality"), choice.quality);
  settings->setValue(QStringLiteral("codec/width"), choice.width);
  settings->setValue(QStringLiteral("codec/height"), choice.height);
}

double TForm1::FilmBytesPerFrame(const QString& encoder, QSize size) const {
  bool ok = false;
  const double bytes = Settings()->value(FilmBytesKey(encoder, size)).toDouble(&ok);
  return ok && std::isfinite(bytes) && bytes > 0 ? bytes : 0;
}

void TForm1::RememberFilmBytesPerFrame(const QString& encoder, QSize size, double bytes) {
  Settings()->setValue(FilmBytesKey(encoder, size), bytes);
}
