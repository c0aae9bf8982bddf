#include "session/notices.h"

#include "model/errors.h"
#include "model/reason_texts.h"

QString TNotice::Message(const std::array<QString, kTextCount>& texts) const {
  const QString translated = text >= 0 && text < kTextCount ? texts[size_t(text)] : QString();
  QString head = WithArguments(translated.isEmpty() ? french : translated, TranslatedArguments(args, texts));
  if (detail.isEmpty()) return head;
  if (reason.isEmpty()) return head + '\n' + detail;
  // The path as it is, the reason after it in the language of the texts.
  const QString& join = texts[size_t(film_reason::kStep.text)];
  return head + '\n' +
         WithArguments(join.isEmpty() ? Said(film_reason::kStep) : join,
                       {detail, TranslatedArguments({reason}, texts).front()});
}

QString TNotice::Line(const std::array<QString, kTextCount>& texts) const {
  QString message = Message(texts);
  message.replace(QStringLiteral(" \n"), QStringLiteral(" ")).replace('\n', ' ');
  return file.isEmpty() || message.contains(file) ? message : file + QStringLiteral(" : ") + message;
}

TNotice MapTooSmallNotice(const QString& path) {
  return TNotice{false, 25, QStringLiteral("Image 720*576 minimum"), {}, path, {}};
}

TNotice SmallDropNotice(const QString& path) {
  return TNotice{false, 760, QStringLiteral("%1 : image 720*576 minimum"), {}, path, {path}};
}

TNotice CannotLoadNotice(const QString& path, const QString& reason) {
  return TNotice{false, 24, QStringLiteral("Impossible de charger"), path, path, {}, reason};
}

TNotice DisplaySizeNotice(const QString& path) {
  return TNotice{false, 63,   QStringLiteral("L'image de visu doit avoir la même \ndimension que l'image de calcul"),
                 {},    path, {}};
}

TNotice NoMagnifierPictureNotice() {
  return TNotice{false, 64, QStringLiteral("Il n'y a pas de fichier \"loupe\"\nCliquer sur \"CHARGE\" avant"),
                 {},    {}, {}};
}
