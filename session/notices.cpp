/*
 * Builds the messages the session raises and turns them into text. The builder functions only fill
 * in a TNotice: a table number, the French fallback, and the path, arguments or reason that go
 * with it. Wording is settled later, when Message is given the table of texts, so a notice can be
 * kept and shown in whichever language applies then. Line starts from Message and flattens the
 * result to a single line.
 */
#include "session/notices.h"

#include "model/errors.h"
#include "model/reason_texts.h"

QString TNotice::Message(const std::array<QString, kTextCount>& texts) const {
  // A number outside the table, such as the default -1, and an empty entry both end in the French
  // text.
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
  // The blank before a break goes first: "même \ndimension" becomes "même dimension", with one
  // blank instead of two.
  message.replace(QStringLiteral(" \n"), QStringLiteral(" ")).replace('\n', ' ');
  // Looked for in the finished message, so a path already given as detail or argument is not named
  // twice.
  return file.isEmpty() || message.contains(file) ? message : file + QStringLiteral(" : ") + message;
}

TNotice MapTooSmallNotice(const QString& path) {
  return TNotice{false, 25, QStringLiteral("Image 720*576 minimum"), {}, path, {}};
}

// The path is both argument and file: the message box names the picture too, and Line adds no
// prefix.
TNotice SmallDropNotice(const QString& path) {
  return TNotice{false, 760, QStringLiteral("%1 : image 720*576 minimum"), {}, path, {path}};
}

// With an empty reason, Message stops after the path.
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

namespace {

// A message box in the window, a warning line on the command line.
TNotice Told(int text, const QString& french, const QStringList& args = {}) {
  // No detail and no file, so Line gives these texts without a path in front.
  return TNotice{false, text, french, {}, {}, args};
}

}  // namespace

TNotice LeakNotice() {
  return Told(810,
              QStringLiteral("Le tracé déborde du trait sur le fond de la carte. Baisser la tolérance, ou dessiner "
                             "la route dans une couleur que la carte n'a pas."));
}

TNotice OutOfMemoryRouteNotice(int points) {
  return Told(880, QStringLiteral("Mémoire insuffisante : l'itinéraire s'arrête à %1 points, le reste n'est pas tracé"),
              {QString::number(points)});
}

TNotice NoSafeToleranceNotice() {
  return Told(811, QStringLiteral("Aucune tolérance ne sépare ce trait de ce qui le touche. Dessiner la route dans une "
                                  "couleur que la carte n'a pas près d'elle."));
}

TNotice ShortTraceNotice(int points) {
  return Told(812, QStringLiteral("Le tracé n'a que %1 points. Augmenter la tolérance, ou cliquer au milieu du trait."),
              {QString::number(points)});
}

TNotice MeasuredToleranceNotice(int tolerance, TColor colour) {
  // Six hexadecimal digits, padded with zeros: 0x1F reads "00001F".
  const QString rgb = QStringLiteral("%1").arg(ColorToRgb(colour) & 0xFFFFFFu, 6, 16, QLatin1Char('0')).toUpper();
  return Told(813, QStringLiteral("tolérance %1 mesurée autour du clic, couleur %2"),
              {QString::number(tolerance), rgb});
}

// Only words the question; asking it and tracing again are left to the caller.
TNotice ToleranceQuestion(int points, int tolerance) {
  return Told(814,
              QStringLiteral(
                  "Le tracé n'a que %1 points : sur une carte compressée le trait n'a pas une couleur unique. "
                  "Tracer à nouveau avec la tolérance %2, mesurée autour du clic ?"),
              {QString::number(points), QString::number(tolerance)});
}
